//===- PipelineDiff.h - Two built pipelines compared step by step ---------===//
//
// Steps are aligned on (anchor path, pass name) by a longest common
// subsequence, so a stage that one pipeline has and the other lacks shows
// as steps removed or added, and the steps around it still pair up. Among
// equally long alignments the one that pairs the most alike steps wins.
// Paired steps are then compared field by field.
//
// The alignment takes memory in proportion to |A| + |B|, and time in
// proportion to (|A| + |B|) times the steps that differ: pipelines that
// differ in a stage align at once. Work is bounded by a budget of cells (a
// step of A against a step of B): the alignment sweeps a band of at most
// that many cells a handful of times, since each sweep cuts what is left
// into as many pieces as rows of the band fit in a 256th of the budget.
// When the best alignment needs a wider band, steps alike at both ends
// pair off and the rest is aligned within the band around its diagonal
// that the budget affords: still every step in order, but perhaps fewer
// pairs than the longest alignment has.
//
// The result is data (PipelineDiffResult), or, for pipelines too long to
// hold their steps as values, differences made one at a time
// (PipelineComparison); PipelineDiffJson.h, PipelineDot.h and TextFormat.h
// write either.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_PIPELINEDIFF_H
#define VGP_INSPECTION_PIPELINEDIFF_H

#include "inspection/Export.h"
#include "inspection/PipelineSteps.h"
#include "inspection/RecordFields.h"

#include "vorn/PassManager.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vgp {

/// One entry of an alignment: both set for a step that both pipelines run,
/// only `a` for a step that only A runs, only `b` for one only B runs.
struct StepPair {
  const PipelineStep *a = nullptr;
  const PipelineStep *b = nullptr;
};

/// The cells of the widest band alignSteps sweeps: under half a second for
/// two 30 KB pipeline texts that have little in common.
constexpr size_t kAlignmentCellBudget = size_t{1} << 26;

/// The alignment of `a` and `b`, in the execution order of both. Of the
/// longest alignments, the one whose paired steps have the most equal
/// fields; where that still ties, steps are paired as early as possible and
/// steps of A that B lacks come before steps of B that A lacks. Beyond
/// `cellBudget` (see above), an alignment found within it.
VGP_INSPECTION_API std::vector<StepPair> alignSteps(const std::vector<PipelineStep> &a,
                                                    const std::vector<PipelineStep> &b,
                                                    size_t cellBudget);
VGP_INSPECTION_API std::vector<StepPair> alignSteps(const std::vector<PipelineStep> &a,
                                                    const std::vector<PipelineStep> &b);

/// A record field whose value differs between paired steps; empty on the
/// side whose record lacks the field.
struct FieldDifference {
  std::string name;
  std::optional<FieldValue> a;
  std::optional<FieldValue> b;
};

struct StepDifference {
  enum class Change {
    /// A step only A runs.
    Removed,
    /// A step only B runs.
    Added,
    /// Paired steps whose constructor, record or fields differ.
    Changed,
  };
  Change change = Change::Changed;
  /// A's step: set unless Added.
  std::optional<PipelineStep> a;
  /// B's step: set unless Removed.
  std::optional<PipelineStep> b;
  /// Changed: the fields that differ, A's fields in their order, then those
  /// only B has.
  std::vector<FieldDifference> fields;

  bool constructorDiffers() const { return a && b && a->constructor != b->constructor; }
  bool recordDiffers() const { return a && b && a->record != b->record; }
};

struct PipelineDiffResult {
  /// How many steps each pipeline runs.
  size_t stepsA = 0;
  size_t stepsB = 0;
  /// In the order of the alignment.
  std::vector<StepDifference> differences;
  /// The steps agree but their grouping into nested managers does not (one
  /// nested manager in A where B has two).
  bool nestingDiffers = false;

  bool equal() const { return differences.empty() && !nestingDiffers; }
  size_t count(StepDifference::Change change) const {
    size_t counted = 0;
    for (const StepDifference &difference : differences)
      counted += difference.change == change;
    return counted;
  }
};

VGP_INSPECTION_API PipelineDiffResult diffPipelines(const vorn::OpPassManager &a,
                                                    const vorn::OpPassManager &b);

/// diffPipelines without its result held whole, for pipelines of millions
/// of steps: the alignment reads the passes in place and keeps two numbers
/// a step and a few numbers per stretch of the path, and each difference is
/// made only when it is visited, from the passes. It visits the differences
/// diffPipelines holds, in the same order. `a` and `b` must outlive it.
class VGP_INSPECTION_API PipelineComparison {
public:
  PipelineComparison(const vorn::OpPassManager &a, const vorn::OpPassManager &b);
  ~PipelineComparison();
  PipelineComparison(PipelineComparison &&other) noexcept;
  PipelineComparison &operator=(PipelineComparison &&other) noexcept;

  /// As PipelineDiffResult has them.
  size_t stepsA() const;
  size_t stepsB() const;
  size_t count(StepDifference::Change change) const;
  bool nestingDiffers() const;
  bool equal() const;

  /// Calls `visit` with each difference, in the order of the alignment.
  /// The difference lives for the call.
  void forEachDifference(const std::function<void(const StepDifference &)> &visit) const;
  /// Calls `visit` with each entry of the alignment (alignSteps): the
  /// steps (null on the side that lacks it) and, where the entry is a
  /// difference, the difference, else null. All live for the call.
  void forEachStep(const std::function<void(const PipelineStep *a, const PipelineStep *b,
                                            const StepDifference *difference)> &visit) const;

private:
  struct Data;
  std::unique_ptr<Data> data;
};

} // namespace vgp

#endif

//===- PipelineDiff.h - Two built pipelines compared step by step ---------===//
//
// Steps are aligned on (anchor path, pass name) by a longest common
// subsequence, so a stage that one pipeline has and the other lacks shows
// as steps removed or added, and the steps around it still pair up. Among
// equally long alignments the one that pairs the most alike steps wins.
// Paired steps are then compared field by field.
//
//===----------------------------------------------------------------------===//
#ifndef VORN_GPU_PIPELINES_TOOL_PIPELINEDIFF_H
#define VORN_GPU_PIPELINES_TOOL_PIPELINEDIFF_H

#include "PipelineSteps.h"

#include "vorn/PassManager.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace vgp {

/// One entry of an alignment: both set for a step that both pipelines run,
/// only `a` for a step that only A runs, only `b` for one only B runs.
struct StepPair {
  const PipelineStep *a = nullptr;
  const PipelineStep *b = nullptr;
};

/// The alignment of `a` and `b`, in the execution order of both. Of the
/// longest alignments, the one whose paired steps have the most equal
/// fields; where that still ties, steps are paired as early as possible and
/// steps of A that B lacks come before steps of B that A lacks.
std::vector<StepPair> alignSteps(const std::vector<PipelineStep> &a,
                                 const std::vector<PipelineStep> &b);

/// A record field whose value differs; `a` or `b` is null when the field is
/// absent on that side (the steps have different records).
struct FieldChange {
  std::string name;
  nlohmann::ordered_json a;
  nlohmann::ordered_json b;
};

/// How two paired steps differ: constructor, record name, fields (A's
/// fields in their order, then those only B has).
struct StepChange {
  bool constructorDiffers = false;
  bool recordDiffers = false;
  std::vector<FieldChange> fields;

  bool empty() const { return !constructorDiffers && !recordDiffers && fields.empty(); }
};

StepChange compareSteps(const PipelineStep &a, const PipelineStep &b);

struct StepDifference {
  enum class Kind { Removed, Added, Changed };
  Kind kind;
  const PipelineStep *a = nullptr; // null for Added
  const PipelineStep *b = nullptr; // null for Removed
  StepChange change;               // for Changed
};

struct PipelineDifferences {
  std::vector<StepDifference> steps;
  /// The steps agree, but their grouping into nested managers does not
  /// (e.g. one nested manager in A where B has two in a row).
  bool nestingDiffers = false;

  bool equal() const { return steps.empty() && !nestingDiffers; }
};

/// Compares two built pipelines whose steps were collected from `a` and `b`.
PipelineDifferences diffPipelines(const vorn::OpPassManager &a,
                                  const std::vector<PipelineStep> &stepsA,
                                  const vorn::OpPassManager &b,
                                  const std::vector<PipelineStep> &stepsB);

} // namespace vgp

#endif

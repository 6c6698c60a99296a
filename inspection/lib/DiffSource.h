//===- DiffSource.h - What the diff writers read of a diff ----------------===//
//
// A diff held whole (PipelineDiffResult) or made a difference at a time
// (PipelineComparison), as the text, JSON and DOT writers read it: its
// counts, and its differences, or every entry of its alignment, one at a
// time, as often as a writer needs them.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_LIB_DIFFSOURCE_H
#define VGP_INSPECTION_LIB_DIFFSOURCE_H

#include "inspection/PipelineDiff.h"

#include <cstddef>
#include <functional>

namespace vgp {
namespace detail {

struct DiffSource {
  using DifferenceVisit = std::function<void(const StepDifference &)>;
  using StepVisit = std::function<void(const PipelineStep *a, const PipelineStep *b,
                                       const StepDifference *difference)>;

  size_t stepsA = 0, stepsB = 0;
  size_t removed = 0, added = 0, changed = 0;
  bool nestingDiffers = false;
  std::function<void(const DifferenceVisit &)> forEachDifference;

  bool equal() const { return removed + added + changed == 0 && !nestingDiffers; }
};

inline DiffSource diffSource(const PipelineDiffResult &diff) {
  using Change = StepDifference::Change;
  DiffSource source;
  source.stepsA = diff.stepsA;
  source.stepsB = diff.stepsB;
  source.removed = diff.count(Change::Removed);
  source.added = diff.count(Change::Added);
  source.changed = diff.count(Change::Changed);
  source.nestingDiffers = diff.nestingDiffers;
  source.forEachDifference = [&diff](const DiffSource::DifferenceVisit &visit) {
    for (const StepDifference &difference : diff.differences)
      visit(difference);
  };
  return source;
}

inline DiffSource diffSource(const PipelineComparison &comparison) {
  using Change = StepDifference::Change;
  DiffSource source;
  source.stepsA = comparison.stepsA();
  source.stepsB = comparison.stepsB();
  source.removed = comparison.count(Change::Removed);
  source.added = comparison.count(Change::Added);
  source.changed = comparison.count(Change::Changed);
  source.nestingDiffers = comparison.nestingDiffers();
  source.forEachDifference = [&comparison](const DiffSource::DifferenceVisit &visit) {
    comparison.forEachDifference(visit);
  };
  return source;
}

} // namespace detail
} // namespace vgp

#endif

//===- PipelineDiff.cpp - Two built pipelines compared step by step -------===//
#include "inspection/PipelineDiff.h"

#include <string>
#include <utility>

namespace vgp {

namespace {

/// The fields that differ between paired steps.
std::vector<FieldDifference> fieldDifferences(const PipelineStep &a, const PipelineStep &b) {
  std::vector<FieldDifference> differences;
  for (const RecordField &field : a.fields) {
    const FieldValue *other = findField(b.fields, field.name);
    if (!other)
      differences.push_back({field.name, field.value, std::nullopt});
    else if (*other != field.value)
      differences.push_back({field.name, field.value, *other});
  }
  for (const RecordField &field : b.fields)
    if (!findField(a.fields, field.name))
      differences.push_back({field.name, std::nullopt, field.value});
  return differences;
}

} // namespace

PipelineDiffResult diffPipelines(const vorn::OpPassManager &a, const vorn::OpPassManager &b) {
  std::vector<PipelineStep> stepsA = collectSteps(a);
  std::vector<PipelineStep> stepsB = collectSteps(b);
  PipelineDiffResult result;
  result.stepsA = stepsA.size();
  result.stepsB = stepsB.size();
  const std::vector<StepPair> pairs = alignSteps(stepsA, stepsB);
  // Every step on one side only is a difference: room for those at once,
  // where growing would hold two arrays of them at a time.
  size_t unpaired = 0;
  for (const StepPair &pair : pairs)
    unpaired += !pair.a || !pair.b;
  result.differences.reserve(unpaired);
  // Each step is in one pair at most, and the steps are not used after it:
  // they are moved into the differences.
  auto take = [](std::vector<PipelineStep> &steps, const PipelineStep *step) {
    return std::move(steps[static_cast<size_t>(step - steps.data())]);
  };
  for (const StepPair &pair : pairs) {
    StepDifference difference;
    if (pair.a)
      difference.a = take(stepsA, pair.a);
    if (pair.b)
      difference.b = take(stepsB, pair.b);
    if (!pair.b) {
      difference.change = StepDifference::Change::Removed;
    } else if (!pair.a) {
      difference.change = StepDifference::Change::Added;
    } else {
      difference.fields = fieldDifferences(*difference.a, *difference.b);
      if (difference.fields.empty() && !difference.constructorDiffers() &&
          !difference.recordDiffers())
        continue;
    }
    result.differences.push_back(std::move(difference));
  }
  // The same steps, yet other managers: the passes are grouped otherwise
  // (empty nested managers included).
  result.nestingDiffers = result.differences.empty() && a != b;
  return result;
}

} // namespace vgp

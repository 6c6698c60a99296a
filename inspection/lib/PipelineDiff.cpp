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
  for (const StepPair &pair : alignSteps(stepsA, stepsB)) {
    StepDifference difference;
    if (pair.a)
      difference.a = *pair.a;
    if (pair.b)
      difference.b = *pair.b;
    if (!pair.b) {
      difference.change = StepDifference::Change::Removed;
    } else if (!pair.a) {
      difference.change = StepDifference::Change::Added;
    } else {
      difference.fields = fieldDifferences(*pair.a, *pair.b);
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

//===- PipelineDiff.cpp - Two built pipelines compared step by step -------===//
#include "inspection/PipelineDiff.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

namespace vgp {

namespace {

bool sameStepKey(const PipelineStep &a, const PipelineStep &b) {
  return a.anchorPath == b.anchorPath && a.pass == b.pass;
}

/// How alike two steps of the same pass are: one point for the same
/// constructor and record, one for each field with the same value.
uint32_t likeness(const PipelineStep &a, const PipelineStep &b) {
  uint32_t points = a.constructor == b.constructor && a.record == b.record;
  for (const RecordField &field : a.fields) {
    const FieldValue *other = findField(b.fields, field.name);
    if (other && *other == field.value)
      ++points;
  }
  return points;
}

} // namespace

std::vector<StepPair> alignSteps(const std::vector<PipelineStep> &a,
                                 const std::vector<PipelineStep> &b) {
  // best[i][j]: the best alignment of a[i..] and b[j..], scored first by the
  // number of paired steps (a longest common subsequence), then by how alike
  // the paired steps are, so that of two equally long alignments the one
  // that pairs a step with its own likeness wins.
  using Score = std::pair<uint32_t, uint32_t>;
  auto pairScore = [&](size_t i, size_t j) { return Score(1, likeness(a[i], b[j])); };
  auto plus = [](Score x, Score y) { return Score(x.first + y.first, x.second + y.second); };
  std::vector<std::vector<Score>> best(a.size() + 1, std::vector<Score>(b.size() + 1));
  for (size_t i = a.size(); i-- > 0;)
    for (size_t j = b.size(); j-- > 0;) {
      best[i][j] = std::max(best[i + 1][j], best[i][j + 1]);
      if (sameStepKey(a[i], b[j]))
        best[i][j] = std::max(best[i][j], plus(pairScore(i, j), best[i + 1][j + 1]));
    }
  std::vector<StepPair> pairs;
  size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    if (i < a.size() && j < b.size() && sameStepKey(a[i], b[j]) &&
        best[i][j] == plus(pairScore(i, j), best[i + 1][j + 1]))
      pairs.push_back({&a[i++], &b[j++]});
    else if (j == b.size() || (i < a.size() && best[i][j] == best[i + 1][j]))
      pairs.push_back({&a[i++], nullptr});
    else
      pairs.push_back({nullptr, &b[j++]});
  }
  return pairs;
}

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

//===- PipelineDiff.cpp - Two built pipelines compared step by step -------===//
#include "inspection/PipelineDiff.h"

#include "inspection/PipelineJson.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

using nlohmann::ordered_json;

namespace vgp {

namespace {

bool sameStepKey(const PipelineStep &a, const PipelineStep &b) {
  return a.anchorPath == b.anchorPath && a.pass->getArgument() == b.pass->getArgument();
}

const ordered_json *findField(const ordered_json &fields, const std::string &name) {
  for (const ordered_json &field : fields)
    if (field["name"] == name)
      return &field["value"];
  return nullptr;
}

/// How alike two steps of the same pass are: one point for the same
/// constructor and record, one for each field with the same value.
uint32_t likeness(const PipelineStep &a, const PipelineStep &b) {
  uint32_t points = a.pass->getConstructorName() == b.pass->getConstructorName() &&
                    a.pass->getRecordName() == b.pass->getRecordName();
  for (const ordered_json &field : a.fields) {
    const ordered_json *other = findField(b.fields, field["name"].get_ref<const std::string &>());
    if (other && *other == field["value"])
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

/// A record field whose value differs; null on the side that lacks it.
struct FieldChange {
  std::string name;
  ordered_json a;
  ordered_json b;
};

struct StepChange {
  bool constructorDiffers = false;
  bool recordDiffers = false;
  /// A's fields in their order, then those only B has.
  std::vector<FieldChange> fields;

  bool empty() const { return !constructorDiffers && !recordDiffers && fields.empty(); }
};

StepChange compareSteps(const PipelineStep &a, const PipelineStep &b) {
  StepChange change;
  change.constructorDiffers = a.pass->getConstructorName() != b.pass->getConstructorName();
  change.recordDiffers = a.pass->getRecordName() != b.pass->getRecordName();
  for (const ordered_json &field : a.fields) {
    const std::string &name = field["name"].get_ref<const std::string &>();
    const ordered_json *other = findField(b.fields, name);
    if (!other)
      change.fields.push_back({name, field["value"], nullptr});
    else if (*other != field["value"])
      change.fields.push_back({name, field["value"], *other});
  }
  for (const ordered_json &field : b.fields) {
    const std::string &name = field["name"].get_ref<const std::string &>();
    if (!findField(a.fields, name))
      change.fields.push_back({name, nullptr, field["value"]});
  }
  return change;
}

ordered_json stepReference(const PipelineStep &step) {
  return {
      {"step", step.number}, {"anchor", step.anchorPath}, {"pass", step.pass->getArgument().str()}};
}

ordered_json changedStepJson(const PipelineStep &a, const PipelineStep &b,
                             const StepChange &change) {
  ordered_json entry = {{"change", "changed"}, {"a", stepReference(a)}, {"b", stepReference(b)}};
  if (change.constructorDiffers)
    entry["constructor"] = {{"a", a.pass->getConstructorName().str()},
                            {"b", b.pass->getConstructorName().str()}};
  if (change.recordDiffers)
    entry["record"] = {{"a", a.pass->getRecordName().str()}, {"b", b.pass->getRecordName().str()}};
  ordered_json fields = ordered_json::array();
  for (const FieldChange &field : change.fields)
    fields.push_back({{"name", field.name}, {"a", field.a}, {"b", field.b}});
  entry["fields"] = std::move(fields);
  return entry;
}

} // namespace

PipelineDiffResult diffPipelines(const vorn::OpPassManager &a, const vorn::OpPassManager &b) {
  std::vector<PipelineStep> stepsA = collectSteps(a);
  std::vector<PipelineStep> stepsB = collectSteps(b);
  size_t removed = 0, added = 0, changed = 0;
  ordered_json differences = ordered_json::array();
  for (const StepPair &pair : alignSteps(stepsA, stepsB)) {
    if (!pair.b) {
      ++removed;
      differences.push_back({{"change", "removed"}, {"a", stepJson(*pair.a)}});
    } else if (!pair.a) {
      ++added;
      differences.push_back({{"change", "added"}, {"b", stepJson(*pair.b)}});
    } else {
      StepChange change = compareSteps(*pair.a, *pair.b);
      if (change.empty())
        continue;
      ++changed;
      differences.push_back(changedStepJson(*pair.a, *pair.b, change));
    }
  }
  bool nestingDiffers = differences.empty() && passManagerJson(a) != passManagerJson(b);
  bool equal = differences.empty() && !nestingDiffers;
  return {equal,
          {{"equal", equal},
           {"removed", removed},
           {"added", added},
           {"changed", changed},
           {"steps", {{"a", stepsA.size()}, {"b", stepsB.size()}}},
           {"nestingDiffers", nestingDiffers},
           {"differences", std::move(differences)}}};
}

} // namespace vgp

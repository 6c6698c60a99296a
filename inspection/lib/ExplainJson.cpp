//===- ExplainJson.cpp - What one option reaches, as JSON -----------------===//
#include "inspection/ExplainJson.h"

#include "inspection/PipelineJson.h"

using nlohmann::ordered_json;

namespace vgp {

namespace {

ordered_json trialJson(const ExplainTrial &trial, OptionKind kind) {
  ordered_json added = ordered_json::array();
  for (const AddedStep &step : trial.addedSteps)
    added.push_back({{"after", step.after},
                     {"step", step.step},
                     {"anchor", step.anchorPath},
                     {"pass", step.pass}});
  return {{"value", reportedValue(kind, trial.value)},
          {"steps", trial.steps},
          {"samePasses", trial.samePasses()},
          {"withoutSteps", trial.withoutSteps},
          {"addedSteps", std::move(added)}};
}

ordered_json reachedFieldJson(const ReachedField &field, OptionKind kind) {
  ordered_json trials = ordered_json::array();
  for (const FieldTrial &trial : field.trials)
    trials.push_back({{"value", reportedValue(kind, trial.value)},
                      {"fieldValue", fieldValueJson(trial.fieldValue)}});
  return {{"step", field.step},         {"anchor", field.anchorPath},
          {"pass", field.pass},         {"record", field.record},
          {"field", field.field},       {"value", fieldValueJson(field.value)},
          {"trials", std::move(trials)}};
}

} // namespace

ordered_json explanationJson(const OptionExplanation &explanation) {
  const ExplainedOption &option = explanation.option;
  ordered_json trials = ordered_json::array();
  for (const ExplainTrial &trial : explanation.trials)
    trials.push_back(trialJson(trial, option.kind));
  ordered_json fields = ordered_json::array();
  for (const ReachedField &field : explanation.fields)
    fields.push_back(reachedFieldJson(field, option.kind));
  return {{"pipeline", explanation.pipeline},
          {"options", explanation.options},
          {"option",
           {{"name", option.name},
            {"type", optionTypeName(option.kind)},
            {"value", reportedValue(option.kind, option.value)},
            {"description", option.description}}},
          {"steps", explanation.steps},
          {"changesPasses", explanation.changesPasses()},
          {"trials", std::move(trials)},
          {"fields", std::move(fields)}};
}

} // namespace vgp

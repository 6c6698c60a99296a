//===- ExplainJson.cpp - What one option reaches, as JSON -----------------===//
#include "inspection/ExplainJson.h"

#include "inspection/JsonFormat.h"
#include "inspection/NotesJson.h"
#include "inspection/PipelineJson.h"

using nlohmann::ordered_json;

namespace vgp {

namespace {

// Turns an OptionExplanation into one JSON document. explanationJson starts from the document for
// JsonKind::Explain and adds the option, its trials, the reached fields and the notes, while the
// two helpers before it each build one array entry, for a trial or for a field. Option values go
// through optionValueJson and field values through fieldValueJson. No state is kept between calls.
ordered_json trialJson(const ExplainTrial &trial) {
  // Made an array up front: a default-constructed ordered_json is null, so a trial without added
  // steps would otherwise print null instead of [].
  ordered_json added = ordered_json::array();
  for (const AddedStep &step : trial.addedSteps)
    added.push_back({{"after", step.after},
                     {"step", step.step},
                     {"anchor", step.anchorPath},
                     {"name", step.pass}});
  return {{"value", optionValueJson(trial.value)},
          {"steps", trial.steps},
          {"samePasses", trial.samePasses()},
          {"withoutSteps", trial.withoutSteps},
          {"addedSteps", std::move(added)}};
}

// Each trial pairs the option value tried with the value this field then held; the field's own
// "value" stands beside "trials", not among them.
ordered_json reachedFieldJson(const ReachedField &field) {
  ordered_json trials = ordered_json::array();
  for (const FieldTrial &trial : field.trials)
    trials.push_back({{"value", optionValueJson(trial.value)},
                      {"fieldValue", fieldValueJson(trial.fieldValue)}});
  return {{"step", field.step},         {"anchor", field.anchorPath},
          {"pass", field.pass},         {"record", field.record},
          {"name", field.field},        {"value", fieldValueJson(field.value)},
          {"trials", std::move(trials)}};
}

} // namespace

ordered_json explanationJson(const OptionExplanation &explanation) {
  const ExplainedOption &option = explanation.option;
  ordered_json trials = ordered_json::array();
  for (const ExplainTrial &trial : explanation.trials)
    trials.push_back(trialJson(trial));
  ordered_json fields = ordered_json::array();
  for (const ReachedField &field : explanation.fields)
    fields.push_back(reachedFieldJson(field));
  // ordered_json keeps insertion order, so "format" comes first and the assignments below fix the
  // order of the remaining keys.
  ordered_json document = jsonDocument(JsonKind::Explain);
  document["pipeline"] = explanation.pipeline;
  document["options"] = explanation.options;
  document["option"] = {{"name", option.name},
                        {"type", optionTypeName(option.kind)},
                        {"value", optionValueJson(option.value)},
                        {"description", option.description}};
  document["steps"] = explanation.steps;
  document["changesPasses"] = explanation.changesPasses();
  document["trials"] = std::move(trials);
  document["fields"] = std::move(fields);
  document["notes"] = notesJson(explanation.notes);
  return document;
}

} // namespace vgp

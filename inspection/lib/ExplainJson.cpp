//===- ExplainJson.cpp - What one option reaches, as JSON -----------------===//
#include "inspection/ExplainJson.h"

#include "inspection/JsonFormat.h"
#include "inspection/JsonWriter.h"
#include "inspection/NotesJson.h"
#include "inspection/PipelineJson.h"

using nlohmann::ordered_json;

namespace vgp {

namespace {

/// A trial's members after its "value".
ordered_json trialStepsJson(const ExplainTrial &trial) {
  // "after" counts steps of the first build and "step" counts steps of the trial's build. With a
  // new step between steps 2 and 3, the entry has after 2 and step 3; after 0 means before step 1.
  // Starting from array() makes a trial that adds nothing give [] and not null.
  ordered_json added = ordered_json::array();
  for (const AddedStep &step : trial.addedSteps)
    added.push_back({{"after", step.after},
                     {"step", step.step},
                     {"anchor", step.anchorPath},
                     {"name", step.pass}});
  // The value is left out so that writeExplanationJson can write it separately, an element at a
  // time, and share the rest with trialJson.
  return {{"steps", trial.steps},
          {"samePasses", trial.samePasses()},
          {"withoutSteps", trial.withoutSteps},
          {"addedSteps", std::move(added)}};
}

// ordered_json keeps insertion order, so "value" goes in first and the members of trialStepsJson
// follow it.
ordered_json trialJson(const ExplainTrial &trial) {
  ordered_json entry = {{"value", optionValueJson(trial.value)}};
  // The tree needs a name: items() only refers to it, and the loop moves the members out of it.
  ordered_json steps = trialStepsJson(trial);
  for (auto &[key, value] : steps.items())
    entry[key] = std::move(value);
  return entry;
}

// The tree form of one entry of "fields"; writeExplanationJson spells out the same members in the
// same order, so the two must change together.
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

/// A value (an option's or a field's) as optionValueJson and
/// fieldValueJson write it, a list an element at a time.
template <typename Value>
void writeValue(JsonWriter &json, const Value &value, ordered_json (*asJson)(const Value &)) {
  // A list such as {a, b} goes out as an open array, "a", "b" and a close, with no JSON tree built
  // for the whole list; an empty list gives [].
  if (const auto *elements = std::get_if<std::vector<std::string>>(&value)) {
    json.openArray();
    for (const std::string &element : *elements)
      json.value(element);
    json.close();
    return;
  }
  // Whatever is not a list is converted whole by the function the caller passes.
  json.value(asJson(value));
}

} // namespace

// Builds the whole document in memory. Its members and their order match writeExplanationJson, so
// a member added to one has to be added to the other.
ordered_json explanationJson(const OptionExplanation &explanation) {
  const ExplainedOption &option = explanation.option;
  ordered_json trials = ordered_json::array();
  for (const ExplainTrial &trial : explanation.trials)
    trials.push_back(trialJson(trial));
  ordered_json fields = ordered_json::array();
  for (const ReachedField &field : explanation.fields)
    fields.push_back(reachedFieldJson(field));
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

// Hands the document to the JsonWriter member by member, with trees only for small parts. Each
// openObject or openArray needs its own close(), and each key() is followed by exactly one value,
// object or array.
void writeExplanationJson(std::ostream &out, const OptionExplanation &explanation) {
  const ExplainedOption &option = explanation.option;
  JsonWriter json(out);
  json.openObject();
  // Held in a variable because items() refers into it; a temporary could be gone before the loop
  // reads it.
  const ordered_json head = jsonDocument(JsonKind::Explain);
  for (const auto &[key, value] : head.items())
    json.member(key, value);
  json.member("pipeline", explanation.pipeline);
  json.member("options", explanation.options);
  json.key("option");
  json.openObject();
  json.member("name", option.name);
  json.member("type", optionTypeName(option.kind));
  json.key("value");
  writeValue(json, option.value, optionValueJson);
  json.member("description", option.description);
  json.close();
  json.member("steps", explanation.steps);
  json.member("changesPasses", explanation.changesPasses());
  json.key("trials");
  json.openArray();
  for (const ExplainTrial &trial : explanation.trials) {
    json.openObject();
    json.key("value");
    writeValue(json, trial.value, optionValueJson);
    // The value is already written, so these members land after it, as in trialJson.
    const ordered_json rest = trialStepsJson(trial);
    for (const auto &[key, value] : rest.items())
      json.member(key, value);
    json.close();
  }
  json.close();
  json.key("fields");
  json.openArray();
  for (const ReachedField &field : explanation.fields) {
    json.openObject();
    json.member("step", field.step);
    json.member("anchor", field.anchorPath);
    json.member("pass", field.pass);
    json.member("record", field.record);
    json.member("name", field.field);
    json.key("value");
    writeValue(json, field.value, fieldValueJson);
    json.key("trials");
    json.openArray();
    for (const FieldTrial &trial : field.trials) {
      json.openObject();
      json.key("value");
      writeValue(json, trial.value, optionValueJson);
      json.key("fieldValue");
      // A field's value has another type than an option's, hence the other converter.
      writeValue(json, trial.fieldValue, fieldValueJson);
      json.close();
    }
    // Ends the field's "trials" array; the next close ends the field's object.
    json.close();
    json.close();
  }
  json.close();
  json.member("notes", notesJson(explanation.notes));
  json.close();
}

} // namespace vgp

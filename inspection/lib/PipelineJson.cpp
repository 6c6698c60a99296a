//===- PipelineJson.cpp - A built pipeline as JSON ------------------------===//
#include "inspection/PipelineJson.h"

#include "inspection/Fingerprint.h"
#include "inspection/JsonFormat.h"
#include "inspection/JsonWriter.h"
#include "inspection/Notes.h"
#include "inspection/NotesJson.h"

#include <cstdint>
#include <type_traits>
#include <variant>

using nlohmann::ordered_json;

namespace vgp {

namespace {

// Turns a read pipeline, its passes and their fields into ordered_json, which keeps keys in the
// order they are added. The build document has two producers: pipelineJson assembles it in memory,
// while writePipelineJson sends the same members in the same order to a stream. A change of shape
// in one of them, or in passManagerJson or writeEntries beneath them, has to be repeated in the
// other. The print and fingerprint documents share the head from readPipelineDocument and likewise
// end with the notes.
struct FieldValueWriter {
  ordered_json operator()(bool value) const { return value; }
  ordered_json operator()(std::int32_t value) const { return value; }
  ordered_json operator()(std::uint32_t value) const { return value; }
  ordered_json operator()(const std::string &value) const { return value; }
  ordered_json operator()(const std::vector<std::string> &elements) const {
    ordered_json array = ordered_json::array();
    for (const std::string &element : elements)
      array.push_back(element);
    return array;
  }
};

} // namespace

ordered_json fieldValueJson(const FieldValue &value) {
  return std::visit(FieldValueWriter(), value);
}

ordered_json optionValueJson(const OptionValue &value) {
  return std::visit(
      [](const auto &held) {
        if constexpr (std::is_same_v<std::decay_t<decltype(held)>, std::vector<std::string>>) {
          ordered_json array = ordered_json::array();
          for (const std::string &element : held)
            array.push_back(element);
          return array;
        } else {
          // The explicit conversion gives this branch the return type of the list branch.
          // std::visit needs one type for every alternative, and returning held itself would give
          // a different one for each.
          return ordered_json(held);
        }
      },
      value);
}

ordered_json fieldsJson(const std::vector<RecordField> &fields) {
  // Starting from array() makes an empty field list come out as [], where a default-constructed
  // value would be null.
  ordered_json list = ordered_json::array();
  for (const RecordField &field : fields)
    list.push_back({{"name", field.name}, {"value", fieldValueJson(field.value)}});
  return list;
}

ordered_json fieldsJson(const vorn::Pass &pass) { return fieldsJson(recordFields(pass)); }

ordered_json stepJson(const PipelineStep &step) {
  ordered_json entry = {{"step", step.number},
                        {"anchor", step.anchorPath},
                        {"name", step.pass},
                        {"constructor", step.constructor}};
  // Both keys are left out for a step without a record, so a reader has to test for them; a record
  // without fields still gets an empty list.
  if (step.hasRecord()) {
    entry["record"] = step.record;
    entry["fields"] = fieldsJson(step.fields);
  }
  return entry;
}

ordered_json passJson(const vorn::Pass &pass) {
  ordered_json entry = {{"name", pass.getArgument().str()},
                        {"constructor", pass.getConstructorName().str()}};
  if (pass.hasRecord()) {
    entry["record"] = pass.getRecordName().str();
    entry["fields"] = fieldsJson(pass);
  }
  return entry;
}

ordered_json passManagerJson(const vorn::OpPassManager &manager) {
  ordered_json passes = ordered_json::array();
  for (const vorn::OpPassManager::Entry &entry : manager.getEntries()) {
    // A nested manager becomes an object at its own position among the passes, so entry order is
    // kept. Pass a followed by a manager on x holding b gives [{a}, {anchor x, passes [b]}].
    if (const vorn::OpPassManager *nested = entry.getNested())
      passes.push_back(passManagerJson(*nested));
    else
      passes.push_back(passJson(*entry.getPass()));
  }
  return {{"anchor", manager.getOpName().str()}, {"passes", std::move(passes)}};
}

namespace {

/// "format", then the pipeline's name and its option text as given.
ordered_json readPipelineDocument(JsonKind kind, const ReadPipeline &pipeline) {
  ordered_json document = jsonDocument(kind);
  document["pipeline"] = pipeline.pipeline;
  document["options"] = pipeline.options;
  return document;
}

} // namespace

ordered_json pipelineJson(const ReadPipeline &pipeline) {
  return pipelineJson(pipeline, pipelineNotes(pipeline));
}

ordered_json pipelineJson(const ReadPipeline &pipeline, const std::vector<OptionNote> &notes) {
  ordered_json dump = readPipelineDocument(JsonKind::Build, pipeline);
  // A pipeline read for its text alone carries no manager; the document then has neither anchor
  // nor passes, but still gets its notes.
  if (pipeline.manager) {
    ordered_json tree = passManagerJson(*pipeline.manager);
    dump["anchor"] = std::move(tree["anchor"]);
    dump["passes"] = std::move(tree["passes"]);
  }
  dump["notes"] = notesJson(notes);
  return dump;
}

namespace {

/// The "passes" of passManagerJson, written as they come.
void writeEntries(JsonWriter &json, const vorn::OpPassManager &manager) {
  json.openArray();
  for (const vorn::OpPassManager::Entry &entry : manager.getEntries()) {
    if (const vorn::OpPassManager *nested = entry.getNested()) {
      json.openObject();
      json.member("anchor", nested->getOpName().str());
      // The recursive call writes the array that is this key's value, so nothing may be written
      // between the two.
      json.key("passes");
      writeEntries(json, *nested);
      json.close();
    } else {
      json.value(passJson(*entry.getPass()));
    }
  }
  json.close();
}

} // namespace

void writePipelineJson(std::ostream &out, const ReadPipeline &pipeline) {
  JsonWriter json(out);
  json.openObject();
  // Has to be a named object: items() refers into it, and a temporary made in the loop header
  // could be gone before the loop reads it.
  const ordered_json head = readPipelineDocument(JsonKind::Build, pipeline);
  for (const auto &[key, value] : head.items())
    json.member(key, value);
  if (pipeline.manager) {
    json.member("anchor", pipeline.manager->getOpName().str());
    json.key("passes");
    writeEntries(json, *pipeline.manager);
  }
  json.member("notes", notesJson(pipelineNotes(pipeline)));
  json.close();
}

ordered_json printJson(const ReadPipeline &pipeline) {
  ordered_json document = readPipelineDocument(JsonKind::Print, pipeline);
  document["printed"] = printedPipeline(pipeline);
  if (pipeline.info && pipeline.record) {
    ordered_json values = ordered_json::array();
    // Options without a known kind are skipped. readTree refuses them in parsed text, but a
    // pipeline from buildNamedPipeline has not been through that check.
    for (const OptionBase *option : pipeline.record->getOptions())
      if (std::optional<OptionKind> kind = findOptionKind(*option))
        values.push_back({{"name", option->getOption()->ArgStr.str()},
                          {"type", optionTypeName(*kind)},
                          {"value", optionValueJson(optionValue(*option))}});
    document["values"] = std::move(values);
  }
  document["notes"] = notesJson(pipelineNotes(pipeline));
  return document;
}

ordered_json fingerprintJson(const ReadPipeline &pipeline, const std::string &digest) {
  ordered_json document = readPipelineDocument(JsonKind::Fingerprint, pipeline);
  document["algorithm"] = "sha256";
  document["version"] = libraryVersion();
  document["fingerprint"] = digest;
  document["notes"] = notesJson(pipelineNotes(pipeline));
  return document;
}

std::string dumpJson(const ordered_json &json) {
  return json.dump(2, ' ', /*ensure_ascii=*/false, ordered_json::error_handler_t::replace);
}

} // namespace vgp

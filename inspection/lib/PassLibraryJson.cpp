//===- PassLibraryJson.cpp - The pass library as JSON ---------------------===//
#include "inspection/PassLibraryJson.h"

#include "inspection/JsonFormat.h"
#include "inspection/PipelineJson.h"
#include "inspection/RecordFields.h"
#include "inspection/RegistryJson.h"

using nlohmann::ordered_json;

namespace vgp {

namespace {

/// "name", "summary", "constructor", "record", "origin", after what
/// `document` holds.
ordered_json passSummary(ordered_json document, const vorn::PassInfo &pass) {
  document["name"] = pass.getName().str();
  document["summary"] = pass.getSummary().str();
  document["constructor"] = pass.getConstructorName().str();
  // A pass without a record gets null rather than an empty string, so the key is there for every
  // pass and a reader can test it directly.
  document["record"] = pass.hasRecord() ? ordered_json(pass.getRecordName().str()) : nullptr;
  document["origin"] = originJson(pass.getOrigin());
  return document;
}

} // namespace

ordered_json passLibraryJson() {
  ordered_json passes = ordered_json::array();
  for (const vorn::PassInfo &pass : vorn::passInfos())
    passes.push_back(passSummary(ordered_json::object(), pass));
  // Keys keep the order they are added in, so "passes" follows whatever jsonDocument has already
  // put in the document.
  ordered_json document = jsonDocument(JsonKind::Passes);
  document["passes"] = std::move(passes);
  return document;
}

ordered_json passInfoJson(const vorn::PassInfo &pass) {
  // The summary keys go straight into the document object, at the same level as the ones
  // jsonDocument sets; the list above starts each entry from an empty object instead.
  ordered_json entry = passSummary(jsonDocument(JsonKind::Pass), pass);
  // The defaults as a pass made with them holds them, typed as the fields.
  std::vector<RecordField> defaults;
  // Without a record no pass is made and the defaults stay empty, so a lookup below finds nothing
  // and writes null as the default.
  if (pass.hasRecord())
    defaults = recordFields(*pass.createPass());
  ordered_json fields = ordered_json::array();
  for (const vorn::PassFieldInfo &field : pass.getFields()) {
    const FieldValue *value = findField(defaults, field.name);
    fields.push_back({{"name", field.name},
                      {"type", vorn::getPassFieldTypeName(field.type).str()},
                      {"default", value ? fieldValueJson(*value) : ordered_json(nullptr)}});
  }
  entry["fields"] = std::move(fields);
  return entry;
}

} // namespace vgp

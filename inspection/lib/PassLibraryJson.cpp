//===- PassLibraryJson.cpp - The pass library as JSON ---------------------===//
#include "inspection/PassLibraryJson.h"

using nlohmann::ordered_json;

namespace vgp {

namespace {

ordered_json passSummary(const vorn::PassInfo &pass) {
  return {{"pass", pass.getName().str()},
          {"summary", pass.getSummary().str()},
          {"constructor", pass.getConstructorName().str()},
          {"record", pass.getRecordName().str()}};
}

} // namespace

ordered_json passLibraryJson() {
  ordered_json passes = ordered_json::array();
  for (const vorn::PassInfo &pass : vorn::passInfos())
    passes.push_back(passSummary(pass));
  return {{"passes", std::move(passes)}};
}

ordered_json passInfoJson(const vorn::PassInfo &pass) {
  ordered_json entry = passSummary(pass);
  ordered_json fields = ordered_json::array();
  for (const vorn::PassFieldInfo &field : pass.getFields())
    fields.push_back({{"name", field.name},
                      {"type", vorn::getPassFieldTypeName(field.type).str()},
                      {"default", field.defaultText}});
  entry["fields"] = std::move(fields);
  return entry;
}

} // namespace vgp

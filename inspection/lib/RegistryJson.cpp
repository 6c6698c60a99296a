//===- RegistryJson.cpp - The registered pipelines and their options, as JSON ===//
#include "inspection/RegistryJson.h"

#include "inspection/JsonFormat.h"
#include "inspection/PipelineJson.h"

using nlohmann::ordered_json;

namespace vgp {

// Builds the JSON for the registered pipelines and for one pipeline's options. Both builders fill
// an array in the order of their input, then move it into a document begun by jsonDocument for
// their kind. ordered_json keeps keys as inserted, so the order written here is the order printed.
ordered_json originJson(const vorn::RegistrationOrigin &origin) {
  if (origin.isBuiltIn())
    return {{"plugin", nullptr}, {"version", nullptr}};
  return {{"plugin", origin.plugin}, {"version", origin.version}};
}

ordered_json
pipelineListJson(const std::vector<std::shared_ptr<const vorn::PassPipelineInfo>> &pipelines) {
  // Made an array outright: a default-constructed value is null, so an empty list would print as
  // null instead of [].
  ordered_json list = ordered_json::array();
  for (const auto &info : pipelines)
    list.push_back({{"name", info->getPassArgument().str()},
                    {"description", info->getPassDescription().str()},
                    {"origin", originJson(info->getOrigin())}});
  ordered_json document = jsonDocument(JsonKind::List);
  document["pipelines"] = std::move(list);
  return document;
}

ordered_json optionInfoJson(const OptionInfo &option) {
  // Every key is present for every option; one without a default has null there, so readers need
  // not test for a missing key.
  return {{"name", option.name},
          {"type", optionTypeName(option.kind)},
          {"default",
           option.defaultValue ? optionValueJson(*option.defaultValue) : ordered_json(nullptr)},
          {"description", option.description},
          {"knownValues", option.known.values},
          {"knownPatterns", option.known.patterns}};
}

ordered_json pipelineOptionsJson(std::string_view pipeline,
                                 const std::vector<OptionInfo> &options) {
  ordered_json list = ordered_json::array();
  for (const OptionInfo &option : options)
    list.push_back(optionInfoJson(option));
  ordered_json document = jsonDocument(JsonKind::Options);
  document["pipeline"] = std::string(pipeline);
  document["options"] = std::move(list);
  return document;
}

} // namespace vgp

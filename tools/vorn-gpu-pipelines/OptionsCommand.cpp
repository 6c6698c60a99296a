//===- OptionsCommand.cpp - options: the options of one pipeline ----------===//
#include "Command.h"
#include "CommandSupport.h"

#include "inspection/Explain.h"
#include "inspection/OptionValues.h"
#include "inspection/TextFormat.h"

#include "vorn/PipelineRegistry.h"

using nlohmann::ordered_json;

namespace vgp {
namespace tool {

Outcome runOptions(const Request &request, std::ostream &out, std::ostream &err) {
  const std::string &name = request.pipelines.at(0);
  std::shared_ptr<const vorn::PassPipelineInfo> info = vorn::PassPipelineInfo::lookup(name);
  vorn::OwnedPassOptions record = info ? info->createDefaultOptions() : nullptr;
  if (!record) {
    reportUnknownPipeline(name, err);
    return Outcome::UsageError;
  }
  if (const OptionBase *unknown = firstOptionWithoutKind(*record)) {
    err << "error: option " << quotedText(unknown->getOption()->ArgStr.view()) << " of " << name
        << " has a type that cannot be listed\n";
    return Outcome::ToolFailure;
  }
  std::vector<OptionInfo> options = describeOptions(*record);
  if (request.format == OutputFormat::Text) {
    out << optionsText(options);
    return Outcome::Success;
  }
  ordered_json list = ordered_json::array();
  for (const OptionInfo &option : options)
    list.push_back(
        {{"name", option.name},
         {"type", optionTypeName(option.kind)},
         {"initial", option.hasInitial ? reportedValue(option.kind, option.initial) : ""},
         {"description", option.description}});
  writeJson(out, {{"pipeline", info->getPassArgument().str()}, {"options", std::move(list)}});
  return Outcome::Success;
}

} // namespace tool
} // namespace vgp

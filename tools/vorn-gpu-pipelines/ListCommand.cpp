//===- ListCommand.cpp - list: the registered pipelines -------------------===//
#include "Command.h"
#include "CommandSupport.h"

#include "vorn/PipelineRegistry.h"

using nlohmann::ordered_json;

namespace vgp {
namespace tool {

Outcome runList(const Request &request, std::ostream &out, std::ostream &) {
  std::vector<std::shared_ptr<const vorn::PassPipelineInfo>> all = vorn::PassPipelineInfo::getAll();
  if (request.format == OutputFormat::Json) {
    ordered_json pipelines = ordered_json::array();
    for (const auto &info : all)
      pipelines.push_back({{"name", info->getPassArgument().str()},
                           {"description", info->getPassDescription().str()}});
    writeJson(out, {{"pipelines", std::move(pipelines)}});
    return Outcome::Success;
  }
  for (const auto &info : all)
    out << info->getPassArgument().view() << "\n    " << info->getPassDescription().view() << '\n';
  return Outcome::Success;
}

} // namespace tool
} // namespace vgp

//===- ListCommand.cpp - list: the registered pipelines -------------------===//
#include "Command.h"
#include "CommandSupport.h"

#include "inspection/RegistryJson.h"
#include "inspection/TextFormat.h"

#include "vorn/PipelineRegistry.h"

namespace vgp {
namespace tool {

// Both outcomes are Success, even with an empty registry: the error stream goes unused, and a
// failed write to standard output only shows later, in OutputDelivery::finish.
Outcome runList(const Request &request, std::ostream &out, std::ostream &) {
  std::vector<std::shared_ptr<const vorn::PassPipelineInfo>> all = vorn::PassPipelineInfo::getAll();
  if (request.format == OutputFormat::Json) {
    writeJson(out, pipelineListJson(all));
    return Outcome::Success;
  }
  // Every format other than Json ends up here as text.
  out << pipelineListText(all);
  return Outcome::Success;
}

} // namespace tool
} // namespace vgp

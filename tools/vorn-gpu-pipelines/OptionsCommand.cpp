//===- OptionsCommand.cpp - options: the options of one pipeline ----------===//
#include "Command.h"
#include "CommandSupport.h"

#include "inspection/OptionValues.h"
#include "inspection/RegistryJson.h"
#include "inspection/TextFormat.h"

#include "vorn/PipelineRegistry.h"

namespace vgp {
namespace tool {

// Looks the pipeline up by name, builds a record of its default options and describes that record,
// as JSON or text. Both refusals come before anything is written as a result, so a failed run
// gives no partial listing.
Outcome runOptions(const Request &request, std::ostream &out, std::ostream &err) {
  const std::string &name = request.pipelines.at(0);
  std::shared_ptr<const vorn::PassPipelineInfo> info = vorn::PassPipelineInfo::lookup(name);
  // An unknown name leaves `info` null and so `record` too; the one test below covers that and a
  // pipeline that yields no record. Past it, `info` can be used without another check.
  vorn::OwnedPassOptions record = info ? info->createDefaultOptions() : nullptr;
  if (!record)
    return reportUnknownPipeline(request, name, out, err);
  // This has to precede describeOptions(): one option without a kind refuses the whole listing, as
  // a tool failure and not a usage error.
  if (const OptionBase *unknown = firstOptionWithoutKind(*record))
    return refuse(request,
                  {Refusal::Kind::Internal,
                   "option " + quotedText(unknown->getOption()->ArgStr.view()) + " of " + name +
                       " has a type that cannot be listed",
                   name, 0},
                  Outcome::ToolFailure, out, err);
  std::vector<OptionInfo> options = describeOptions(*record, info->getOptionHints());
  if (request.format == OutputFormat::Json)
    writeJson(out, pipelineOptionsJson(info->getPassArgument().view(), options));
  else
    out << optionsText(options);
  return Outcome::Success;
}

} // namespace tool
} // namespace vgp

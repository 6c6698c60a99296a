//===- PrintCommand.cpp - print: a pipeline text with every option --------===//
#include "Command.h"
#include "CommandSupport.h"
#include "PipelineInput.h"

#include "inspection/PipelineJson.h"

namespace vgp {
namespace tool {

Outcome runPrint(const Request &request, std::ostream &out, std::ostream &err) {
  ReadPipeline pipeline;
  PipelineTextFailure failure;
  if (!readPipelineArgument(request, 0, pipeline, failure, PipelineNeed::Text))
    return reportFailure(request, failure, out, err);
  writeNotes(request, 0, pipeline, err);
  if (request.format == OutputFormat::Json)
    writeJson(out, printJson(pipeline));
  else
    out << printedPipeline(pipeline) << '\n';
  return Outcome::Success;
}

} // namespace tool
} // namespace vgp

//===- PrintCommand.cpp - print: a pipeline text with every option --------===//
#include "Command.h"
#include "CommandSupport.h"
#include "PipelineInput.h"

namespace vgp {
namespace tool {

Outcome runPrint(const Request &request, std::ostream &out, std::ostream &err) {
  ReadPipeline pipeline;
  PipelineTextFailure failure;
  if (!readPipelineArgument(request, 0, pipeline, failure))
    return reportFailure(failure, err);
  writeNotes(request, pipeline, err);
  out << printedPipeline(pipeline) << '\n';
  return Outcome::Success;
}

} // namespace tool
} // namespace vgp

//===- BuildCommand.cpp - build: the passes a pipeline text builds --------===//
#include "Command.h"
#include "CommandSupport.h"
#include "PipelineInput.h"

#include "inspection/PipelineJson.h"

#include "quor/raw_ostream.h"
#include "vorn/PassManagerPrinter.h"

namespace vgp {
namespace tool {

int runBuild(const Request &request, std::ostream &out, std::ostream &err) {
  ReadPipeline pipeline;
  PipelineTextFailure failure;
  if (!readPipelineArgument(request, 0, pipeline, failure))
    return reportFailure(request, failure, out, err);
  writeNotes(request, pipeline, err);
  if (request.format == OutputFormat::Json) {
    writeJson(out, pipelineJson(pipeline));
    return kSuccess;
  }
  std::string text;
  quor::raw_string_ostream os(text);
  vorn::printPassManager(*pipeline.manager, os);
  out << text;
  return kSuccess;
}

} // namespace tool
} // namespace vgp

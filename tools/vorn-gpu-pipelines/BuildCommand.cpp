//===- BuildCommand.cpp - build: the passes a pipeline text builds --------===//
#include "Command.h"
#include "CommandSupport.h"
#include "PipelineInput.h"

#include "inspection/PipelineDot.h"
#include "inspection/PipelineJson.h"

#include "quor/raw_ostream.h"
#include "vorn/PassManagerPrinter.h"

namespace vgp {
namespace tool {

// Reads the request's first pipeline text and writes the passes it builds as JSON, a dot graph or
// plain text. A failed read returns through reportFailure before any pass is written; otherwise
// notes go to the error stream first, then one format to the output.
Outcome runBuild(const Request &request, std::ostream &out, std::ostream &err) {
  ReadPipeline pipeline;
  PipelineTextFailure failure;
  if (!readPipelineArgument(request, 0, pipeline, failure))
    return reportFailure(request, failure, out, err);
  writeNotes(request, 0, pipeline, err);
  switch (request.format) {
  case OutputFormat::Json:
    writePipelineJson(out, pipeline);
    out << '\n';
    return Outcome::Success;
  case OutputFormat::Dot:
    writePipelineDot(out, *pipeline.manager, pictureTitle(pipelineLabel(request, 0)));
    return Outcome::Success;
  case OutputFormat::Text:
    break;
  }
  // Only Text gets here; the pass printer needs a raw stream wrapped around the standard one.
  quor::raw_std_ostream os(out);
  vorn::printPassManager(*pipeline.manager, os);
  return Outcome::Success;
}

} // namespace tool
} // namespace vgp

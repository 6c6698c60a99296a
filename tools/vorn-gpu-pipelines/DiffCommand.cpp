//===- DiffCommand.cpp - diff: two built pipelines, step by step ----------===//
#include "Command.h"
#include "CommandSupport.h"

#include "inspection/PipelineDiff.h"
#include "inspection/PipelineDiffJson.h"
#include "inspection/TextFormat.h"

namespace vgp {
namespace tool {

Outcome runDiff(const Request &request, std::ostream &out, std::ostream &err) {
  ReadPipeline a, b;
  PipelineTextFailure failure;
  if (!readPipeline(request.pipelines.at(0), a, failure) ||
      !readPipeline(request.pipelines.at(1), b, failure))
    return reportFailure(failure, err);
  writeNotes(request, a, err);
  writeNotes(request, b, err);
  PipelineDiffResult result = diffPipelines(*a.manager, *b.manager);
  if (request.format == OutputFormat::Json)
    writeJson(out, pipelineDiffJson(result));
  else if (!result.equal())
    out << diffText(result, request.pipelines[0], request.pipelines[1]);
  return result.equal() ? Outcome::Success : Outcome::PipelinesDiffer;
}

} // namespace tool
} // namespace vgp

//===- DiffCommand.cpp - diff: two built pipelines, step by step ----------===//
#include "Command.h"
#include "CommandSupport.h"
#include "PipelineInput.h"

#include "inspection/Notes.h"
#include "inspection/PipelineDiff.h"
#include "inspection/PipelineDiffJson.h"
#include "inspection/TextFormat.h"

namespace vgp {
namespace tool {

int runDiff(const Request &request, std::ostream &out, std::ostream &err) {
  // diff's own status 1 means "they differ", so anything that keeps the
  // comparison from happening is trouble: 2.
  ReadPipeline a, b;
  PipelineTextFailure failure;
  if (!readPipelineArgument(request, 0, a, failure) ||
      !readPipelineArgument(request, 1, b, failure)) {
    reportFailure(request, failure, out, err);
    return kUsageError;
  }
  writeNotes(request, a, err);
  writeNotes(request, b, err);
  PipelineDiffResult result = diffPipelines(*a.manager, *b.manager);
  if (request.format == OutputFormat::Json)
    writeJson(out, pipelineDiffJson(result, pipelineNotes(a), pipelineNotes(b)));
  else if (!result.equal())
    out << diffText(result, pipelineLabel(request, 0), pipelineLabel(request, 1));
  return result.equal() ? kSuccess : kPipelinesDiffer;
}

} // namespace tool
} // namespace vgp

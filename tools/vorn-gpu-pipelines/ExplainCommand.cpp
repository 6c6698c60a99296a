//===- ExplainCommand.cpp - explain: what one option reaches --------------===//
#include "Command.h"
#include "CommandSupport.h"
#include "PipelineInput.h"

#include "inspection/Explain.h"
#include "inspection/ExplainJson.h"
#include "inspection/TextFormat.h"

namespace vgp {
namespace tool {

Outcome runExplain(const Request &request, std::ostream &out, std::ostream &err) {
  ReadPipeline pipeline;
  PipelineTextFailure failure;
  if (!readPipelineArgument(request, 0, pipeline, failure))
    return reportFailure(request, failure, out, err);
  if (!pipeline.info || !pipeline.record)
    return refuse(request,
                  {Refusal::Kind::Usage,
                   "explain takes one named pipeline, NAME or NAME{option text}; "
                   "'vorn-gpu-pipelines list' shows them",
                   request.pipelines.at(0), 0},
                  Outcome::UsageError, out, err);
  OptionExplanation explained;
  if (!explainOption(pipeline, request.option, explained, failure)) {
    std::string message = failure.message;
    if (message.find("; did you mean ") == std::string::npos)
      message += "; 'vorn-gpu-pipelines options " + pipeline.pipeline + "' lists them";
    return refuse(request, {Refusal::Kind::UnknownName, message, request.option, 0},
                  Outcome::UsageError, out, err);
  }
  writeNotes(request, pipeline, err);
  if (request.format == OutputFormat::Json)
    writeJson(out, explanationJson(explained));
  else
    out << explainText(explained);
  return Outcome::Success;
}

} // namespace tool
} // namespace vgp

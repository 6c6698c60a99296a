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
  // The text is read before anything is built: text that is not one named
  // pipeline is refused without building its passes, however many.
  ReadPipeline read;
  PipelineTextFailure failure;
  if (!readPipelineArgument(request, 0, read, failure, PipelineNeed::Text))
    return reportFailure(request, failure, out, err);
  if (!read.info || !read.record)
    return refuse(request,
                  {Refusal::Kind::Usage,
                   "explain takes one named pipeline, NAME or NAME{option text}; "
                   "'vorn-gpu-pipelines list' shows them",
                   request.pipelines.at(0), 0},
                  Outcome::UsageError, out, err);
  ReadPipeline pipeline = buildNamedPipeline(std::move(read.info), std::move(read.record),
                                             std::move(read.options));
  // Where the name stands, for the notes.
  pipeline.text = std::move(read.text);
  OptionExplanation explained;
  // The pipeline's passes and record go as soon as the explanation is
  // done with them: a long value is in each.
  if (!explainOptionReleasing(pipeline, request.option, explained, failure)) {
    std::string message = failure.message;
    if (message.find("; did you mean ") == std::string::npos)
      message += "; 'vorn-gpu-pipelines options " + pipeline.pipeline + "' lists them";
    return refuse(request, {Refusal::Kind::UnknownName, message, request.option, 0},
                  Outcome::UsageError, out, err);
  }
  writeNotes(request, 0, pipeline, explained.notes, err);
  // The explanation holds what it shows; the report goes out a piece at a
  // time.
  pipeline = ReadPipeline();
  if (request.format == OutputFormat::Json) {
    writeExplanationJson(out, explained);
    out << '\n';
  } else {
    writeExplainText(out, explained);
  }
  return Outcome::Success;
}

} // namespace tool
} // namespace vgp

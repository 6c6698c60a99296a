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
    return reportFailure(failure, err);
  if (!pipeline.info || !pipeline.record) {
    err << "error: explain takes one named pipeline, NAME or NAME{option text}; "
           "'vorn-gpu-pipelines list' shows them\n";
    return Outcome::UsageError;
  }
  OptionExplanation explained;
  if (!explainOption(pipeline, request.option, explained, failure)) {
    std::vector<std::string> names;
    for (const OptionBase *option : pipeline.record->getOptions())
      names.push_back(option->getOption()->ArgStr.str());
    std::string suggestion = didYouMean(request.option, names);
    err << "error: " << failure.message;
    if (suggestion.empty())
      err << "; 'vorn-gpu-pipelines options " << pipeline.pipeline << "' lists them";
    err << suggestion << '\n';
    return Outcome::UsageError;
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

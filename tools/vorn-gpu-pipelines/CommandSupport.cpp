//===- CommandSupport.cpp - What several commands write alike -------------===//
#include "CommandSupport.h"

#include "inspection/Notes.h"
#include "inspection/PipelineJson.h"
#include "inspection/TextFormat.h"

namespace vgp {
namespace tool {

void writeJson(std::ostream &out, const nlohmann::ordered_json &json) {
  out << dumpJson(json) << '\n';
}

int reportFailure(const PipelineTextFailure &failure, std::ostream &err) {
  if (!failure.unknownName) {
    err << failure.report();
    return kRejectedInput;
  }
  PipelineTextFailure named = failure;
  if (named.message.find("did you mean") == std::string::npos)
    named.message += "; 'vorn-gpu-pipelines list' and 'vorn-gpu-pipelines passes' show the names";
  err << named.report();
  return kUsageError;
}

void writeNotes(const Request &request, const ReadPipeline &pipeline, std::ostream &err) {
  if (request.quiet || !pipeline.info || !pipeline.record)
    return;
  for (const OptionNote &note : optionNotes(*pipeline.info, *pipeline.record))
    err << noteText(note);
}

void reportUnknownPipeline(std::string_view name, std::ostream &err) {
  err << "error: unknown pipeline " << quotedText(name)
      << "; 'vorn-gpu-pipelines list' shows the registered ones\n";
}

} // namespace tool
} // namespace vgp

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

int refuse(const Request &request, const Refusal &refusal, int status, std::ostream &out,
           std::ostream &err) {
  err << "error: " << refusal.message << '\n';
  if (request.format == OutputFormat::Json)
    writeJson(out, refusalJson(refusal));
  return status;
}

int reportFailure(const Request &request, const PipelineTextFailure &failure, std::ostream &out,
                  std::ostream &err) {
  PipelineTextFailure named = failure;
  if (failure.unknownName && named.message.find("did you mean") == std::string::npos)
    named.message += "; 'vorn-gpu-pipelines list' and 'vorn-gpu-pipelines passes' show the names";
  err << named.report();
  if (request.format == OutputFormat::Json)
    writeJson(out, refusalJson(refusalOf(named)));
  return failure.unknownName ? kUsageError : kRejectedInput;
}

void writeNotes(const Request &request, const ReadPipeline &pipeline, std::ostream &err) {
  if (request.quiet)
    return;
  for (const OptionNote &note : pipelineNotes(pipeline))
    err << noteText(note);
}

int reportUnknownPipeline(const Request &request, std::string_view name, std::ostream &out,
                          std::ostream &err) {
  Refusal refusal{Refusal::Kind::UnknownName,
                  "unknown pipeline " + quotedText(name) +
                      "; 'vorn-gpu-pipelines list' shows the registered ones",
                  std::string(name), 0};
  return refuse(request, refusal, kUsageError, out, err);
}

} // namespace tool
} // namespace vgp

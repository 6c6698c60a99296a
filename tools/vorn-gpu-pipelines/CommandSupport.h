//===- CommandSupport.h - What several commands write alike ---------------===//
#ifndef VORN_GPU_PIPELINES_TOOL_COMMANDSUPPORT_H
#define VORN_GPU_PIPELINES_TOOL_COMMANDSUPPORT_H

#include "Command.h"

#include "inspection/PipelineReading.h"
#include "inspection/RefusalJson.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <string_view>

namespace vgp {
namespace tool {

/// Writes `json` as every command writes JSON (dumpJson), with a newline.
void writeJson(std::ostream &out, const nlohmann::ordered_json &json);

/// Refuses the request: "error: MESSAGE" on `err` and, with --format=json,
/// the error document (RefusalJson.h) on `out`. Returns `status`.
int refuse(const Request &request, const Refusal &refusal, int status, std::ostream &out,
           std::ostream &err);

/// Refuses pipeline text that does not read: the failure's report on `err`
/// (and with --format=json its error document on `out`). Returns the status
/// it means: kUsageError for an unknown name, else kRejectedInput.
int reportFailure(const Request &request, const PipelineTextFailure &failure, std::ostream &out,
                  std::ostream &err);

/// Writes the notes on `pipeline` (nothing for text that is not one named
/// pipeline) to `err` unless the request asks for quiet. JSON documents
/// hold the notes whether quiet or not.
void writeNotes(const Request &request, const ReadPipeline &pipeline, std::ostream &err);

/// Refuses a pipeline name that names none: "error: unknown pipeline
/// 'NAME'; ...". Returns kUsageError.
int reportUnknownPipeline(const Request &request, std::string_view name, std::ostream &out,
                          std::ostream &err);

} // namespace tool
} // namespace vgp

#endif

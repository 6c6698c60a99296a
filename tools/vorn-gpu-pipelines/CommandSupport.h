//===- CommandSupport.h - What several commands write alike ---------------===//
#ifndef VORN_GPU_PIPELINES_TOOL_COMMANDSUPPORT_H
#define VORN_GPU_PIPELINES_TOOL_COMMANDSUPPORT_H

#include "Command.h"

#include "inspection/PipelineReading.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <string_view>

namespace vgp {
namespace tool {

/// Writes `json` as every command writes JSON (dumpJson), with a newline.
void writeJson(std::ostream &out, const nlohmann::ordered_json &json);

/// Writes the failure's report to `err`; returns the status it means:
/// kUsageError for an unknown name, else kRejectedInput.
int reportFailure(const PipelineTextFailure &failure, std::ostream &err);

/// Writes the notes on `pipeline` (nothing for text that is not one named
/// pipeline) unless the request asks for quiet.
void writeNotes(const Request &request, const ReadPipeline &pipeline, std::ostream &err);

/// "error: unknown pipeline 'NAME'; ..." for a pipeline name that names
/// none.
void reportUnknownPipeline(std::string_view name, std::ostream &err);

} // namespace tool
} // namespace vgp

#endif

//===- CommandSupport.h - What several commands write alike ---------------===//
#ifndef VORN_GPU_PIPELINES_TOOL_COMMANDSUPPORT_H
#define VORN_GPU_PIPELINES_TOOL_COMMANDSUPPORT_H

#include "Command.h"

#include "inspection/PipelineReading.h"
#include "inspection/RefusalJson.h"
#include "inspection/TextFormat.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vgp {
namespace tool {

/// Writes `json` as every command writes JSON (dumpJson), with a newline.
void writeJson(std::ostream &out, const nlohmann::ordered_json &json);

/// Refuses the request: "error: MESSAGE" on `err` and, with --format=json,
/// the error document (RefusalJson.h) on `out`. Returns `outcome`.
Outcome refuse(const Request &request, const Refusal &refusal, Outcome outcome, std::ostream &out,
               std::ostream &err);

/// Refuses pipeline text that does not read: the failure's report on `err`
/// and, with --format=json, its error document on `out`. Returns what it
/// means: a usage error for an unknown name, else rejected input.
Outcome reportFailure(const Request &request, const PipelineTextFailure &failure, std::ostream &out,
                      std::ostream &err);

/// Writes the notes on `pipeline`, the request's pipeline `index`, unless
/// the request asks for quiet. Notes on text read from a file or standard
/// input name their place as errors there do (`PATH:LINE:COLUMN: note:`).
/// JSON documents hold the notes whether quiet or not.
void writeNotes(const Request &request, size_t index, const ReadPipeline &pipeline,
                std::ostream &err);
/// The same with the notes given (pipelineNotes of the pipeline, taken
/// before its record went); `pipeline` gives where its text stands.
void writeNotes(const Request &request, size_t index, const ReadPipeline &pipeline,
                const std::vector<OptionNote> &notes, std::ostream &err);

/// The title of a picture of the pipeline text `text`: the text on one
/// line, white space runs as one space, cut short after about a line.
std::string pictureTitle(std::string_view text);

/// Refuses a name that names no pipeline: "error: unknown pipeline 'NAME'"
/// with a suggestion, or with where the names are when none is close.
Outcome reportUnknownPipeline(const Request &request, std::string_view name, std::ostream &out,
                              std::ostream &err);

} // namespace tool
} // namespace vgp

#endif

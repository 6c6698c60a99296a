//===- PipelineInput.h - Where the text of a PIPELINE argument comes from -===//
//
// A PIPELINE argument is pipeline text itself, or `-` for the text on
// standard input, or `@PATH` for the text of the file PATH (so a text that
// is `-` or starts with `@` can still be given, through a file). Text read
// from either obeys every rule of text from the command line: bytes that no
// argument can hold (NUL) are refused, not read. A UTF-8 byte-order mark
// at the start is skipped. Standard input is read at
// most once in a run: `-` given twice is a usage error.
//
// The arguments are read before the command runs, in place: the command
// sees text, and the request remembers where each text came from, so that
// errors in it name their place (`PATH:LINE:COLUMN`, `<stdin>:LINE:COLUMN`).
//
//===----------------------------------------------------------------------===//
#ifndef VORN_GPU_PIPELINES_TOOL_PIPELINEINPUT_H
#define VORN_GPU_PIPELINES_TOOL_PIPELINEINPUT_H

#include "Command.h"
#include "CommandTable.h"

#include "inspection/PipelineReading.h"

#include <cstddef>
#include <ostream>
#include <string>

namespace vgp {
namespace tool {

/// The most bytes of pipeline text read from a file or standard input; real
/// texts are a few kilobytes, and `@/dev/zero` must end.
constexpr size_t kMaxPipelineInputBytes = size_t(16) << 20;

/// The name errors give standard input by.
constexpr const char *kStandardInputName = "<stdin>";

/// Replaces each PIPELINE argument of `request` (as `entry` declares them)
/// that is `-` or `@PATH` by the text read from the file descriptor
/// `standardInput` or from PATH, and fills request.pipelineSources. Returns
/// success, or a usage error after one line on `err` when a text cannot be
/// read.
Outcome readPipelineArguments(const CommandEntry &entry, Request &request, int standardInput,
                              std::ostream &err);

/// readPipeline (PipelineReading.h) of the request's pipeline `index`, its
/// failure naming the file or standard input the text came from.
bool readPipelineArgument(const Request &request, size_t index, ReadPipeline &pipeline,
                          PipelineTextFailure &failure, PipelineNeed need = PipelineNeed::Passes);

/// What stands for the request's pipeline `index` in a heading: the path or
/// `<stdin>` for text read from there, else the text as given.
const std::string &pipelineLabel(const Request &request, size_t index);

} // namespace tool
} // namespace vgp

#endif

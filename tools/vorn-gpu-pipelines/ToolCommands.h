//===- ToolCommands.h - The commands of vorn-gpu-pipelines ----------------===//
//
// Each command works only through the pipeline registry, writes its result
// to standard output and its messages to standard error, and returns the
// process exit status:
//
//   0  success
//   1  rejected input: pipeline text that does not parse (nothing is
//      written to standard output)
//   2  usage error: unknown command, flag, format or pipeline name
//
//===----------------------------------------------------------------------===//
#ifndef VORN_GPU_PIPELINES_TOOL_TOOLCOMMANDS_H
#define VORN_GPU_PIPELINES_TOOL_TOOLCOMMANDS_H

#include <string>

namespace vgp {

enum ExitCode : int { kSuccess = 0, kRejectedInput = 1, kUsageError = 2 };

enum class OutputFormat { Text, Json };

/// Each registered pipeline: name and description.
int listPipelines(OutputFormat format);

/// Each option of the pipeline `name` in declaration order: name, type,
/// initial value and description.
int listOptions(const std::string &name, OutputFormat format);

/// `NAME{...}` with every option as the record prints it after the option
/// text of `pipeline` is applied. The output is valid pipeline text.
int printPipeline(const std::string &pipeline);

/// The passes that the pipeline's builder appends, as nested text or JSON.
int buildPipeline(const std::string &pipeline, OutputFormat format);

} // namespace vgp

#endif

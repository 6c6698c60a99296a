//===- Command.h - One command of vorn-gpu-pipelines ----------------------===//
//
// A command is a function of its request that writes only to the two
// streams it is given and returns the process exit status. It shares nothing
// with the other commands; main() parses the command line into a Request
// and looks the command up in the table (CommandTable.h).
//
//===----------------------------------------------------------------------===//
#ifndef VORN_GPU_PIPELINES_TOOL_COMMAND_H
#define VORN_GPU_PIPELINES_TOOL_COMMAND_H

#include <ostream>
#include <string>
#include <vector>

namespace vgp {
namespace tool {

/// The exit statuses of the tool.
enum ExitStatus : int {
  kSuccess = 0,
  /// Pipeline text that does not read; nothing on standard output. Also
  /// diff's "the pipelines differ".
  kRejectedInput = 1,
  kPipelinesDiffer = 1,
  /// Unknown command, flag, format, pipeline or option name (diff: also text
  /// that does not read).
  kUsageError = 2,
  /// The output could not be written (a full disk, a closed stream).
  kWriteError = 4,
};

enum class OutputFormat { Text, Json };

/// What the command line asked for.
struct Request {
  /// The positional arguments, in order: pipeline texts, or a pipeline name.
  std::vector<std::string> pipelines;
  /// Where each of `pipelines` came from: a file's path or "<stdin>" for a
  /// text read from there (PipelineInput.h), empty for text given as it is.
  /// May be shorter than `pipelines`.
  std::vector<std::string> pipelineSources;
  /// explain: the option's name.
  std::string option;
  /// passes: the pass to show; empty for all of them.
  std::string pass;
  OutputFormat format = OutputFormat::Text;
  /// No notes on standard error.
  bool quiet = false;
  /// fingerprint: write the canonical form instead of the digest.
  bool canonical = false;
};

using CommandFunction = int (*)(const Request &request, std::ostream &out, std::ostream &err);

int runList(const Request &request, std::ostream &out, std::ostream &err);
int runOptions(const Request &request, std::ostream &out, std::ostream &err);
int runPrint(const Request &request, std::ostream &out, std::ostream &err);
int runBuild(const Request &request, std::ostream &out, std::ostream &err);
int runExplain(const Request &request, std::ostream &out, std::ostream &err);
int runDiff(const Request &request, std::ostream &out, std::ostream &err);
int runFingerprint(const Request &request, std::ostream &out, std::ostream &err);
int runPasses(const Request &request, std::ostream &out, std::ostream &err);

} // namespace tool
} // namespace vgp

#endif

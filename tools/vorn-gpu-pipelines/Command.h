//===- Command.h - One command of vorn-gpu-pipelines ----------------------===//
//
// A command is a function of its request that writes only to the two
// streams it is given and returns how it ended. It shares nothing with the
// other commands; the command line (CommandLine.h) reads the arguments into
// a Request and looks the command up in the table (CommandTable.h).
//
//===----------------------------------------------------------------------===//
#ifndef VORN_GPU_PIPELINES_TOOL_COMMAND_H
#define VORN_GPU_PIPELINES_TOOL_COMMAND_H

#include "ExitStatus.h"

#include <ostream>
#include <string>
#include <vector>

namespace vgp {
namespace tool {

enum class OutputFormat { Text, Json, Dot };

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
  /// help: the topic or command; empty for the tool's own help.
  std::string topic;
  OutputFormat format = OutputFormat::Text;
  /// No notes on standard error.
  bool quiet = false;
  /// fingerprint: write the canonical form instead of the digest.
  bool canonical = false;
  /// Standard output may hold colour codes (a terminal that wants them).
  bool colour = false;
};

using CommandFunction = Outcome (*)(const Request &request, std::ostream &out, std::ostream &err);

Outcome runList(const Request &request, std::ostream &out, std::ostream &err);
Outcome runOptions(const Request &request, std::ostream &out, std::ostream &err);
Outcome runPrint(const Request &request, std::ostream &out, std::ostream &err);
Outcome runBuild(const Request &request, std::ostream &out, std::ostream &err);
Outcome runExplain(const Request &request, std::ostream &out, std::ostream &err);
Outcome runDiff(const Request &request, std::ostream &out, std::ostream &err);
Outcome runFingerprint(const Request &request, std::ostream &out, std::ostream &err);
Outcome runPasses(const Request &request, std::ostream &out, std::ostream &err);
Outcome runHelp(const Request &request, std::ostream &out, std::ostream &err);

} // namespace tool
} // namespace vgp

#endif

//===- CommandTable.h - The commands of vorn-gpu-pipelines, as data -------===//
//
// One entry per command: its name, what it does, its arguments and flags,
// its help footer and the function that runs it. main() builds the command
// line from this table and dispatches through it; tests run an entry's
// function directly.
//
//===----------------------------------------------------------------------===//
#ifndef VORN_GPU_PIPELINES_TOOL_COMMANDTABLE_H
#define VORN_GPU_PIPELINES_TOOL_COMMANDTABLE_H

#include "Command.h"

#include "quor/ArrayRef.h"

#include <string>

namespace vgp {
namespace tool {

struct PositionalArgument {
  enum class Target { Pipeline, PipelineName, Option, Pass };
  const char *name;
  const char *help;
  /// Pipeline (pipeline text, `-` or `@PATH`) and PipelineName: appended
  /// to Request::pipelines; Option: Request::option; Pass: Request::pass.
  Target target;
  bool required;
};

struct CommandEntry {
  const char *name;
  const char *summary;
  std::string (*footer)();
  CommandFunction run;
  const PositionalArgument *arguments;
  size_t argumentCount;
  /// Takes --format=text|json.
  bool hasFormat;
  /// Takes -q/--quiet.
  bool hasQuiet;
  /// Takes --canonical (which excludes --format).
  bool hasCanonical;
};

/// Every command, in the order --help lists them.
quor::ArrayRef<CommandEntry> commandTable();

/// The entry named `name`, or null.
const CommandEntry *findCommand(const std::string &name);

} // namespace tool
} // namespace vgp

#endif

//===- CommandTable.h - The commands of vorn-gpu-pipelines, as data -------===//
//
// One entry per command: its name, what it does, its arguments, formats and
// flags, its help and the function that runs it; and the flags every command
// takes. The command line, --help, the man page and the shell completions
// are all written from this table; tests run an entry's function directly.
//
//===----------------------------------------------------------------------===//
#ifndef VORN_GPU_PIPELINES_TOOL_COMMANDTABLE_H
#define VORN_GPU_PIPELINES_TOOL_COMMANDTABLE_H

#include "Command.h"
#include "ExitStatus.h"

#include "quor/ArrayRef.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vgp {
namespace tool {

/// A fixed array as an ArrayRef, for the rows of the table.
template <typename T, size_t N> constexpr quor::ArrayRef<T> rowsOf(const T (&rows)[N]) {
  return quor::ArrayRef<T>(rows, N);
}

struct PositionalArgument {
  /// What the argument is: where it goes in the Request, and what the shell
  /// completes it with.
  enum class Kind {
    /// A registered pipeline's name; appended to Request::pipelines.
    PipelineName,
    /// Pipeline text; appended to Request::pipelines.
    PipelineText,
    /// An option of the pipeline before it; Request::option.
    OptionName,
    /// A pass of the pass library; Request::pass.
    PassName,
    /// A help topic or a command; Request::topic.
    Topic,
  };
  enum class Need { Required, Optional };

  const char *name;
  const char *help;
  Kind kind;
  Need need;
};

/// A flag that only some commands take. It sets a bool of the Request.
struct CommandFlag {
  const char *name;
  const char *help;
  bool Request::*target;
};

struct CommandEntry {
  const char *name;
  /// One line, for the tool's help, the man page and completion.
  const char *summary;
  quor::ArrayRef<PositionalArgument> arguments;
  /// The formats it writes, the default first.
  quor::ArrayRef<OutputFormat> formats;
  /// Flags besides the common ones (commonFlags()).
  quor::ArrayRef<CommandFlag> flags;
  StatusConvention statusConvention;
  /// A few lines on what it writes, for --help and the man page; ends in a
  /// newline.
  const char *details;
  /// The shape of its JSON, for the help topic `json`; null when it writes
  /// none.
  const char *json;
  /// Command lines that work as they stand, without the program name.
  quor::ArrayRef<const char *> examples;
  CommandFunction run;
};

/// A flag that every command takes, before or after the command's name.
struct CommonFlag {
  enum class Id { Format, Quiet, Colour, Load, Help, Version };
  Id id;
  /// "-q", or null.
  const char *shortName;
  const char *longName;
  /// "FORMAT" for --format=FORMAT, or null for a flag without a value.
  const char *valueName;
  const char *help;
};

/// Every command, in the order help lists them.
quor::ArrayRef<CommandEntry> commandTable();

/// The flags every command takes, in the order help lists them.
quor::ArrayRef<CommonFlag> commonFlags();

/// The entry named `name`, or null.
const CommandEntry *findCommand(std::string_view name);

/// "text", "json" or "dot": what --format takes.
const char *formatName(OutputFormat format);

/// Every format some command writes.
quor::ArrayRef<OutputFormat> allFormats();

/// The program's name, as every message and page spells it.
constexpr const char *kProgramName = "vorn-gpu-pipelines";

} // namespace tool
} // namespace vgp

#endif

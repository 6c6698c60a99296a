//===- FlagSpelling.h - How the tool's flags are spelt --------------------===//
//
// What the tool reads of its flags before CLI11 reads the command line, so
// that each spelling means what GNU tools make it mean:
//
//   --format=      an empty value: refused with the flag named, never the
//                  next word taken in its place;
//   --quiet=yes    a value given to a flag that takes none: refused;
//   --color        bare, `always` (as ls and grep take it), unless the next
//                  word is a choice (`--color never`), which it then takes.
//
// Everything after `--` is an argument and stays as it is.
//
//===----------------------------------------------------------------------===//
#ifndef VORN_GPU_PIPELINES_TOOL_FLAGSPELLING_H
#define VORN_GPU_PIPELINES_TOOL_FLAGSPELLING_H

#include <string>
#include <vector>

namespace vgp {
namespace tool {

struct CommandEntry;

struct FlagSpelling {
  /// The arguments for CLI11: without the refused flags, a bare --color
  /// spelt out.
  std::vector<std::string> arguments;
  /// Whether a flag is spelt wrongly; the fields below describe the first
  /// one. Its message (flagSpellingRefusal) names the values the command
  /// takes, and only the whole command line says which command runs.
  bool refused = false;
  /// The flag as the tool names it ("--format") and the argument as given.
  std::string flag;
  std::string given;
  /// True for a flag given an empty value, false for a value given to a
  /// flag that takes none.
  bool emptyValue = false;
};

/// Reads the spelling of the flags in `arguments` (without the program name).
FlagSpelling readFlagSpelling(const std::vector<std::string> &arguments);

/// The message that refuses `spelling` when `command` (or, when null, no
/// command) runs.
std::string flagSpellingRefusal(const FlagSpelling &spelling, const CommandEntry *command);

} // namespace tool
} // namespace vgp

#endif

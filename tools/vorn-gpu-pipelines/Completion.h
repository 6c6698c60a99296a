//===- Completion.h - What the shells complete, answered by the tool ------===//
//
// The bash and zsh completions are a few lines that ask the tool itself,
// through a command that help does not show:
//
//   vorn-gpu-pipelines __complete --shell=bash -- LINE
//   vorn-gpu-pipelines __complete --shell=zsh -- WORD... CURRENT
//
// bash hands over the command line up to the cursor as readline has it
// (quotes included; COMP_WORDBREAKS from the environment), zsh the words
// after the command, unquoted, the last one being the word being completed.
// The tool loads the plugins of the line (--load, and the environment's
// list) quietly, so their pipelines and passes complete too, and answers:
//
//   space | nospace        whether a single full answer ends the word
//   LEAD                   zsh only: the start of the word every answer shares
//   CANDIDATE...           one a line
//
// For bash each candidate is what replaces readline's own word (the text
// after the last word-break character, or after an opening quote); for zsh
// the whole word. It offers commands, flags and their values, pipeline and
// pass names, the options of a pipeline and the fields of a pass inside
// NAME{...}, an option's known values after `option=` (the registry's hints,
// true and false for a bool), and file names after `@` and for --load.
//
//===----------------------------------------------------------------------===//
#ifndef VORN_GPU_PIPELINES_TOOL_COMPLETION_H
#define VORN_GPU_PIPELINES_TOOL_COMPLETION_H

#include "Surroundings.h"

#include <ostream>
#include <string>
#include <vector>

namespace vgp {
namespace tool {

/// The hidden command's name.
constexpr const char *kCompletionCommand = "__complete";

/// What completion offers for the word `current`, after the words `before`
/// (both unquoted; `before` starts after the program's name).
struct CompletionAnswer {
  /// Each a whole word that `current` may become.
  std::vector<std::string> candidates;
  /// No space after a single answer: the word goes on (`--format=`,
  /// `NAME{option=`, a directory).
  bool noSpace = false;
  /// The start of `current` that every candidate keeps: what the shell
  /// shows candidates without.
  std::string lead;
};

/// The answer from the registries as they are now.
CompletionAnswer completeWord(const std::vector<std::string> &before, const std::string &current);

/// A bash command line up to the cursor, split into words as bash reads
/// them.
struct BashLine {
  /// The words before the one being completed, unquoted (the program's
  /// name first).
  std::vector<std::string> words;
  /// The word being completed, unquoted.
  std::string current;
  /// The quote still open at the cursor, or 0.
  char openQuote = 0;
};

/// `line` as bash splits it into words.
BashLine splitBashLine(const std::string &line);

/// Runs `__complete ARGUMENTS...` (the arguments after the command's name):
/// writes the answer to `out`; returns the exit status (2 for arguments it
/// does not take).
int runCompletion(const std::vector<std::string> &arguments, std::ostream &out,
                  const Surroundings &surroundings);

} // namespace tool
} // namespace vgp

#endif

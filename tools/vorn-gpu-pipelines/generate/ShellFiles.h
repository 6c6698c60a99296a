//===- ShellFiles.h - The files written from the command table at build time
//
// The bash and zsh completions and the man page of vorn-gpu-pipelines are
// written from the same command table that reads the command line, and from
// the registries: the pipeline and pass names, each pipeline's options and
// each pass's fields, as they are when the files are generated.
//
//===----------------------------------------------------------------------===//
#ifndef VORN_GPU_PIPELINES_TOOL_GENERATE_SHELLFILES_H
#define VORN_GPU_PIPELINES_TOOL_GENERATE_SHELLFILES_H

#include <string>
#include <utility>
#include <vector>

namespace vgp {
namespace tool {

/// What completion offers besides the command table.
struct CompletionNames {
  std::vector<std::string> pipelines;
  std::vector<std::string> passes;
  /// Each pipeline's option names and each pass's field names, by the
  /// pipeline's or pass's name; only those that have some.
  std::vector<std::pair<std::string, std::vector<std::string>>> optionsByName;
  std::vector<std::string> topics;
};

/// The names in the registries now; register the pipelines first.
CompletionNames registeredCompletionNames();

/// The bash completion script: a function for bash-completion's loader.
std::string bashCompletion(const CompletionNames &names);

/// The zsh completion function file, `_vorn-gpu-pipelines`.
std::string zshCompletion(const CompletionNames &names);

/// The man page, vorn-gpu-pipelines(1), in roff with the man macros.
std::string manPage();

} // namespace tool
} // namespace vgp

#endif

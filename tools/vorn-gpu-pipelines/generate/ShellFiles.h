//===- ShellFiles.h - The files written from the command table at build time
//
// The man page of vorn-gpu-pipelines is written from the same command table
// that reads the command line; the bash and zsh completions are the few
// lines that ask the tool itself (Completion.h).
//
//===----------------------------------------------------------------------===//
#ifndef VORN_GPU_PIPELINES_TOOL_GENERATE_SHELLFILES_H
#define VORN_GPU_PIPELINES_TOOL_GENERATE_SHELLFILES_H

#include <string>

namespace vgp {
namespace tool {

/// The bash completion script: a function for bash-completion's loader.
std::string bashCompletion();

/// The zsh completion function file, `_vorn-gpu-pipelines`.
std::string zshCompletion();

/// The man page, vorn-gpu-pipelines(1), in roff with the man macros.
std::string manPage();

} // namespace tool
} // namespace vgp

#endif

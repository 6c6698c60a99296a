//===- ShellWords.h - Words as the generated shell scripts write them -----===//
#ifndef VORN_GPU_PIPELINES_TOOL_GENERATE_SHELLWORDS_H
#define VORN_GPU_PIPELINES_TOOL_GENERATE_SHELLWORDS_H

#include <string>
#include <vector>

namespace vgp {
namespace tool {

/// The words joined by single spaces.
std::string joinedWords(const std::vector<std::string> &words);

/// `text` in single quotes for bash or zsh, a quote in it as '\''.
std::string shellQuoted(const std::string &text);

} // namespace tool
} // namespace vgp

#endif

//===- ShellWords.cpp - Words as the generated shell scripts write them ---===//
#include "ShellWords.h"

namespace vgp {
namespace tool {

std::string joinedWords(const std::vector<std::string> &words) {
  std::string text;
  for (const std::string &word : words)
    text += (text.empty() ? "" : " ") + word;
  return text;
}

std::string shellQuoted(const std::string &text) {
  std::string quoted = "'";
  for (char c : text)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

} // namespace tool
} // namespace vgp

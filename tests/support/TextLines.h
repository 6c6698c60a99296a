//===- TextLines.h - A text as its lines -----------------------------------===//
#ifndef VGP_TESTS_SUPPORT_TEXTLINES_H
#define VGP_TESTS_SUPPORT_TEXTLINES_H

#include <sstream>
#include <string>
#include <vector>

namespace vgp_catalogue {

/// The lines of `text` without their newlines; a last line without one
/// counts, an empty text has none.
inline std::vector<std::string> linesOf(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);)
    lines.push_back(line);
  return lines;
}

} // namespace vgp_catalogue

#endif

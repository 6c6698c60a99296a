//===- TextLayout.cpp - Lines for help text: wrapping and two columns -----===//
#include "TextLayout.h"

namespace vgp {
namespace tool {

// Lays out help text: wrapped fills lines greedily at spaces, and columns sets its output beside a
// name. Widths count bytes, so multi-byte characters take more than their visible width.
std::string wrapped(std::string_view text, size_t width) {
  std::string lines, line;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    std::string_view word =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines += line + "\n";
      line.clear();
    }
    // Repeated spaces yield empty words, which are dropped, so they collapse into one.
    if (!word.empty())
      line += (line.empty() ? "" : " ") + std::string(word);
    if (end == std::string_view::npos)
      break;
    start = end + 1;
  }
  if (!line.empty())
    lines += line + "\n";
  return lines;
}

std::string columns(std::string_view name, std::string_view text, size_t column) {
  std::string lines(name);
  if (lines.size() + 1 > column)
    lines += "\n" + std::string(column, ' ');
  else
    lines.append(column - lines.size(), ' ');
  // Column 24 leaves 80 - 24 = 56 for the text; from column 60 on the width stays at 20.
  std::string body = wrapped(text, kHelpWidth > column + 20 ? kHelpWidth - column : 20);
  for (size_t start = 0; start < body.size();) {
    size_t end = body.find('\n', start);
    if (start != 0)
      lines.append(column, ' ');
    lines.append(body, start, end + 1 - start);
    start = end + 1;
  }
  // An empty body brings no newline of its own.
  return body.empty() ? lines + "\n" : lines;
}

} // namespace tool
} // namespace vgp

//===- TerminalSafeText.cpp - Messages that echo command-line arguments ---===//
#include "TerminalSafeText.h"

#include "inspection/TextFormat.h"

#include <algorithm>

namespace vgp {
namespace tool {

namespace {

/// The length of the UTF-8 sequence at `pos`, or 0 when it is invalid
/// (overlong, a surrogate, beyond U+10FFFF, cut short) or a C1 control.
size_t sequenceLength(std::string_view text, size_t pos) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(pos);
  size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || pos + length > text.size())
    return 0;
  for (size_t i = 1; i < length; ++i)
    if ((byte(pos + i) & 0xC0) != 0x80)
      return 0;
  unsigned char second = byte(pos + 1);
  if ((lead == 0xC2 && second <= 0x9F) || (lead == 0xE0 && second < 0xA0) ||
      (lead == 0xED && second >= 0xA0) || (lead == 0xF0 && second < 0x90) ||
      (lead == 0xF4 && second >= 0x90))
    return 0;
  return length;
}

} // namespace

bool holdsTerminalControls(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    auto c = static_cast<unsigned char>(text[pos]);
    if (c < 0x80) {
      if ((c < 0x20 && c != '\n') || c == 0x7F)
        return true;
      ++pos;
      continue;
    }
    size_t length = sequenceLength(text, pos);
    if (length == 0)
      return true;
    pos += length;
  }
  return false;
}

std::string quoteArgumentsIn(std::string message, const std::vector<std::string> &arguments) {
  std::vector<std::string> unsafe;
  for (const std::string &argument : arguments) {
    if (!holdsTerminalControls(argument))
      continue;
    unsafe.push_back(argument);
    // The parser names a flag and its value apart: --format=VALUE.
    size_t equals = argument.find('=');
    if (argument.rfind('-', 0) == 0 && equals != std::string::npos) {
      unsafe.push_back(argument.substr(0, equals));
      unsafe.push_back(argument.substr(equals + 1));
    }
  }
  // Longest first, so that a part never splits a whole argument.
  std::stable_sort(unsafe.begin(), unsafe.end(),
                   [](const std::string &x, const std::string &y) { return x.size() > y.size(); });
  for (const std::string &text : unsafe) {
    if (text.empty() || !holdsTerminalControls(text))
      continue;
    std::string quoted = quotedText(text);
    for (size_t at = message.find(text); at != std::string::npos;
         at = message.find(text, at + quoted.size())) {
      message.replace(at, text.size(), quoted);
    }
  }
  if (holdsTerminalControls(message))
    return "error: the command line could not be read; see --help\n";
  return message;
}

} // namespace tool
} // namespace vgp

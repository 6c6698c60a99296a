//===- TerminalSafeText.cpp - Messages that echo command-line arguments ---===//
#include "TerminalSafeText.h"

#include "inspection/TextFormat.h"
#include "quor/DisplayUnits.h"

#include <algorithm>

namespace vgp {
namespace tool {

bool holdsTerminalControls(std::string_view text) {
  const quor::StringRef bytes(text.data(), text.size());
  for (size_t pos = 0; pos < bytes.size();) {
    const quor::DisplayUnit unit = quor::nextDisplayUnit(bytes, pos);
    if (!unit.showable && bytes[pos] != '\n')
      return true;
    pos += unit.length;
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

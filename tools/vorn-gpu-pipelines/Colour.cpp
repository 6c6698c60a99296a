//===- Colour.cpp - Colour codes for a terminal, and when to write them ---===//
#include "Colour.h"

#include <iterator>

namespace vgp {
namespace tool {

namespace {

// Decides whether to colour output and wraps text in terminal escape codes. readColourEnvironment
// turns environment values into two flags in Surroundings, which wantsColour then weighs against
// the user's choice and the kind of stream. The painting functions do not ask wantsColour
// themselves, so that decision rests with their caller.
const ColourChoice kColourChoices[] = {ColourChoice::Auto, ColourChoice::Always,
                                       ColourChoice::Never};

/// The SGR parameters of each colour: bold red, bold cyan, red, green,
/// yellow, bold.
const char *sgrParameters(Colour colour) {
  switch (colour) {
  case Colour::Error:
    return "1;31";
  case Colour::Note:
    return "1;36";
  case Colour::Removed:
    return "31";
  case Colour::Added:
    return "32";
  case Colour::Changed:
    return "33";
  case Colour::Heading:
    return "1";
  }
  // Reached only by a value outside the enumerators; parameter 0 resets to plain text.
  return "0";
}

constexpr std::string_view kReset = "\x1b[0m";

} // namespace

const char *colourChoiceName(ColourChoice choice) {
  switch (choice) {
  case ColourChoice::Auto:
    return "auto";
  case ColourChoice::Always:
    return "always";
  case ColourChoice::Never:
    return "never";
  }
  return "auto";
}

// The view points at a static array, so it stays valid for the whole run.
quor::ArrayRef<ColourChoice> allColourChoices() {
  return quor::ArrayRef<ColourChoice>(kColourChoices, std::size(kColourChoices));
}

void readColourEnvironment(Surroundings &surroundings, const char *noColour,
                           const char *forceColour, const char *terminal) {
  // A variable that is unset or empty counts as not given.
  auto given = [](const char *value) { return value && *value; };
  surroundings.colourRefused = given(noColour) || (terminal && std::string_view(terminal) == "dumb");
  // A given noColour wins over forceColour, and a forceColour of "0" forces nothing.
  surroundings.colourForced =
      !given(noColour) && given(forceColour) && std::string_view(forceColour) != "0";
}

bool wantsColour(ColourChoice choice, bool streamIsTerminal, const Surroundings &surroundings) {
  switch (choice) {
  case ColourChoice::Always:
    return true;
  case ColourChoice::Never:
    return false;
  case ColourChoice::Auto:
    // Forcing beats both a stream that is no terminal and a "dumb" terminal.
    return surroundings.colourForced || (streamIsTerminal && !surroundings.colourRefused);
  }
  return false;
}

std::string colourOn(Colour colour) { return std::string("\x1b[") + sgrParameters(colour) + "m"; }

std::string colourOff() { return std::string(kReset); }

std::string paint(std::string_view text, Colour colour) {
  return colourOn(colour) + std::string(text) + colourOff();
}

std::string paintReportPrefixes(std::string_view report) {
  struct Prefix {
    std::string_view text;
    Colour colour;
  };
  const Prefix prefixes[] = {{"error:", Colour::Error}, {"note:", Colour::Note}};
  std::string painted;
  for (size_t start = 0; start < report.size();) {
    size_t end = report.find('\n', start);
    // The line keeps its newline, so the pieces join up to the original text; a last line without
    // one ends at the report's end.
    end = end == std::string_view::npos ? report.size() : end + 1;
    std::string_view line = report.substr(start, end - start);
    start = end;
    // A report about text from a file starts with its place, PATH:LINE:COLUMN,
    // which holds no space.
    size_t at = 0;
    // In "a.txt:3:7: error: bad" the match is at 9, so painting starts at 11. In "cannot read:
    // error: x" the space before the match rules out a place, and the line stays plain.
    if (size_t place = line.find(": error:");
        line.substr(0, 6) != "error:" && place != std::string_view::npos &&
        line.substr(0, place).find(' ') == std::string_view::npos)
      at = place + 2;
    const Prefix *found = nullptr;
    for (const Prefix &prefix : prefixes)
      if (line.substr(at, prefix.text.size()) == prefix.text)
        found = &prefix;
    if (!found) {
      painted += line;
      continue;
    }
    painted += line.substr(0, at);
    painted += paint(found->text, found->colour);
    painted += line.substr(at + found->text.size());
  }
  return painted;
}

} // namespace tool
} // namespace vgp

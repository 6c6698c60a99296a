//===- NoteText.cpp - What a note on an option says, as text --------------===//
#include "inspection/TextFormat.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <variant>

namespace vgp {

namespace {

/// A note's value as it appears in `option=value`: option text when that is
/// plain printable ASCII, else the value quoted.
std::string assignedValueText(const OptionNote &note) {
  std::optional<std::string> text = formatOptionValue(note.valueKind, note.value);
  auto plain = [](const std::string &spelled) {
    return std::all_of(spelled.begin(), spelled.end(), [](char c) { return c > ' ' && c < 0x7f; });
  };
  if (text && !text->empty() && plain(*text))
    return *text;
  if (const std::string *held = std::get_if<std::string>(&note.value))
    return quotedText(*held);
  return text.value_or(std::string());
}

std::string joinedQuoted(const std::vector<std::string> &values) {
  std::string text;
  for (size_t i = 0; i < values.size(); ++i)
    text += (i == 0 ? "" : ", ") + quotedText(values[i]);
  return text;
}

/// What the note says about the option, wherever its pipeline stands.
std::string noteFinding(const OptionNote &note) {
  switch (note.kind) {
  case OptionNote::Kind::NotOneOf: {
    const std::string *text = std::get_if<std::string>(&note.value);
    std::string message = note.option + " " + quotedText(text ? *text : assignedValueText(note)) +
                          " is none of " + joinedQuoted(note.expected) + "; " + note.consequence;
    if (!note.suggestion.empty())
      message += " (did you mean " + quotedText(note.suggestion) + "?)";
    return message;
  }
  case OptionNote::Kind::MissingRequired:
    return "no " + note.option + " given for " + note.pipeline + ", so " + note.consequence;
  case OptionNote::Kind::Narrowed: {
    // The fields are signed 32-bit integers; an unsigned option has no
    // values below their range.
    using Field = std::numeric_limits<std::int32_t>;
    const std::string bound = note.valueKind == OptionKind::Uint
                                  ? "at most " + std::to_string(Field::max())
                                  : "from " + std::to_string(Field::min()) + " to " +
                                        std::to_string(Field::max());
    return note.option + "=" + assignedValueText(note) + " reaches " + note.consequence + " as " +
           note.received + " (its low 32 bits); write a value " + bound;
  }
  case OptionNote::Kind::Unknown:
    break;
  }
  std::string message = note.option + "=" + assignedValueText(note) + ": ";
  if (!note.consequence.empty())
    message += "no known " + note.consequence + "; ";
  // Known values come from the pipeline's own data, not from input, so
  // they need no quoting.
  if (!note.suggestion.empty())
    return message + "did you mean " + note.suggestion + "?";
  if (note.consequence.empty())
    message += "no known value; ";
  message += "known values: ";
  for (size_t i = 0; i < note.expected.size(); ++i)
    message += (i == 0 ? "" : ", ") + note.expected[i];
  return message;
}

} // namespace

std::string noteMessage(const OptionNote &note) {
  if (!note.place)
    return noteFinding(note);
  return note.pipeline + " at " + std::to_string(note.place->position.line) + ':' +
         std::to_string(note.place->position.column) + ": " + noteFinding(note);
}

std::string noteText(const OptionNote &note) { return "note: " + noteMessage(note) + '\n'; }

} // namespace vgp

//===- CommandLine.cpp - Options, parsers and their error reports ---------===//
#include "quor/CommandLine.h"

#include "quor/DisplayUnits.h"
#include "quor/raw_ostream.h"

#include <algorithm>

namespace quor {
namespace cl {

//===----------------------------------------------------------------------===//
// Error reports
//===----------------------------------------------------------------------===//

namespace {

/// Longest stretch of the text shown under a message, in characters; longer
/// texts are shown as a window around the marked column.
constexpr size_t kEchoWidth = 80;
/// Longest text quoted in full inside a message, in bytes of input.
constexpr size_t kQuoteLimit = 64;

/// Writes the text line and a caret under the character holding byte
/// `offset`. The window cuts only between characters, and every unit that
/// is unsafe to show (see DisplayUnits.h) shows as one space, so that the
/// caret stays in its column and no control reaches the terminal.
void printEchoAndCaret(raw_ostream &os, StringRef text, size_t offset) {
  offset = std::min(offset, text.size());
  size_t units = 0;
  size_t caretUnit = 0;
  for (size_t pos = 0; pos < text.size(); ++units) {
    const size_t length = quor::nextDisplayUnit(text, pos).length;
    if (pos + length <= offset)
      caretUnit = units + 1;
    pos += length;
  }
  size_t first = 0;
  size_t last = units;
  if (units > kEchoWidth) {
    first = caretUnit > kEchoWidth / 2 ? caretUnit - kEchoWidth / 2 : 0;
    last = std::min(units, first + kEchoWidth);
  }
  StringRef prefix = first > 0 ? "..." : "";
  os << "  " << prefix;
  size_t unit = 0;
  for (size_t pos = 0; pos < text.size() && unit < last; ++unit) {
    const quor::DisplayUnit shown = quor::nextDisplayUnit(text, pos);
    if (unit >= first) {
      if (shown.showable)
        os.write(text.data() + pos, shown.length);
      else
        os << ' ';
    }
    pos += shown.length;
  }
  if (last < units)
    os << "...";
  os << '\n';
  os << "  ";
  os.indent(prefix.size() + caretUnit - first);
  os << "^\n";
}

} // namespace

void printErrorAt(raw_ostream &os, StringRef text, size_t offset, const Twine &message) {
  // Formatted whole, then written once: reports from several threads to one
  // stream do not interleave.
  std::string report;
  raw_string_ostream reportStream(report);
  reportStream << "error: ";
  message.print(reportStream);
  reportStream << '\n';
  printEchoAndCaret(reportStream, text, offset);
  os << report;
  os.flush();
}

TextPosition positionInText(StringRef text, size_t offset) {
  offset = std::min(offset, text.size());
  TextPosition position;
  size_t lineStart = 0;
  for (size_t pos = 0; pos < offset; ++pos) {
    if (text[pos] == '\n') {
      ++position.line;
      lineStart = pos + 1;
    }
  }
  // A character that the offset falls inside is the one under the caret.
  for (size_t pos = lineStart; pos < offset;) {
    const size_t length = quor::nextDisplayUnit(text, pos).length;
    if (pos + length > offset)
      break;
    ++position.column;
    pos += length;
  }
  return position;
}

void printErrorAtPlace(raw_ostream &os, StringRef text, size_t offset, const Twine &message,
                       StringRef source) {
  if (source.empty() && text.find('\n') == StringRef::npos) {
    printErrorAt(os, text, offset, message);
    return;
  }
  offset = std::min(offset, text.size());
  const TextPosition position = positionInText(text, offset);
  size_t lineStart = offset;
  while (lineStart > 0 && text[lineStart - 1] != '\n')
    --lineStart;
  size_t lineEnd = text.find('\n', offset);
  if (lineEnd == StringRef::npos)
    lineEnd = text.size();
  // A line end written as "\r\n" shows no trailing blank.
  if (lineEnd > lineStart && text[lineEnd - 1] == '\r')
    --lineEnd;
  std::string report;
  raw_string_ostream reportStream(report);
  if (!source.empty())
    reportStream << source << ':';
  reportStream << position.line << ':' << position.column << ": error: ";
  message.print(reportStream);
  reportStream << '\n';
  printEchoAndCaret(reportStream, text.substr(lineStart, lineEnd - lineStart), offset - lineStart);
  os << report;
  os.flush();
}

namespace {

/// Writes the units of `text` that end within `limit` bytes, each unsafe
/// byte as \xNN; returns the bytes written out of `text`.
size_t writeEscapedUnits(raw_ostream &os, StringRef text, size_t limit) {
  static constexpr char hexDigits[] = "0123456789abcdef";
  size_t pos = 0;
  while (pos < text.size()) {
    const quor::DisplayUnit unit = quor::nextDisplayUnit(text, pos);
    if (pos + unit.length > limit)
      break;
    if (unit.showable) {
      os.write(text.data() + pos, unit.length);
    } else if (unit.invisible) {
      // A character, written as its code point: \u200b, \U000e0001.
      const bool wide = unit.codePoint > 0xFFFF;
      char escaped[10] = {'\\', wide ? 'U' : 'u'};
      const size_t digits = wide ? 8 : 4;
      for (size_t i = 0; i < digits; ++i)
        escaped[2 + i] = hexDigits[(unit.codePoint >> (4 * (digits - 1 - i))) & 0xF];
      os.write(escaped, 2 + digits);
    } else {
      // Each byte of the unit on its own, so that a C1 control U+009B shows
      // as \xc2\x9b, the bytes that carried it.
      for (size_t i = 0; i < unit.length; ++i) {
        auto byte = static_cast<unsigned char>(text[pos + i]);
        char escaped[4] = {'\\', 'x', hexDigits[byte >> 4], hexDigits[byte & 0xF]};
        os.write(escaped, sizeof(escaped));
      }
    }
    pos += unit.length;
  }
  return pos;
}

} // namespace

void printQuoted(raw_ostream &os, StringRef text) {
  os << '\'';
  if (writeEscapedUnits(os, text, kQuoteLimit) < text.size())
    os << "...";
  os << '\'';
}

void printEscaped(raw_ostream &os, StringRef text) { writeEscapedUnits(os, text, text.size()); }

namespace {

/// Length and first and last byte: names with different fingerprints differ.
uint32_t fingerprint(StringRef name) {
  if (name.empty())
    return 0;
  return static_cast<uint32_t>(name.size()) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(name.front())) << 8 |
         static_cast<unsigned char>(name.back());
}

/// The bit of the fingerprint summary that `fingerprint` sets: the top six
/// bits of a multiplicative hash.
uint64_t summaryBit(uint32_t fingerprint) {
  return uint64_t(1) << ((fingerprint * 0x9E3779B1u) >> 26);
}

} // namespace

size_t SubCommand::indexOf(StringRef name) const {
  const uint32_t wanted = fingerprint(name);
  const size_t count = fingerprints.size();
  if (!(fingerprintSummary & summaryBit(wanted)))
    return count;
  for (size_t i = 0; i != count; ++i)
    if (fingerprints[i] == wanted && registered[i]->ArgStr == name)
      return i;
  return count;
}

void SubCommand::registerOption(Option &option) {
  const uint32_t added = fingerprint(option.ArgStr);
  const uint64_t bit = summaryBit(added);
  // With its summary bit clear, the name is certainly not taken yet.
  if ((fingerprintSummary & bit) && indexOf(option.ArgStr) != registered.size())
    return;
  registered.push_back(&option);
  fingerprints.push_back(added);
  fingerprintSummary |= bit;
}

Option *SubCommand::findOption(StringRef name) const {
  size_t index = indexOf(name);
  return index == registered.size() ? nullptr : registered[index];
}

void SubCommand::beginDiagnostics(raw_ostream &stream, StringRef text) {
  diagnosticStream = &stream;
  diagnosticText = text;
  diagnosticOffset = 0;
}

void SubCommand::beginDiagnostics(TextError &firstError, StringRef text) {
  diagnosticSink = &firstError;
  sinkHoldsError = false;
  diagnosticText = text;
  diagnosticOffset = 0;
}

void SubCommand::endDiagnostics() {
  diagnosticStream = nullptr;
  diagnosticSink = nullptr;
  sinkHoldsError = false;
  diagnosticText = StringRef();
  diagnosticOffset = 0;
}

bool SubCommand::reportError(const Twine &message, StringRef at) const {
  if (!diagnosticStream && (!diagnosticSink || sinkHoldsError))
    return true;
  size_t offset = diagnosticOffset;
  const char *textBegin = diagnosticText.data();
  if (at.data() && textBegin && at.data() >= textBegin &&
      at.data() <= textBegin + diagnosticText.size())
    offset = static_cast<size_t>(at.data() - textBegin);
  if (diagnosticSink) {
    diagnosticSink->offset = offset;
    diagnosticSink->message = message.str();
    sinkHoldsError = true;
    return true;
  }
  printErrorAt(*diagnosticStream, diagnosticText, offset, message);
  return true;
}

//===----------------------------------------------------------------------===//
// Option
//===----------------------------------------------------------------------===//

void Option::anchor() {}

bool Option::addOccurrence(unsigned position, StringRef argName, StringRef value, bool multiArg) {
  (void)multiArg;
  if (Occurrences == Optional && NumOccurrences > 0)
    return error(Twine("option '") + ArgStr + "' may be given only once", argName);
  ++NumOccurrences;
  return handleOccurrence(position, argName, value);
}

bool Option::error(const Twine &message, StringRef at) const {
  for (SubCommand *sub : Subs)
    return sub->reportError(message, at);
  return true;
}

void GenericOptionValue::anchor() {}

//===----------------------------------------------------------------------===//
// Parsers
//===----------------------------------------------------------------------===//

void basic_parser_impl::anchor() {}

size_t basic_parser_impl::getOptionWidth(const Option &option) const {
  StringRef valueName = getValueName();
  return 2 + option.ArgStr.size() + (valueName.empty() ? 0 : valueName.size() + 3);
}

void basic_parser_impl::printOptionInfo(const Option &option, size_t globalWidth) const {
  raw_ostream &os = outs();
  StringRef valueName = getValueName();
  os << "  " << option.ArgStr;
  if (!valueName.empty())
    os << "=<" << valueName << '>';
  size_t width = getOptionWidth(option);
  os.indent(globalWidth > width ? globalWidth - width : 0);
  os << "  - " << option.HelpStr << '\n';
}

void basic_parser_impl::printOptionDiffLine(const Option &option, StringRef value,
                                            StringRef defaultValue, bool hasDefault,
                                            size_t globalWidth) const {
  raw_ostream &os = outs();
  os << "  " << option.ArgStr << " = " << value;
  size_t width = 2 + option.ArgStr.size() + 3 + value.size();
  os.indent(globalWidth > width ? globalWidth - width : 0);
  os << "  (default: ";
  if (hasDefault)
    os << defaultValue;
  else
    os << "none";
  os << ")\n";
}

bool basic_parser_impl::reportInvalidValue(const Option &option, StringRef argName, StringRef text,
                                           StringRef problem) const {
  std::string message;
  raw_string_ostream os(message);
  os << "invalid value ";
  printQuoted(os, text);
  os << " for option '" << (argName.empty() ? option.ArgStr : argName) << "': " << problem;
  return option.error(message, text);
}

} // namespace cl
} // namespace quor

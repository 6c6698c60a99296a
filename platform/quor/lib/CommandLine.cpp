//===- CommandLine.cpp - Options, parsers and their error reports ---------===//
#include "quor/CommandLine.h"

#include "quor/raw_ostream.h"

#include <algorithm>
#include <limits>

namespace quor {
namespace cl {

//===----------------------------------------------------------------------===//
// Error reports
//===----------------------------------------------------------------------===//

namespace {

/// Longest stretch of the text shown under a message; longer texts are shown
/// as a window around the marked column.
constexpr size_t kEchoWidth = 80;
/// Longest text quoted in full inside a message.
constexpr size_t kQuoteLimit = 64;

bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

/// Writes the text line and a caret under byte `offset`. Control bytes show
/// as spaces so that the caret stays in its column.
void printEchoAndCaret(raw_ostream &os, StringRef text, size_t offset) {
  offset = std::min(offset, text.size());
  size_t first = 0;
  size_t last = text.size();
  if (text.size() > kEchoWidth) {
    first = offset > kEchoWidth / 2 ? offset - kEchoWidth / 2 : 0;
    last = std::min(text.size(), first + kEchoWidth);
  }
  StringRef prefix = first > 0 ? "..." : "";
  os << "  " << prefix;
  size_t caretColumn = prefix.size();
  for (size_t i = first; i < last; ++i) {
    char c = text[i];
    bool control = static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    os << (control ? ' ' : c);
    if (i < offset && !isUtf8Continuation(c))
      ++caretColumn;
  }
  if (last < text.size())
    os << "...";
  os << '\n';
  os << "  ";
  os.indent(caretColumn);
  os << "^\n";
}

} // namespace

void printErrorAt(raw_ostream &os, StringRef text, size_t offset, const Twine &message) {
  os << "error: ";
  message.print(os);
  os << '\n';
  printEchoAndCaret(os, text, offset);
  os.flush();
}

void printQuoted(raw_ostream &os, StringRef text) {
  static constexpr char hexDigits[] = "0123456789abcdef";
  bool cut = text.size() > kQuoteLimit;
  StringRef shown = cut ? text.take_front(kQuoteLimit) : text;
  os << '\'';
  for (char c : shown) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char escaped[4] = {'\\', 'x', hexDigits[byte >> 4], hexDigits[byte & 0xF]};
      os.write(escaped, sizeof(escaped));
    } else {
      os << c;
    }
  }
  if (cut)
    os << "...";
  os << '\'';
}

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

namespace {

enum class IntegerError { None, Malformed, OutOfRange };

/// Reads [sign] digits or [sign] 0x hex-digits, nothing more; the value must
/// lie in [minimum, maximum].
IntegerError parseInteger(StringRef text, bool allowSign, long long minimum,
                          unsigned long long maximum, long long &signedOut,
                          unsigned long long &unsignedOut) {
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    if (!allowSign)
      return IntegerError::Malformed;
    negative = text.front() == '-';
    text = text.drop_front();
  }
  unsigned base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text = text.drop_front(2);
  }
  if (text.empty())
    return IntegerError::Malformed;
  unsigned long long magnitude = 0;
  bool overflow = false;
  for (char c : text) {
    unsigned digit;
    if (c >= '0' && c <= '9')
      digit = static_cast<unsigned>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = static_cast<unsigned>(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = static_cast<unsigned>(c - 'A' + 10);
    else
      return IntegerError::Malformed;
    if (magnitude > (std::numeric_limits<unsigned long long>::max() - digit) / base)
      overflow = true;
    else
      magnitude = magnitude * base + digit;
  }
  if (overflow)
    return IntegerError::OutOfRange;
  if (negative) {
    // The magnitude of the smallest value is one more than the largest.
    unsigned long long limit = static_cast<unsigned long long>(-(minimum + 1)) + 1;
    if (minimum >= 0 ? magnitude != 0 : magnitude > limit)
      return IntegerError::OutOfRange;
    signedOut = magnitude == 0 ? 0 : -static_cast<long long>(magnitude - 1) - 1;
    unsignedOut = 0;
    return IntegerError::None;
  }
  if (magnitude > maximum)
    return IntegerError::OutOfRange;
  signedOut = static_cast<long long>(magnitude);
  unsignedOut = magnitude;
  return IntegerError::None;
}

bool reportBadValue(const Option &option, StringRef argName, StringRef text, StringRef expected) {
  std::string message;
  raw_string_ostream os(message);
  os << "invalid value ";
  printQuoted(os, text);
  os << " for option '" << (argName.empty() ? option.ArgStr : argName) << "': " << expected;
  return option.error(message, text);
}

template <typename IntType>
bool parseIntegerOption(const Option &option, StringRef argName, StringRef text, IntType &out,
                        StringRef expected, StringRef range) {
  long long signedValue = 0;
  unsigned long long unsignedValue = 0;
  constexpr bool isSigned = std::numeric_limits<IntType>::is_signed;
  IntegerError result =
      parseInteger(text, isSigned, static_cast<long long>(std::numeric_limits<IntType>::min()),
                   static_cast<unsigned long long>(std::numeric_limits<IntType>::max()),
                   signedValue, unsignedValue);
  if (result == IntegerError::Malformed)
    return reportBadValue(option, argName, text, expected);
  if (result == IntegerError::OutOfRange)
    return reportBadValue(option, argName, text, range);
  if constexpr (isSigned)
    out = static_cast<IntType>(signedValue);
  else
    out = static_cast<IntType>(unsignedValue);
  return false;
}

std::string integerText(long long value) {
  std::string text;
  raw_string_ostream(text) << value;
  return text;
}

std::string unsignedText(unsigned long long value) {
  std::string text;
  raw_string_ostream(text) << value;
  return text;
}

} // namespace

bool parser<bool>::parse(const Option &option, StringRef argName, StringRef text, bool &out) const {
  if (text.data() == nullptr) {
    out = true;
    return false;
  }
  if (text == "true" || text == "True" || text == "TRUE" || text == "1") {
    out = true;
    return false;
  }
  if (text == "false" || text == "False" || text == "FALSE" || text == "0") {
    out = false;
    return false;
  }
  return reportBadValue(option, argName, text, "expected a boolean (true, false, 1 or 0)");
}

void parser<bool>::printOptionDiff(const Option &option, bool value, const OptVal &defaultValue,
                                   size_t globalWidth) const {
  printOptionDiffLine(option, value ? "true" : "false", defaultValue.value ? "true" : "false",
                      defaultValue.valid, globalWidth);
}

void parser<bool>::anchor() {}

bool parser<int>::parse(const Option &option, StringRef argName, StringRef text, int &out) const {
  return parseIntegerOption(option, argName, text, out, "expected an integer",
                            "out of range for int (-2147483648 to 2147483647)");
}

void parser<int>::printOptionDiff(const Option &option, int value, const OptVal &defaultValue,
                                  size_t globalWidth) const {
  printOptionDiffLine(option, integerText(value), integerText(defaultValue.value),
                      defaultValue.valid, globalWidth);
}

void parser<int>::anchor() {}

bool parser<unsigned>::parse(const Option &option, StringRef argName, StringRef text,
                             unsigned &out) const {
  return parseIntegerOption(option, argName, text, out, "expected an unsigned integer (no sign)",
                            "out of range for unsigned (0 to 4294967295)");
}

void parser<unsigned>::printOptionDiff(const Option &option, unsigned value,
                                       const OptVal &defaultValue, size_t globalWidth) const {
  printOptionDiffLine(option, unsignedText(value), unsignedText(defaultValue.value),
                      defaultValue.valid, globalWidth);
}

void parser<unsigned>::anchor() {}

bool parser<long>::parse(const Option &option, StringRef argName, StringRef text, long &out) const {
  return parseIntegerOption(option, argName, text, out, "expected an integer",
                            "out of range for long (-9223372036854775808 to 9223372036854775807)");
}

void parser<long>::printOptionDiff(const Option &option, long value, const OptVal &defaultValue,
                                   size_t globalWidth) const {
  printOptionDiffLine(option, integerText(value), integerText(defaultValue.value),
                      defaultValue.valid, globalWidth);
}

void parser<long>::anchor() {}

bool parser<std::string>::parse(const Option &, StringRef, StringRef text, std::string &out) const {
  out.assign(text.data() ? text.data() : "", text.size());
  return false;
}

void parser<std::string>::printOptionDiff(const Option &option, StringRef value,
                                          const OptVal &defaultValue, size_t globalWidth) const {
  printOptionDiffLine(option, value, defaultValue.value, defaultValue.valid, globalWidth);
}

void parser<std::string>::anchor() {}

} // namespace cl
} // namespace quor

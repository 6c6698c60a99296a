//===- OptionValueTypes.cpp - Parsing and probing each option value type --===//
#include "quor/OptionValueTypes.h"

#include <charconv>
#include <system_error>

namespace quor {
namespace cl {

namespace {

// Reads option text as bool, int, unsigned or long, and makes sample values for string and
// string-list options. Each parse function returns true on failure, with the message in problem
// and out left untouched, and false on success. The integer types share parseIntegerText, which
// turns the outcome of parseInteger into the wording for that type.
enum class IntegerError { None, Malformed, OutOfRange };

/// Reads [sign] digits or [sign] 0x hex-digits, nothing more, into an
/// IntType; a sign only when IntType is signed.
template <typename IntType> IntegerError parseInteger(StringRef text, IntType &out) {
  using Limits = std::numeric_limits<IntType>;
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    if (!Limits::is_signed)
      return IntegerError::Malformed;
    negative = text.front() == '-';
    text = text.drop_front();
  }
  int base = 10;
  // At least one character must follow the prefix. A bare "0x" is read as decimal, stops at the x
  // and is malformed.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text = text.drop_front(2);
  }
  if (text.empty())
    return IntegerError::Malformed;
  // The sign is taken off above: from_chars on an unsigned magnitude refuses
  // a second one, and '+' it never takes.
  unsigned long long magnitude = 0;
  const char *end = text.data() + text.size();
  const std::from_chars_result read = std::from_chars(text.data(), end, magnitude, base);
  // This test comes before the range test because from_chars consumes all the digits even on
  // overflow. An overlong number followed by a stray letter is therefore malformed, not out of
  // range.
  if (read.ptr != end || read.ec == std::errc::invalid_argument)
    return IntegerError::Malformed;
  if (read.ec == std::errc::result_out_of_range)
    return IntegerError::OutOfRange;
  const auto largest = static_cast<unsigned long long>(Limits::max());
  if constexpr (Limits::is_signed) {
    if (negative) {
      // The magnitude of the smallest value is one more than the largest.
      if (magnitude > largest + 1)
        return IntegerError::OutOfRange;
      // Negating magnitude - 1 keeps every step within the signed type. For int, 2147483648
      // becomes 2147483647, then -2147483647, then -2147483648. Zero is handled apart because
      // magnitude - 1 would wrap.
      out = magnitude == 0 ? IntType(0)
                           : static_cast<IntType>(-static_cast<IntType>(magnitude - 1) - 1);
      return IntegerError::None;
    }
  }
  if (magnitude > largest)
    return IntegerError::OutOfRange;
  out = static_cast<IntType>(magnitude);
  return IntegerError::None;
}

template <typename IntType>
bool parseIntegerText(StringRef text, IntType &out, StringRef &problem, StringRef malformed,
                      StringRef outOfRange) {
  IntType value{};
  switch (parseInteger(text, value)) {
  case IntegerError::None:
    out = value;
    return false;
  case IntegerError::Malformed:
    problem = malformed;
    return true;
  case IntegerError::OutOfRange:
    break;
  }
  problem = outOfRange;
  return true;
}

} // namespace

bool OptionValueType<bool>::parse(StringRef text, bool &out, StringRef &problem) {
  // Text with a null data pointer counts as true, while empty text with a non-null pointer matches
  // nothing and is refused.
  if (text.data() == nullptr || text == "true" || text == "True" || text == "TRUE" || text == "1") {
    out = true;
    return false;
  }
  if (text == "false" || text == "False" || text == "FALSE" || text == "0") {
    out = false;
    return false;
  }
  problem = "expected a boolean (true, false, 1 or 0)";
  return true;
}

bool OptionValueType<int>::parse(StringRef text, int &out, StringRef &problem) {
  return parseIntegerText(text, out, problem, malformed, outOfRange);
}

bool OptionValueType<unsigned>::parse(StringRef text, unsigned &out, StringRef &problem) {
  return parseIntegerText(text, out, problem, malformed, outOfRange);
}

bool OptionValueType<long>::parse(StringRef text, long &out, StringRef &problem) {
  return parseIntegerText(text, out, problem, malformed, outOfRange);
}

// Both results differ from current and from each other: "a" gives "a-probe1" and "a-probe2".
std::vector<std::string> OptionValueType<std::string>::probes(const std::string &current) {
  const std::string stem = current.empty() ? "probe" : current + "-probe";
  return {stem + "1", stem + "2"};
}

std::vector<std::vector<std::string>>
OptionValueType<std::vector<std::string>>::probes(const std::vector<std::string> &current) {
  std::vector<std::vector<std::string>> values;
  values.emplace_back();
  values.push_back({"probe1", "probe2"});
  if (!current.empty()) {
    // Room for the probe at once: growing would hold a long list twice over.
    std::vector<std::string> extended;
    extended.reserve(current.size() + 1);
    extended.assign(current.begin(), current.end());
    extended.push_back("probe");
    values.push_back(std::move(extended));
  }
  return values;
}

} // namespace cl
} // namespace quor

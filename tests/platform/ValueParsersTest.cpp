//===- ValueParsersTest.cpp - Text to bool and integers -------------------===//
//
// The parsers accept exactly the documented forms, leave the output alone on
// failure and report one message naming the option and the reason.
//
//===----------------------------------------------------------------------===//
#include "quor/CommandLine.h"
#include "quor/raw_ostream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using quor::StringRef;

/// Parses `text` with the parser of T for an option named "n" whose owner is
/// reading `text`, so that errors land in `messages`.
template <typename T> bool parseAs(StringRef text, T &out, std::string &messages) {
  // Both objects last for this call only, so each parse starts with a fresh owner and option. The
  // owner is declared first because the option is attached to it and is destroyed before it.
  quor::cl::SubCommand owner;
  quor::cl::opt<T> option("n", quor::cl::sub(owner));
  quor::raw_string_ostream os(messages);
  // The parser receives no stream; its errors go to the one the owner holds between begin and end.
  // The text passed here is what the report echoes above the caret.
  owner.beginDiagnostics(os, text);
  // Follows the convention that true means failure, which parseAs passes on unchanged.
  bool failed = option.valueParser.parse(option, "n", text, out);
  owner.endDiagnostics();
  return failed;
}

// Malformed and OutOfRange are both refusals, but each must give its own reason in the message.
enum class Outcome { Value, Malformed, OutOfRange };

struct IntegerCase {
  const char *text;
  Outcome outcome;
  // Wide enough for the limits of int, unsigned and long as tested here; the check casts it to T.
  // Rows that are refused carry a 0 that is never compared.
  long long value; // when outcome is Value
};

/// Runs the table through the parser of T: accepted texts give their value
/// and no message; refused ones keep the output and give exactly one message.
template <typename T>
void checkIntegerTable(const std::vector<IntegerCase> &table, const std::string &malformedReason,
                       const std::string &rangeReason) {
  for (const IntegerCase &c : table) {
    SCOPED_TRACE(std::string("text '") + c.text + "'");
    // No accepted row in the tables has the value 77, so an output the parser forgot to write
    // cannot match by chance.
    const T untouched = static_cast<T>(77);
    T out = untouched;
    std::string messages;
    bool failed = parseAs<T>(c.text, out, messages);
    if (c.outcome == Outcome::Value) {
      EXPECT_FALSE(failed);
      EXPECT_EQ(out, static_cast<T>(c.value));
      EXPECT_EQ(messages, "");
      continue;
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(out, untouched);
    const std::string &reason = c.outcome == Outcome::Malformed ? malformedReason : rangeReason;
    // Comparing the whole string also rules out a second message. The caret is in the first column
    // because the value is the entire text being read; for an empty text the echoed line is just
    // the two-space indent.
    EXPECT_EQ(messages, std::string("error: invalid value '") + c.text +
                            "' for option 'n': " + reason + "\n  " + c.text + "\n  ^\n");
  }
}

/// Refused by every integer parser: the forms are the same for all widths.
const std::vector<IntegerCase> kMalformedForEveryInteger = {
    {"", Outcome::Malformed, 0},
    {" 1", Outcome::Malformed, 0},
    {"1 ", Outcome::Malformed, 0},
    {"12a", Outcome::Malformed, 0},
    {"1.0", Outcome::Malformed, 0},
    {"0x", Outcome::Malformed, 0},
    {"0xg", Outcome::Malformed, 0},
    {"0b1", Outcome::Malformed, 0},
    {"x1", Outcome::Malformed, 0},
    {"--1", Outcome::Malformed, 0},
    {"1e3", Outcome::Malformed, 0},
    {"0x1.", Outcome::Malformed, 0},
    // A sign only before the digits or the 0x, and only one.
    {"0x-1", Outcome::Malformed, 0},
    {"0x+1", Outcome::Malformed, 0},
    {"+-1", Outcome::Malformed, 0},
    {"-+1", Outcome::Malformed, 0},
    {"0x 1", Outcome::Malformed, 0},
    {"1_0", Outcome::Malformed, 0},
    {"00x1", Outcome::Malformed, 0},
    {"0x0x1", Outcome::Malformed, 0},
    // Too many digits and a stray character: the character is the fault.
    {"99999999999999999999999x", Outcome::Malformed, 0},
};

// Works on its own copy of the table, so the shared rows are appended without changing them and
// run again for each integer type.
std::vector<IntegerCase> withMalformed(std::vector<IntegerCase> table) {
  table.insert(table.end(), kMalformedForEveryInteger.begin(), kMalformedForEveryInteger.end());
  return table;
}

TEST(IntegerParsing, IntAcceptsItsWholeRangeAndRefusesOnePastEachEnd) {
  // Hexadecimal is read as a magnitude with an optional sign, not as a bit pattern: 0x80000000 is
  // 2147483648 and out of range, while -0x80000000 is exactly the minimum. Digits beyond even 64
  // bits are still out of range, not malformed.
  checkIntegerTable<int>(withMalformed({
                             {"0", Outcome::Value, 0},
                             {"-0", Outcome::Value, 0},
                             {"+7", Outcome::Value, 7},
                             {"-5", Outcome::Value, -5},
                             {"007", Outcome::Value, 7},
                             {"2147483647", Outcome::Value, 2147483647},
                             {"-2147483648", Outcome::Value, -2147483647LL - 1},
                             {"2147483648", Outcome::OutOfRange, 0},
                             {"-2147483649", Outcome::OutOfRange, 0},
                             {"0x7fffffff", Outcome::Value, 2147483647},
                             {"0X1F", Outcome::Value, 31},
                             {"0xAbC", Outcome::Value, 0xabc},
                             {"-0x80000000", Outcome::Value, -2147483647LL - 1},
                             {"0x80000000", Outcome::OutOfRange, 0},
                             {"99999999999999999999999", Outcome::OutOfRange, 0},
                             {"-", Outcome::Malformed, 0},
                             {"+", Outcome::Malformed, 0},
                             {"+0x10", Outcome::Value, 16},
                             {"-0x0", Outcome::Value, 0},
                         }),
                         "expected an integer", "out of range for int (-2147483648 to 2147483647)");
}

TEST(IntegerParsing, UnsignedRefusesAnySign) {
  // A sign is a fault of form here, so +1 and -0 are malformed although their values would fit,
  // and -1 is not reported as out of range. The limits are tested in both bases: 0xffffffff is the
  // maximum and 0x100000000 is one past it.
  checkIntegerTable<unsigned>(withMalformed({
                                  {"0", Outcome::Value, 0},
                                  {"4294967295", Outcome::Value, 4294967295LL},
                                  {"4294967296", Outcome::OutOfRange, 0},
                                  {"0xffffffff", Outcome::Value, 4294967295LL},
                                  {"0x100000000", Outcome::OutOfRange, 0},
                                  {"+1", Outcome::Malformed, 0},
                                  {"-1", Outcome::Malformed, 0},
                                  {"-0", Outcome::Malformed, 0},
                              }),
                              "expected an unsigned integer (no sign)",
                              "out of range for unsigned (0 to 4294967295)");
}

TEST(IntegerParsing, LongAcceptsTheFull64BitRange) {
  // These rows need a 64-bit long. The minimum is written as -max - 1 because 9223372036854775808
  // does not fit in a long long literal. 18446744073709551615 still fits in an unsigned 64-bit
  // accumulator and the next number does not, yet both must be out of range; likewise
  // 0xffffffffffffffff must not wrap to -1.
  checkIntegerTable<long>(withMalformed({
                              {"9223372036854775807", Outcome::Value, 9223372036854775807LL},
                              {"-9223372036854775808", Outcome::Value, -9223372036854775807LL - 1},
                              {"9223372036854775808", Outcome::OutOfRange, 0},
                              {"-9223372036854775809", Outcome::OutOfRange, 0},
                              {"18446744073709551615", Outcome::OutOfRange, 0},
                              {"18446744073709551616", Outcome::OutOfRange, 0},
                              {"0x7fffffffffffffff", Outcome::Value, 9223372036854775807LL},
                              {"-0x8000000000000000", Outcome::Value, -9223372036854775807LL - 1},
                              {"0x8000000000000000", Outcome::OutOfRange, 0},
                              {"0xffffffffffffffff", Outcome::OutOfRange, 0},
                              {"0x10000000000000000", Outcome::OutOfRange, 0},
                              {"-0", Outcome::Value, 0},
                              {"64", Outcome::Value, 64},
                          }),
                          "expected an integer",
                          "out of range for long (-9223372036854775808 to 9223372036854775807)");
}

TEST(BoolParsing, AcceptsTheWordsAndDigitsOnlyInTheirListedSpellings) {
  struct BoolCase {
    const char *text;
    bool accepted;
    bool value;
  };
  // The spellings are matched whole: tRUE has an unlisted mix of case, 01 shows that digits are
  // not read as a number, "true " that blanks are not trimmed, and falsey and t that neither
  // longer nor shorter words match.
  const BoolCase table[] = {
      {"true", true, true},   {"True", true, true},     {"TRUE", true, true},
      {"1", true, true},      {"false", true, false},   {"False", true, false},
      {"FALSE", true, false}, {"0", true, false},       {"", false, false},
      {"tRUE", false, false}, {"yes", false, false},    {"on", false, false},
      {"2", false, false},    {"01", false, false},     {"true ", false, false},
      {" 0", false, false},   {"falsey", false, false}, {"t", false, false},
  };
  for (const BoolCase &c : table) {
    SCOPED_TRACE(std::string("text '") + c.text + "'");
    // Start from the opposite of the expected value so a stale output shows.
    bool out = !c.value;
    std::string messages;
    bool failed = parseAs<bool>(c.text, out, messages);
    if (c.accepted) {
      EXPECT_FALSE(failed);
      EXPECT_EQ(out, c.value);
      EXPECT_EQ(messages, "");
    } else {
      EXPECT_TRUE(failed);
      // Refused rows have value false, so `out` started as true and must still be true.
      EXPECT_EQ(out, !c.value);
      EXPECT_EQ(messages, std::string("error: invalid value '") + c.text +
                              "' for option 'n': expected a boolean (true, false, 1 or 0)\n  " +
                              c.text + "\n  ^\n");
    }
  }
}

// A default-constructed StringRef stands for an option given without a value, while the table
// above refuses the empty text "". The parser has to keep the two apart. Starting from false shows
// that true was really written.
TEST(BoolParsing, AnAbsentValueMeansTrue) {
  bool out = false;
  std::string messages;
  EXPECT_FALSE(parseAs<bool>(StringRef(), out, messages));
  EXPECT_TRUE(out);
  EXPECT_EQ(messages, "");
}

// The name argument is empty, so the message must fall back to the option's own name. parseAs
// passes "n" for both and could not show which one was used.
TEST(ValueParsing, MessageNamesTheOptionWhenNoArgumentNameIsGiven) {
  quor::cl::SubCommand owner;
  quor::cl::opt<int> option("opt-level", quor::cl::sub(owner));
  std::string messages;
  quor::raw_string_ostream os(messages);
  StringRef text = "x";
  owner.beginDiagnostics(os, text);
  int out = 3;
  EXPECT_TRUE(option.valueParser.parse(option, "", text, out));
  // The stream is still alive when `messages` is compared, so the report must have reached the
  // string by the time the reading ends.
  owner.endDiagnostics();
  EXPECT_EQ(messages, "error: invalid value 'x' for option 'opt-level': expected an integer\n"
                      "  x\n"
                      "  ^\n");
}

// Without beginDiagnostics the owner has no stream to report to. The parser must still return true
// and leave the output alone, and must not fall back to the standard streams.
TEST(ValueParsing, OutsideAReadingAnErrorIsStillAnErrorButWritesNothing) {
  quor::cl::SubCommand owner;
  quor::cl::opt<long> option("width", quor::cl::sub(owner));
  long out = 5;
  // Capturing has to start before the parse, or output written by it would go unnoticed.
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  EXPECT_TRUE(option.valueParser.parse(option, "width", "wide", out));
  // Text still buffered in either stream would escape the capture and make the empty results below
  // meaningless, so both are flushed before the captures are read.
  quor::errs().flush();
  quor::outs().flush();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(out, 5);
}

} // namespace

//===- StreamFormattingTest.cpp - Numbers, quoting and error carets -------===//
#include "quor/CommandLine.h"
#include "quor/raw_ostream.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using quor::StringRef;

template <typename T> std::string printed(const T &value) {
  std::string text;
  quor::raw_string_ostream os(text);
  os << value;
  return text;
}

TEST(StreamFormatting, IntegersPrintInFullDecimalAtEveryWidth) {
  EXPECT_EQ(printed(0), "0");
  EXPECT_EQ(printed(-1), "-1");
  EXPECT_EQ(printed(INT_MIN), "-2147483648");
  EXPECT_EQ(printed(INT_MAX), "2147483647");
  EXPECT_EQ(printed(UINT_MAX), "4294967295");
  EXPECT_EQ(printed(LONG_MIN), "-9223372036854775808");
  EXPECT_EQ(printed(LLONG_MIN), "-9223372036854775808");
  EXPECT_EQ(printed(LLONG_MAX), "9223372036854775807");
  EXPECT_EQ(printed(ULONG_MAX), "18446744073709551615");
  EXPECT_EQ(printed(ULLONG_MAX), "18446744073709551615");
  // Characters are characters, not numbers.
  EXPECT_EQ(printed('7'), "7");
  EXPECT_EQ(printed('A'), "A");
}

TEST(StreamFormatting, IndentWritesExactlyTheCountAskedFor) {
  for (size_t count : {0u, 1u, 31u, 32u, 33u, 100u}) {
    std::string text;
    quor::raw_string_ostream(text).indent(count);
    EXPECT_EQ(text, std::string(count, ' '));
  }
  std::string dashes;
  quor::raw_string_ostream(dashes).indent(3, '-');
  EXPECT_EQ(dashes, "---");
}

TEST(StreamFormatting, WriteKeepsEmbeddedNulBytes) {
  std::string text;
  quor::raw_string_ostream os(text);
  os << StringRef("a\0b", 3);
  EXPECT_EQ(text, std::string("a\0b", 3));
}

std::string quotedForMessage(StringRef text) {
  std::string out;
  quor::raw_string_ostream os(out);
  quor::cl::printQuoted(os, text);
  return out;
}

TEST(QuotedText, EscapesControlBytesAndClipsLongText) {
  const std::string sixtyFour(64, 'x');
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case table[] = {
      {"abc", "'abc'"},
      {"", "''"},
      {"a b", "'a b'"},
      {"it's", "'it's'"},
      {"a\tb", "'a\\x09b'"},
      {"\n", "'\\x0a'"},
      {"\x1f", "'\\x1f'"},
      {"\x7f", "'\\x7f'"},
      {std::string("a\0b", 3), "'a\\x00b'"},
      {"\xc3\xa9", "'\xc3\xa9'"}, // UTF-8 stays as it is
      {sixtyFour, "'" + sixtyFour + "'"},
      {sixtyFour + "y", "'" + sixtyFour + "...'"},
      {"\t" + sixtyFour, "'\\x09" + std::string(63, 'x') + "...'"},
      // A character that does not fit whole is cut off whole.
      {std::string(63, 'x') + "\xc3\xa9", "'" + std::string(63, 'x') + "...'"},
  };
  for (const Case &c : table) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(quotedForMessage(c.text), c.expected);
  }
}

struct UnsafeBytesCase {
  const char *name;
  std::string text;
  std::string expected;
};

class QuotedUnsafeBytes : public testing::TestWithParam<UnsafeBytesCase> {};

// Terminals obey C1 controls (a two-byte U+009B is a CSI) and may resync
// malformed UTF-8 into one; each byte of such a unit is written as \xNN.
TEST_P(QuotedUnsafeBytes, EscapeEveryByteOfC1ControlsAndMalformedUtf8) {
  EXPECT_EQ(quotedForMessage(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Units, QuotedUnsafeBytes,
    testing::Values(
        UnsafeBytesCase{"CsiAsC1Control",
                        "\xc2\x9b"
                        "2J",
                        "'\\xc2\\x9b2J'"},
        UnsafeBytesCase{"FirstC1Control", "a\xc2\x80", "'a\\xc2\\x80'"},
        UnsafeBytesCase{"LastC1Control", "\xc2\x9f", "'\\xc2\\x9f'"},
        UnsafeBytesCase{"NoBreakSpaceAfterC1StaysAsItIs", "\xc2\xa0", "'\xc2\xa0'"},
        UnsafeBytesCase{"FourByteCharacterStaysAsItIs", "\xf0\x9f\x98\x80", "'\xf0\x9f\x98\x80'"},
        UnsafeBytesCase{"StrayContinuationByte",
                        "\x80"
                        "a",
                        "'\\x80a'"},
        UnsafeBytesCase{"ByteThatNeverStartsACharacter", "\xff", "'\\xff'"},
        UnsafeBytesCase{"LeadByteAtTheEnd", "a\xc3", "'a\\xc3'"},
        UnsafeBytesCase{"LeadByteBeforeAPlainByte", "\xc3(", "'\\xc3('"},
        UnsafeBytesCase{"ThreeByteLeadMissingItsLastByte", "\xe2\x82!", "'\\xe2\\x82!'"},
        UnsafeBytesCase{"OverlongSlash", "\xc0\xaf", "'\\xc0\\xaf'"},
        UnsafeBytesCase{"OverlongThreeByteForm", "\xe0\x80\xaf", "'\\xe0\\x80\\xaf'"},
        UnsafeBytesCase{"Surrogate", "\xed\xa0\x80", "'\\xed\\xa0\\x80'"},
        UnsafeBytesCase{"PastTheLastCodePoint", "\xf4\x90\x80\x80", "'\\xf4\\x90\\x80\\x80'"}),
    [](const testing::TestParamInfo<UnsafeBytesCase> &info) { return info.param.name; });

std::string errorAt(StringRef text, size_t offset) {
  std::string out;
  quor::raw_string_ostream os(out);
  quor::cl::printErrorAt(os, text, offset, quor::Twine("bad ") + "thing");
  return out;
}

TEST(ErrorReport, MarksTheColumnUnderTheQuotedText) {
  struct Case {
    std::string text;
    size_t offset;
    std::string echo; // the text line, without its two-space indent
    size_t caretColumn;
  };
  const Case table[] = {
      {"abc def", 0, "abc def", 0},
      {"abc def", 4, "abc def", 4},
      {"abc", 3, "abc", 3},
      {"abc", 99, "abc", 3}, // past the end: at the end
      {"", 0, "", 0},
      {"a\tb\nc", 4, "a b c", 4},         // control bytes show as spaces
      {"\xc3\xa9=x", 3, "\xc3\xa9=x", 2}, // one column per character
      {"\xe2\x82\xac\xe2\x82\xac!", 6, "\xe2\x82\xac\xe2\x82\xac!", 2},
      {"\xc2\x9b=x", 2, " =x", 1},  // a C1 control is one unsafe character
      {"\xff\xfe=x", 2, "  =x", 2}, // each malformed byte is one column
      {"\xe2\x82=x", 2, "  =x", 2}, // so is each byte of a cut-off character
  };
  for (const Case &c : table) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << " in '" << c.text << "'");
    EXPECT_EQ(errorAt(c.text, c.offset),
              "error: bad thing\n  " + c.echo + "\n  " + std::string(c.caretColumn, ' ') + "^\n");
  }
}

TEST(ErrorReport, ShowsAWindowAroundTheColumnOfLongText) {
  std::string text;
  for (int i = 0; i < 200; ++i)
    text += static_cast<char>('a' + i % 26);

  // Near the start: no leading marker, cut after 80 characters.
  EXPECT_EQ(errorAt(text, 10),
            "error: bad thing\n  " + text.substr(0, 80) + "...\n  " + std::string(10, ' ') + "^\n");
  // In the middle: 40 characters before the column, 80 in all.
  EXPECT_EQ(errorAt(text, 150), "error: bad thing\n  ..." + text.substr(110, 80) + "...\n  " +
                                    std::string(3 + 40, ' ') + "^\n");
  // At the end: no trailing marker.
  EXPECT_EQ(errorAt(text, 200), "error: bad thing\n  ..." + text.substr(160) + "\n  " +
                                    std::string(3 + 40, ' ') + "^\n");
}

TEST(ErrorReport, CutsItsWindowBetweenCharactersAndCountsColumnsInCharacters) {
  const std::string e = "\xc3\xa9";
  std::string text;
  for (int i = 0; i < 200; ++i)
    text += i % 2 ? e : "a";
  auto characters = [&](size_t first, size_t count) {
    std::string slice;
    for (size_t i = first; i < first + count; ++i)
      slice += i % 2 ? e : "a";
    return slice;
  };
  // Character 150 starts at byte 225: 75 one-byte and 75 two-byte
  // characters before it. The window holds 40 characters before it, 80 in all.
  EXPECT_EQ(errorAt(text, 225), "error: bad thing\n  ..." + characters(110, 80) + "...\n  " +
                                    std::string(3 + 40, ' ') + "^\n");
  // Near the start: the first 80 characters.
  EXPECT_EQ(errorAt(text, 15),
            "error: bad thing\n  " + characters(0, 80) + "...\n  " + std::string(10, ' ') + "^\n");
}

TEST(ErrorReport, ReachesItsStreamInOneWrite) {
  struct CountingStream final : quor::raw_ostream {
    std::vector<std::string> writes;
    void writeImpl(const char *data, size_t size) override { writes.emplace_back(data, size); }
  };
  CountingStream stream;
  quor::cl::printErrorAt(stream, "abc def", 4, quor::Twine("bad ") + "thing");
  ASSERT_EQ(stream.writes.size(), 1u);
  EXPECT_EQ(stream.writes[0], "error: bad thing\n  abc def\n      ^\n");
}

} // namespace

// The text reports of diff and explain are for people: whatever bytes the
// input holds, they write no control byte but newline and tab, no DEL, no
// C1 control and only well-formed UTF-8. Input bytes show escaped (\xNN), as
// in the reports on standard error. (No argument or input file can hold a
// NUL byte; reading refuses it before any command runs.)
#include "ToolRun.h"

#include "TestNames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tool_tests::Captured;
using tool_tests::OutputFormat;

constexpr const char *kNvvm = "gpu-lower-to-nvvm-pipeline";

/// The first byte of `text` that breaks the rule, or none.
std::optional<size_t> firstUnshowableByte(const std::string &text) {
  for (size_t pos = 0; pos < text.size();) {
    auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
      if ((lead < 0x20 && lead != '\n' && lead != '\t') || lead == 0x7F)
        return pos;
      ++pos;
      continue;
    }
    size_t length = (lead & 0xE0) == 0xC0   ? 2
                    : (lead & 0xF0) == 0xE0 ? 3
                    : (lead & 0xF8) == 0xF0 ? 4
                                            : 0;
    if (length == 0 || pos + length > text.size())
      return pos;
    std::uint32_t codePoint = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
      auto next = static_cast<unsigned char>(text[pos + i]);
      if ((next & 0xC0) != 0x80)
        return pos;
      codePoint = codePoint << 6 | (next & 0x3F);
    }
    const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < smallest[length] || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint <= 0x9F)
      return pos;
    pos += length;
  }
  return std::nullopt;
}

struct HostileBytes {
  const char *name;
  /// Bytes given as a string value, `cubin-chip={BYTES}`.
  std::string bytes;
  /// The value as the reports show it: escaped, and braced where the
  /// record prints it braced.
  std::string shown;
  /// The bytes can stand in an operation name (they hold no white space).
  bool inName;

  friend void PrintTo(const HostileBytes &c, std::ostream *os) { *os << c.name; }
};

class ReportBytesTest : public tool_tests::RegisteredPipelinesTest,
                        public testing::WithParamInterface<HostileBytes> {};

void expectShowable(const Captured &run, const std::string &what) {
  std::optional<size_t> at = firstUnshowableByte(run.out);
  EXPECT_FALSE(at) << what << ": byte " << *at << " of\n" << run.out;
}

void expectLine(const Captured &run, const std::string &line, const std::string &what) {
  EXPECT_NE(run.out.find(line + "\n"), std::string::npos) << what << ": no line\n"
                                                          << line << "\nin\n"
                                                          << run.out;
}

TEST_P(ReportBytesTest, DiffAndExplainShowInputBytesEscaped) {
  const HostileBytes &c = GetParam();
  const std::string hostile = std::string(kNvvm) + "{cubin-chip={" + c.bytes + "}}";
  const std::string attach = "gpu-nvvm-attach-target{target-chip={" + c.bytes + "}}";

  // Headers of both sides, a changed field's value.
  for (const auto &[a, b] :
       {std::pair<std::string, std::string>{kNvvm, hostile}, {hostile, kNvvm}}) {
    Captured run = tool_tests::diff(a, b, OutputFormat::Text, tool_tests::Notes::Quiet);
    ASSERT_EQ(run.status, 1) << run.err;
    expectShowable(run, "diff of the chip");
  }
  Captured changed = tool_tests::diff(kNvvm, hostile, OutputFormat::Text, tool_tests::Notes::Quiet);
  expectLine(changed, "     target-chip: sm_75 -> " + c.shown, "changed field");

  // A step only one side runs, with its fields.
  for (const auto &[a, b] :
       {std::pair<std::string, std::string>{"cse", "cse," + attach}, {"cse," + attach, "cse"}}) {
    Captured run = tool_tests::diff(a, b, OutputFormat::Text, tool_tests::Notes::Quiet);
    ASSERT_EQ(run.status, 1) << run.err;
    expectShowable(run, "diff of a step");
    EXPECT_NE(run.out.find("target-chip=" + c.shown + " "), std::string::npos) << run.out;
  }

  // The anchor path of a step.
  if (c.inName) {
    Captured run = tool_tests::diff("cse", "builtin.module(g" + c.bytes + "(cse))",
                                    OutputFormat::Text, tool_tests::Notes::Quiet);
    ASSERT_EQ(run.status, 1) << run.err;
    expectShowable(run, "diff of an anchor");
    expectLine(run, "+  B1  builtin.module/g" + c.shown + "  cse", "anchor path");
  }

  // explain's value, the values tried and the field reached.
  Captured explained =
      tool_tests::explain(hostile, "cubin-chip", OutputFormat::Text, tool_tests::Notes::Quiet);
  ASSERT_EQ(explained.status, 0) << explained.err;
  expectShowable(explained, "explain");
  expectLine(explained, std::string("cubin-chip of ") + kNvvm + " (string): " + c.shown,
             "explained value");
  EXPECT_NE(explained.out.find("target-chip: " + c.shown + " (cubin-chip="), std::string::npos)
      << explained.out;

  // A list option's elements.
  Captured list = tool_tests::explain(
      "gpu-lower-to-xevm-pipeline{math-extend-extra-types={{" + c.bytes + "},z}}",
      "math-extend-extra-types", OutputFormat::Text, tool_tests::Notes::Quiet);
  ASSERT_EQ(list.status, 0) << list.err;
  expectShowable(list, "explain of a list");
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReportBytesTest,
    testing::Values(
        HostileBytes{"TitleSequence", "\x1b]0;pwned\x07", "\\x1b]0;pwned\\x07", true},
        HostileBytes{"ClearScreen", "\x1b[2J", "\\x1b[2J", true},
        HostileBytes{"Bell", "a\x07", "a\\x07", true},
        HostileBytes{"Delete", "a\x7f", "a\\x7f", true},
        HostileBytes{"Backspaces", "sm_90\x08\x08\x08\x08\x08", "sm_90\\x08\\x08\\x08\\x08\\x08",
                     true},
        HostileBytes{"C1AsUtf8", "\xc2\x80\xc2\x9b\xc2\x9f", "\\xc2\\x80\\xc2\\x9b\\xc2\\x9f",
                     true},
        HostileBytes{"C1AsRawBytes", "\x80\x9b\x9f", "\\x80\\x9b\\x9f", true},
        HostileBytes{"NotUtf8", "\xff\xfe", "\\xff\\xfe", true},
        HostileBytes{"OverlongForms", "\xc0\xaf\xe0\x80\xaf", "\\xc0\\xaf\\xe0\\x80\\xaf", true},
        HostileBytes{"Surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80", true},
        HostileBytes{"BeyondTheLastCodePoint", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80", true},
        HostileBytes{"LoneContinuation", "a\x80z", "a\\x80z", true},
        HostileBytes{"CutShort", "\xe2\x82", "\\xe2\\x82", true},
        HostileBytes{"CarriageReturn", "a\rb", "{a\\x0db}", false},
        HostileBytes{"LineEnd", "a\nb", "{a\\x0ab}", false},
        HostileBytes{"Tab", "a\tb", "{a\\x09b}", false},
        HostileBytes{"WellFormedCharacters", "\xc3\xa9\xe2\x82\xac", "\xc3\xa9\xe2\x82\xac", true}),
    vgp_catalogue::CaseName());

// A long header is cut between characters, a stray byte being one of its
// own, and shows what it keeps escaped.
TEST_F(ReportBytesTest, LongHeadersAreCutBetweenCharacters) {
  // The header keeps 72 bytes of the text; the tail starts at byte 71.
  const std::string kept = std::string(kNvvm) + "{cubin-chip=" + std::string(33, 'x');
  const std::pair<std::string, std::string> tails[] = {
      {"\xc2\x9b\xc2\x9b", kept + "..."},
      {"\xe2\x82\xac\xe2\x82\xac", kept + "..."},
      {"\x80\x80\x80\x80", kept + "\\x80..."},
  };
  for (const auto &[tail, label] : tails) {
    Captured run =
        tool_tests::diff(kNvvm, kept + tail + "}", OutputFormat::Text, tool_tests::Notes::Quiet);
    ASSERT_EQ(run.status, 1) << run.err;
    expectShowable(run, "long header");
    expectLine(run, "+++ B: " + label + " (23 steps)", "header");
  }
}

} // namespace

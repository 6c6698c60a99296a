// Messages about the command line: arguments that could act on a terminal
// reach standard error only quoted.
#include "TerminalSafeText.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Feeds the command line arguments full of control bytes and checks that the resulting usage
// errors show them only in escaped, quoted form. A second table pins down which bytes count as
// terminal controls, using the same predicate that the first test applies to standard error. The
// last test calls the quoting function directly, for a message whose control bytes come from no
// listed argument.
struct HostileArgumentsCase {
  const char *name;
  std::vector<std::string> arguments;
  /// The argument's quoted form, as the message must show it.
  const char *quoted;

  friend void PrintTo(const HostileArgumentsCase &c, std::ostream *os) { *os << c.name; }
};

class HostileArguments : public tool_tests::RegisteredPipelinesTest,
                         public testing::WithParamInterface<HostileArgumentsCase> {};

TEST_P(HostileArguments, AreQuotedInUsageErrors) {
  const HostileArgumentsCase &c = GetParam();
  tool_tests::Captured run = tool_tests::runCommandLine(c.arguments);
  EXPECT_EQ(run.status, tool_tests::status(vgp::tool::Outcome::UsageError));
  EXPECT_EQ(run.out, "");
  // Absence of controls alone would also hold if the argument were dropped, so the next check
  // requires its quoted form to be present.
  EXPECT_FALSE(vgp::tool::holdsTerminalControls(run.err)) << run.err;
  EXPECT_NE(run.err.find(c.quoted), std::string::npos) << run.err;
}

// What gets quoted depends on the mistake: for a bad format only the value after '=', for an
// unknown flag the whole flag. The first case gives just the start of the quoted text, without a
// closing quote, because the argument goes on after the bell.
INSTANTIATE_TEST_SUITE_P(
    Table, HostileArguments,
    testing::Values(
        HostileArgumentsCase{"UnknownCommand", {"\x1b]0;pwned\a\x1b[2J"}, "'\\x1b]0;pwned\\x07"},
        HostileArgumentsCase{"FormatValue",
                             {"build", "--format=\x1b[2J", "gpu-lower-to-nvvm-pipeline"},
                             "'\\x1b[2J'"},
        HostileArgumentsCase{
            "UnknownFlag", {"build", "--\x1b[2J", "gpu-lower-to-nvvm-pipeline"}, "'--\\x1b[2J'"},
        HostileArgumentsCase{"ExtraArgument", {"list", "\x1b[31mred"}, "'\\x1b[31mred'"}),
    [](const testing::TestParamInfo<HostileArgumentsCase> &info) {
      // gtest allows only letters, digits and underscores in these names, so the raw arguments
      // could not serve.
      return std::string(info.param.name);
    });

struct ControlsCase {
  const char *name;
  std::string text;
  bool holdsControls;

  friend void PrintTo(const ControlsCase &c, std::ostream *os) { *os << c.name; }
};

class TerminalControls : public testing::TestWithParam<ControlsCase> {};

TEST_P(TerminalControls, AreC0DelC1AndInvalidUtf8) {
  const ControlsCase &c = GetParam();
  EXPECT_EQ(vgp::tool::holdsTerminalControls(c.text), c.holdsControls);
}

// Newline is accepted but tab is not. CutSequence ends after the first two bytes of a three-byte
// character that Utf8Letters holds whole. C1Csi splits its literal because a hex escape takes in
// as many digits as follow, and would swallow the "2".
INSTANTIATE_TEST_SUITE_P(
    Table, TerminalControls,
    testing::Values(ControlsCase{"PlainWithNewline", "error: x\nRun with --help\n", false},
                    ControlsCase{"Utf8Letters", "gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x98\x80",
                                 false},
                    ControlsCase{"Escape", "a\x1b[2J", true}, ControlsCase{"Tab", "a\tb", true},
                    ControlsCase{"Delete", "a\x7f", true},
                    ControlsCase{"C1Csi",
                                 "a\xc2\x9b"
                                 "2J",
                                 true},
                    ControlsCase{"LoneContinuation", "a\x80", true},
                    ControlsCase{"CutSequence", "a\xe2\x82", true},
                    ControlsCase{"Overlong", "\xc0\xaf", true},
                    ControlsCase{"Surrogate", "\xed\xa0\x80", true},
                    ControlsCase{"BeyondUnicode", "\xf4\x90\x80\x80", true}),
    [](const testing::TestParamInfo<ControlsCase> &info) { return std::string(info.param.name); });

TEST(QuoteArgumentsIn, FallsBackToAPlainMessageWhenControlsRemain) {
  // The escape is in the message but not in the listed argument "other", so quoting cannot remove
  // it and the entire message gives way to a fixed one.
  std::string message = vgp::tool::quoteArgumentsIn("bad: \x1b[2J\n", {"other"});
  EXPECT_FALSE(vgp::tool::holdsTerminalControls(message));
  EXPECT_EQ(message, "error: the command line could not be read; see --help\n");
  // An argument with no controls stays as it was, without added quotes, even though it is listed.
  EXPECT_EQ(vgp::tool::quoteArgumentsIn("plain: x\n", {"x"}), "plain: x\n");
}

} // namespace

// Colour is for a terminal: --color=auto colours only a stream that is one,
// never under NO_COLOR; no colour code reaches a pipe or a file unless
// --color=always asks for it.
#include "Colour.h"
#include "CommandTable.h"
#include "TestNames.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vgp::tool::ColourChoice;
using vgp::tool::Surroundings;

// Searches for the two bytes, ESC and '[', that open a terminal control sequence, so it finds any
// such code and not only the ones paint() writes.
bool holdsColour(const std::string &text) { return text.find("\x1b[") != std::string::npos; }

struct ChoiceCase {
  // Becomes the test's name suffix through CaseName, so it must be unique within its table and
  // hold only letters, digits or underscores, as GoogleTest demands.
  const char *name;
  ColourChoice choice;
  bool streamIsTerminal;
  bool colourRefused;
  bool coloured;

  // GoogleTest finds this by argument-dependent lookup and prints the name in failure messages
  // instead of the struct's raw bytes.
  friend void PrintTo(const ChoiceCase &c, std::ostream *os) { *os << c.name; }
};

class ColourChoiceTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ColourChoiceTest, DecidesWhetherAStreamGetsColour) {
  const ChoiceCase &c = GetParam();
  Surroundings surroundings;
  // The other fields keep their defaults, so the result depends on the three inputs of the case
  // alone.
  surroundings.colourRefused = c.colourRefused;
  EXPECT_EQ(vgp::tool::wantsColour(c.choice, c.streamIsTerminal, surroundings), c.coloured);
}

// The Always row sets both conditions that stop Auto, no terminal and a refusal, and the Never row
// sets neither. Each therefore shows that an explicit choice decides by itself.
INSTANTIATE_TEST_SUITE_P(
    Table, ColourChoiceTest,
    testing::Values(ChoiceCase{"AutoOnATerminal", ColourChoice::Auto, true, false, true},
                    ChoiceCase{"AutoIntoAPipe", ColourChoice::Auto, false, false, false},
                    ChoiceCase{"AutoUnderNoColor", ColourChoice::Auto, true, true, false},
                    ChoiceCase{"AlwaysIntoAPipe", ColourChoice::Always, false, true, true},
                    ChoiceCase{"NeverOnATerminal", ColourChoice::Never, true, false, false}),
    vgp_catalogue::CaseName());

// NO_COLOR refuses colour; FORCE_COLOR asks for it on any stream where
// NO_COLOR is unset, as other tools take the two.
struct EnvironmentCase {
  const char *name;
  // Null stands for an unset variable; an empty string is a separate input, which the table
  // expects to act like an unset one.
  const char *noColour;
  const char *forceColour;
  const char *terminal;
  // This and the next field state the outcome for Auto only; the other two choices have the same
  // outcome in every row.
  bool onATerminal;
  bool intoAPipe;

  friend void PrintTo(const EnvironmentCase &c, std::ostream *os) { *os << c.name; }
};

class ColourEnvironmentTest : public testing::TestWithParam<EnvironmentCase> {};

TEST_P(ColourEnvironmentTest, DecidesWhatAutoMeans) {
  const EnvironmentCase &c = GetParam();
  Surroundings surroundings;
  vgp::tool::readColourEnvironment(surroundings, c.noColour, c.forceColour, c.terminal);
  EXPECT_EQ(vgp::tool::wantsColour(ColourChoice::Auto, true, surroundings), c.onATerminal);
  EXPECT_EQ(vgp::tool::wantsColour(ColourChoice::Auto, false, surroundings), c.intoAPipe);
  // Always is tried on a pipe and Never on a terminal, the stream that speaks against each, so a
  // row fails if the environment or the stream overrides an explicit choice.
  EXPECT_TRUE(vgp::tool::wantsColour(ColourChoice::Always, false, surroundings));
  EXPECT_FALSE(vgp::tool::wantsColour(ColourChoice::Never, true, surroundings));
}

// The rows also fix the precedence: forcing beats a dumb terminal, and a refusal beats forcing. A
// force value of "0" or "" neither forces nor refuses, so Auto still colours the terminal and
// leaves the pipe plain.
INSTANTIATE_TEST_SUITE_P(
    Table, ColourEnvironmentTest,
    testing::Values(
        EnvironmentCase{"NothingSet", nullptr, nullptr, "xterm", true, false},
        EnvironmentCase{"NoColor", "1", nullptr, "xterm", false, false},
        EnvironmentCase{"EmptyNoColorIsUnset", "", nullptr, "xterm", true, false},
        EnvironmentCase{"DumbTerminal", nullptr, nullptr, "dumb", false, false},
        EnvironmentCase{"ForceColor", nullptr, "1", "xterm", true, true},
        EnvironmentCase{"ForceColorOnADumbTerminal", nullptr, "1", "dumb", true, true},
        EnvironmentCase{"ForceColorZeroForcesNothing", nullptr, "0", "xterm", true, false},
        EnvironmentCase{"EmptyForceColorForcesNothing", nullptr, "", "xterm", true, false},
        EnvironmentCase{"NoColorOverForceColor", "1", "1", "xterm", false, false}),
    vgp_catalogue::CaseName());

TEST(PaintReportPrefixes, ColoursOnlyThePrefixesThatStartALine) {
  // The indented "error:" and the "note:" inside the parentheses must stay plain; just the two at
  // the very start of a line are painted.
  std::string report = "error: unknown pass 'x'\n  error: x\n  ^\nnote: y (note: z)\nTry it.\n";
  EXPECT_EQ(vgp::tool::paintReportPrefixes(report),
            vgp::tool::paint("error:", vgp::tool::Colour::Error) +
                " unknown pass 'x'\n  error: x\n  ^\n" +
                vgp::tool::paint("note:", vgp::tool::Colour::Note) + " y (note: z)\nTry it.\n");
  // A file position such as "p.txt:2:5: " may stand before the prefix, but other leading words, as
  // in "  a b: error:", may not.
  EXPECT_EQ(vgp::tool::paintReportPrefixes("p.txt:2:5: error: x\n  a b: error: c\n"),
            "p.txt:2:5: " + vgp::tool::paint("error:", vgp::tool::Colour::Error) +
                " x\n  a b: error: c\n");
  // The checks above compare against paint() itself and would pass with any codes; this one pins
  // the actual bytes, a green code before the text and a reset after it.
  EXPECT_EQ(vgp::tool::paint("x", vgp::tool::Colour::Added), "\x1b[32mx\x1b[0m");
}

struct SurroundingsCase {
  const char *name;
  std::vector<std::string> args;
  Surroundings surroundings;
  bool errorsColoured;

  friend void PrintTo(const SurroundingsCase &c, std::ostream *os) { *os << c.name; }
};

Surroundings terminal(bool refused = false) {
  Surroundings surroundings;
  surroundings.outputIsTerminal = true;
  surroundings.errorsAreTerminal = true;
  surroundings.colourRefused = refused;
  return surroundings;
}

// Leaves the terminal flags at their defaults, as the IntoAFile row does, so any colour seen with
// it comes from the forcing.
Surroundings forced() {
  Surroundings surroundings;
  surroundings.colourForced = true;
  return surroundings;
}

// WithParamInterface adds just the parameter. TestWithParam would bring in a second testing::Test
// base beside the one from RegisteredPipelinesTest.
class ErrorColourTest : public tool_tests::RegisteredPipelinesTest,
                        public testing::WithParamInterface<SurroundingsCase> {};

TEST_P(ErrorColourTest, ColoursTheReportWhereItIsWanted) {
  const SurroundingsCase &c = GetParam();
  tool_tests::Captured run = tool_tests::runCommandLine(c.args, c.surroundings);
  // Each case must fail, or there would be no report and the uncoloured rows would pass on empty
  // text.
  ASSERT_NE(run.status, 0);
  EXPECT_EQ(holdsColour(run.err), c.errorsColoured) << run.err;
  if (c.errorsColoured) {
    // rfind from position 0 can match only at the start, so the report must open with the painted
    // prefix.
    EXPECT_EQ(run.err.rfind(vgp::tool::paint("error:", vgp::tool::Colour::Error), 0), 0u)
        << run.err;
  }
}

// "buidl" is no command, so these rows also show that the colour option counts on either side of a
// word the tool rejects. In ColourNeverAsTwoWords the surroundings force colour, so plain output
// proves that "never" was taken as the option's value.
INSTANTIATE_TEST_SUITE_P(
    Table, ErrorColourTest,
    testing::Values(
        SurroundingsCase{"UsageErrorOnATerminal", {"buidl"}, terminal(), true},
        SurroundingsCase{"RejectedTextOnATerminal",
                         {"build", "gpu-lower-to-nvvm-pipeline{opt-level=x}"},
                         terminal(),
                         true},
        SurroundingsCase{"UnderNoColor", {"buidl"}, terminal(true), false},
        SurroundingsCase{"IntoAFile", {"buidl"}, Surroundings(), false},
        SurroundingsCase{"AlwaysIntoAFile", {"buidl", "--color=always"}, Surroundings(), true},
        SurroundingsCase{"NeverOnATerminal", {"--color=never", "buidl"}, terminal(), false},
        // A bare --color means always, as ls and grep take it.
        SurroundingsCase{"BareColourIntoAFile", {"--color", "buidl"}, Surroundings(), true},
        SurroundingsCase{"BareColourAfterTheCommand", {"buidl", "--color"}, Surroundings(), true},
        SurroundingsCase{"ForcedIntoAFile", {"buidl"}, forced(), true},
        SurroundingsCase{"ColourNeverAsTwoWords", {"--color", "never", "buidl"}, forced(), false},
        // An unknown choice of its own cannot ask for colour.
        SurroundingsCase{"UnknownChoice", {"list", "--color=sometimes"}, Surroundings(), false}),
    vgp_catalogue::CaseName());

/// `text` without its colour codes.
std::string uncoloured(std::string text) {
  // Each code is cut from its ESC through the next 'm': for "\x1b[32mx" that is five characters,
  // leaving "x". The search resumes at the same index because the text after the cut has moved
  // there.
  for (size_t at = text.find("\x1b["); at != std::string::npos; at = text.find("\x1b[", at))
    text.erase(at, text.find('m', at) + 1 - at);
  return text;
}

class DiffColourTest : public tool_tests::RegisteredPipelinesTest {};

// On a terminal each line of a diff is coloured by what it says; the words
// are those of the plain text.
TEST_F(DiffColourTest, ColoursRemovedAddedAndChangedStepsOnATerminal) {
  // The second text adds a pass and changes two options, so that one diff holds every kind of line
  // listed below.
  const std::vector<std::string> args = {
      "diff", "-q", "gpu-lower-to-xevm-pipeline",
      "cse,gpu-lower-to-xevm-pipeline{xegpu-op-level=subgroup zebin-chip=pvc}"};
  tool_tests::Captured plain = tool_tests::runCommandLine(args);
  tool_tests::Captured coloured = tool_tests::runCommandLine(args, terminal());
  // Status 1 is the expected result for two pipelines that differ.
  ASSERT_EQ(plain.status, 1) << plain.err;
  ASSERT_EQ(coloured.status, 1) << coloured.err;
  EXPECT_FALSE(holdsColour(plain.out));
  EXPECT_EQ(uncoloured(coloured.out), plain.out);

  std::vector<std::string> lines;
  std::istringstream stream(coloured.out);
  for (std::string line; std::getline(stream, line);)
    lines.push_back(line);
  // Must be an ASSERT: it also guarantees that lines.back() at the end has a line to return.
  ASSERT_GT(lines.size(), 3u);
  // The first matching prefix decides. "---" and "-  " cannot be confused, since they differ from
  // the second character on. A line that matches no prefix is not checked in the loop.
  struct Kind {
    const char *prefix;
    vgp::tool::Colour colour;
  } kinds[] = {{"---", vgp::tool::Colour::Heading}, {"+++", vgp::tool::Colour::Heading},
               {"-  ", vgp::tool::Colour::Removed}, {"+  ", vgp::tool::Colour::Added},
               {"~  ", vgp::tool::Colour::Changed}, {"     ", vgp::tool::Colour::Changed}};
  size_t seen[std::size(kinds)] = {};
  for (const std::string &line : lines) {
    // The prefix is looked for in the bare words, because a coloured line begins with its colour
    // code.
    std::string words = uncoloured(line);
    for (size_t i = 0; i < std::size(kinds); ++i) {
      if (words.rfind(kinds[i].prefix, 0) != 0)
        continue;
      ++seen[i];
      // The whole line must be one painted stretch, from its first character to its last.
      EXPECT_EQ(line, vgp::tool::paint(words, kinds[i].colour)) << words;
      break;
    }
  }
  // Without this, a kind of line that never appeared in the diff would pass unchecked.
  for (size_t i = 0; i < std::size(kinds); ++i)
    EXPECT_GT(seen[i], 0u) << kinds[i].prefix;
  // The closing count is plain.
  EXPECT_FALSE(holdsColour(lines.back())) << lines.back();
}

class NoColourByDefaultTest : public tool_tests::RegisteredPipelinesTest {};

// Run as from a script, every example of every command's help writes no
// colour code to either stream.
TEST_F(NoColourByDefaultTest, NoCommandColoursAPipeOrAFile) {
  // The examples come from the command table itself, so a command or example added there is
  // covered without a change here.
  for (const vgp::tool::CommandEntry &command : vgp::tool::commandTable()) {
    for (const char *example : command.examples) {
      tool_tests::Captured run = tool_tests::runCommandLine(
          tool_tests::exampleArguments(std::string("vorn-gpu-pipelines ") + example));
      // Status 1 is allowed because an example may be a diff that finds differences; anything
      // higher ends the test and shows the error text.
      ASSERT_LE(run.status, 1) << example << ": " << run.err;
      EXPECT_FALSE(holdsColour(run.out)) << example;
      EXPECT_FALSE(holdsColour(run.err)) << example;
    }
  }
}

} // namespace

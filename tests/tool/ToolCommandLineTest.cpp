// The tool's command line in-process: exit status and which stream gets what.
#include "CommandHelp.h"
#include "HelpTopics.h"
#include "TestNames.h"
#include "ToolRun.h"

#include "inspection/OptionValues.h"

#include "TextLines.h"
#include "vorn/PipelineRegistry.h"
#include "vorn/PipelineText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace vgp {
namespace tool {
// Failures name the command, not its bytes.
void PrintTo(const CommandEntry &command, std::ostream *os) { *os << command.name; }
} // namespace tool
} // namespace vgp

namespace {

/// What standard error holds: nothing; a message (an error or a note); or a
/// usage error, "error: ..." ending in the one line that points to --help.
enum class Err { Empty, Message, Usage };

/// The command an argument list runs: its first argument that names one.
const vgp::tool::CommandEntry *commandOf(const std::vector<std::string> &args) {
  // Takes the first match in order and passes over words that name no command: {"--frobnicate",
  // "list"} gives the entry for list, so a flag in front does not hide the command.
  for (const std::string &arg : args)
    if (const vgp::tool::CommandEntry *command = vgp::tool::findCommand(arg))
      return command;
  // Reached for an empty argument list and for one such as {"frobnicate"}. The null goes on to
  // tryHelpLine, which then has no command to point to.
  return nullptr;
}

// One command line and what the caller of the tool can observe from it. The content of standard
// output is not compared here, just whether there is some.
struct ExitCase {
  // Used unchanged as the end of the test's name, so it must be unique in the table and hold no
  // spaces or dashes.
  const char *name;
  std::vector<std::string> args;
  // Written as a plain number, not through the Outcome names, so renumbering an outcome in the
  // code shows up as a failure here.
  int status;
  // False demands an empty standard output, so a failed run may not leave part of a result there.
  bool expectOutput;
  Err err;

  // GoogleTest finds this through the type of its argument and prints the short name in place of
  // the raw bytes of the struct.
  friend void PrintTo(const ExitCase &c, std::ostream *os) { *os << c.name; }
};

class ToolExitStatusTest : public tool_tests::RegisteredPipelinesTest,
                           public testing::WithParamInterface<ExitCase> {};

// Status and output are checked with EXPECT, so a wrong status still lets the test report what
// both streams held.
TEST_P(ToolExitStatusTest, ReportsOutcomeThroughStatusAndStreams) {
  const ExitCase &c = GetParam();
  tool_tests::Captured run = tool_tests::runCommandLine(c.args);
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_EQ(!run.out.empty(), c.expectOutput) << run.out;
  switch (c.err) {
  case Err::Empty:
    EXPECT_TRUE(run.err.empty()) << run.err;
    break;
  case Err::Message:
    EXPECT_FALSE(run.err.empty()) << "a failure or a note must be on standard error";
    // A message must not point to --help: the command line was well formed and the help would not
    // explain the trouble.
    EXPECT_EQ(run.err.find("Try '"), std::string::npos) << run.err;
    break;
  case Err::Usage: {
    EXPECT_EQ(run.err.rfind("error: ", 0), 0u) << run.err;
    // The expected last line depends on the command the arguments name, so the same lookup is made
    // over the case's own arguments.
    std::string tryLine = vgp::tool::tryHelpLine(commandOf(c.args));
    // Guards the subtraction below: the sizes are unsigned, so with a shorter message the start
    // would wrap to a huge number and substr would throw.
    ASSERT_GE(run.err.size(), tryLine.size()) << run.err;
    EXPECT_EQ(run.err.substr(run.err.size() - tryLine.size()), tryLine) << run.err;
    // The first "Try '" must be where the last line starts. With 100 bytes on standard error and a
    // last line of 40, it has to be found at 60; an earlier one would be a second pointer.
    EXPECT_EQ(run.err.find("Try '"), run.err.size() - tryLine.size()) << "one pointer to --help";
    break;
  }
  }
}

// Builds without a note when no option is given, so it suits cases that expect an empty standard
// error.
constexpr const char *kNvvm = "gpu-lower-to-nvvm-pipeline";
// The chip is given on purpose: the same pipeline without it draws a note, as the NoteOnBuild case
// shows, and a case expecting Err::Empty would then fail.
constexpr const char *kRocdl = "gpu-lower-to-rocdl-pipeline{chip=gfx90a}";
constexpr const char *kXevm = "gpu-lower-to-xevm-pipeline";

// In most commands a bad value or malformed text gives 1 and a wrong name, flag or argument count
// gives 2. diff keeps 1 for "the pipelines differ", so opt-level=abc is status 1 for build but 2
// for diff, still as a message with no pointer to --help. Equal pipelines leave diff's text output
// empty, while its JSON still writes a document. When adding a case that expects Err::Empty,
// choose a pipeline that draws no note or pass --quiet.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToolExitStatusTest,
    testing::Values(
        ExitCase{"List", {"list"}, 0, true, Err::Empty},
        ExitCase{"Options", {"options", "gpu-lower-to-rocdl-pipeline"}, 0, true, Err::Empty},
        ExitCase{
            "Print", {"print", "gpu-lower-to-xevm-pipeline{zebin-chip=pvc}"}, 0, true, Err::Empty},
        ExitCase{"BuildJson", {"build", kNvvm, "--format=json"}, 0, true, Err::Empty},
        ExitCase{"Help", {"--help"}, 0, true, Err::Empty},
        ExitCase{"CommandHelp", {"build", "--help"}, 0, true, Err::Empty},
        ExitCase{"CommandVersion", {"print", "--version"}, 0, true, Err::Empty},
        ExitCase{"BadValue",
                 {"build", "gpu-lower-to-nvvm-pipeline{opt-level=abc}"},
                 1,
                 false,
                 Err::Message},
        // A misspelt option is a name for nothing, as a misspelt pass is.
        ExitCase{"UnknownOption",
                 {"print", "gpu-lower-to-nvvm-pipeline{cubin-chp=x}"},
                 2,
                 false,
                 Err::Usage},
        ExitCase{"UnbalancedBrace",
                 {"build", "gpu-lower-to-rocdl-pipeline{chip=gfx90a"},
                 1,
                 false,
                 Err::Message},
        ExitCase{
            "TextAfterBrace", {"build", "gpu-lower-to-rocdl-pipeline{} x"}, 1, false, Err::Message},
        ExitCase{"MalformedList",
                 {"build", "gpu-lower-to-xevm-pipeline{unsupported-source-types='bf16}"},
                 1,
                 false,
                 Err::Message},
        ExitCase{"UnknownCommand", {"frobnicate"}, 2, false, Err::Usage},
        ExitCase{"NoCommand", {}, 2, false, Err::Usage},
        ExitCase{"UnknownFlag", {"build", "--frobnicate", kNvvm}, 2, false, Err::Usage},
        ExitCase{"UnknownFormat", {"build", kNvvm, "--format=xml"}, 2, false, Err::Usage},
        ExitCase{"UnknownPipeline", {"build", "gpu-lower-to-nope-pipeline"}, 2, false, Err::Usage},
        ExitCase{"UnknownPipelineForOptions", {"options", "nope"}, 2, false, Err::Usage},
        ExitCase{"MissingArgument", {"print"}, 2, false, Err::Usage},
        // explain
        ExitCase{"Explain", {"explain", kRocdl, "chip"}, 0, true, Err::Empty},
        ExitCase{"ExplainJson",
                 {"explain", kXevm, "xegpu-op-level", "--format=json"},
                 0,
                 true,
                 Err::Empty},
        ExitCase{"ExplainUnknownOption", {"explain", kNvvm, "chip"}, 2, false, Err::Usage},
        ExitCase{"ExplainMissingOption", {"explain", kNvvm}, 2, false, Err::Usage},
        ExitCase{"ExplainBadText",
                 {"explain", "gpu-lower-to-nvvm-pipeline{opt-level=}", "opt-level"},
                 1,
                 false,
                 Err::Message},
        // diff
        ExitCase{"DiffEqual",
                 {"diff", kNvvm, "gpu-lower-to-nvvm-pipeline{opt-level=2}"},
                 0,
                 false,
                 Err::Empty},
        ExitCase{"DiffEqualJson", {"diff", kNvvm, kNvvm, "--format=json"}, 0, true, Err::Empty},
        ExitCase{"DiffDiffer",
                 {"diff", kXevm, "gpu-lower-to-xevm-pipeline{xegpu-op-level=lane}"},
                 1,
                 true,
                 Err::Empty},
        ExitCase{"DiffBadText",
                 {"diff", kNvvm, "gpu-lower-to-nvvm-pipeline{opt-level=abc}"},
                 2,
                 false,
                 Err::Message},
        ExitCase{"DiffUnknownPipeline", {"diff", "nope", kNvvm}, 2, false, Err::Usage},
        ExitCase{"DiffMissingArgument", {"diff", kNvvm}, 2, false, Err::Usage},
        // fingerprint
        ExitCase{"Fingerprint", {"fingerprint", kRocdl}, 0, true, Err::Empty},
        ExitCase{
            "FingerprintCanonical", {"fingerprint", "--canonical", kXevm}, 0, true, Err::Empty},
        ExitCase{"FingerprintBadText",
                 {"fingerprint", "gpu-lower-to-xevm-pipeline{opt-level=-1}"},
                 1,
                 false,
                 Err::Message},
        ExitCase{"FingerprintCanonicalOrFormat",
                 {"fingerprint", "--canonical", "--format=json", kNvvm},
                 2,
                 false,
                 Err::Usage},
        // passes
        ExitCase{"Passes", {"passes"}, 0, true, Err::Empty},
        ExitCase{"PassesOne", {"passes", "cse", "--format=json"}, 0, true, Err::Empty},
        ExitCase{"PassesUnknown", {"passes", "csee"}, 2, false, Err::Usage},
        // pipeline grammar
        ExitCase{"BuildPassList",
                 {"build", "cse,gpu-lower-to-nvvm-pipeline,gpu.module(canonicalizer)"},
                 0,
                 true,
                 Err::Empty},
        ExitCase{"BuildWrongAnchor", {"build", "func.func(cse)"}, 1, false, Err::Message},
        ExitCase{"BuildUnknownPass", {"build", "cse,csee"}, 2, false, Err::Usage},
        ExitCase{"ExplainPassList", {"explain", "cse,canonicalizer", "x"}, 2, false, Err::Usage},
        // notes: on standard error, status unchanged; --quiet silences them
        ExitCase{"NoteOnBuild", {"build", "gpu-lower-to-rocdl-pipeline"}, 0, true, Err::Message},
        ExitCase{
            "QuietBuild", {"build", "--quiet", "gpu-lower-to-rocdl-pipeline"}, 0, true, Err::Empty},
        ExitCase{"NoteOnDiff",
                 {"diff", kXevm, "gpu-lower-to-xevm-pipeline{xegpu-op-level=Lane}"},
                 1,
                 true,
                 Err::Message},
        ExitCase{"QuietDiff",
                 {"diff", "-q", kXevm, "gpu-lower-to-xevm-pipeline{xegpu-op-level=Lane}"},
                 1,
                 true,
                 Err::Empty},
        ExitCase{"QuietPrint", {"print", "-q", "gpu-lower-to-rocdl-pipeline"}, 0, true, Err::Empty},
        ExitCase{"QuietExplain",
                 {"explain", "-q", "gpu-lower-to-rocdl-pipeline", "abi"},
                 0,
                 true,
                 Err::Empty},
        ExitCase{"QuietFingerprint",
                 {"fingerprint", "-q", "gpu-lower-to-rocdl-pipeline"},
                 0,
                 true,
                 Err::Empty},
        // flags every command takes, before or after its name
        ExitCase{"QuietList", {"list", "-q"}, 0, true, Err::Empty},
        ExitCase{"QuietOptions", {"options", "--quiet", kNvvm}, 0, true, Err::Empty},
        ExitCase{"QuietPasses", {"-q", "passes"}, 0, true, Err::Empty},
        ExitCase{"QuietBeforeTheCommand",
                 {"--quiet", "build", "gpu-lower-to-rocdl-pipeline"},
                 0,
                 true,
                 Err::Empty},
        ExitCase{"FormatBeforeTheCommand", {"--format=json", "passes", "cse"}, 0, true, Err::Empty},
        ExitCase{"FormatAsTheNextWord", {"list", "--format", "json"}, 0, true, Err::Empty},
        ExitCase{"FormatGivenTwiceLastCounts",
                 {"--format=json", "list", "--format=text"},
                 0,
                 true,
                 Err::Empty},
        ExitCase{"TextFormatOfACommandWithNoOther",
                 {"print", kNvvm, "--format=text"},
                 0,
                 true,
                 Err::Empty},
        ExitCase{
            "FormatTheCommandDoesNotWrite", {"print", kNvvm, "--format=dot"}, 2, false, Err::Usage},
        ExitCase{"FormatWithoutItsValue", {"list", "--format"}, 2, false, Err::Usage},
        ExitCase{"ColourChoice", {"--color=never", "list"}, 0, true, Err::Empty},
        ExitCase{"UnknownColourChoice", {"list", "--color=sometimes"}, 2, false, Err::Usage},
        ExitCase{"ExtraArgument", {"list", "extra"}, 2, false, Err::Usage},
        ExitCase{"UnknownFlagBeforeTheCommand", {"--frobnicate", "list"}, 2, false, Err::Usage},
        ExitCase{"BuildDot", {"build", kNvvm, "--format=dot"}, 0, true, Err::Empty},
        // help
        ExitCase{"HelpCommand", {"help"}, 0, true, Err::Empty},
        ExitCase{"HelpOfACommand", {"help", "diff"}, 0, true, Err::Empty},
        ExitCase{"HelpTopic", {"help", "exit-status"}, 0, true, Err::Empty},
        ExitCase{"HelpUnknownTopic", {"help", "exit-code"}, 2, false, Err::Usage}),
    [](const testing::TestParamInfo<ExitCase> &info) { return info.param.name; });

using vgp_catalogue::linesOf;

// Picks the lines that start with two spaces and the tool's name, and drops the two spaces so that
// the rest reads as typed in a shell. The usage line starts with "Usage:" and is therefore not
// taken for an example.
std::vector<std::string> exampleLines(const std::string &help) {
  std::vector<std::string> examples;
  for (const std::string &line : linesOf(help))
    if (line.rfind("  vorn-gpu-pipelines ", 0) == 0)
      examples.push_back(line.substr(2));
  return examples;
}

/// Help fits on one screen and, but for the command lines of its examples,
/// in 80 columns.
void expectOneScreen(const std::string &help) {
  std::vector<std::string> lines = linesOf(help);
  // Counts all lines, examples and blank ones included, so a new flag or example in the command
  // table can push a page over the limit.
  EXPECT_LE(lines.size(), 25u) << help;
  for (const std::string &line : lines) {
    // The same prefix that exampleLines looks for, so a line is either run as an example or held
    // to the width. An example may be longer because breaking it would spoil it for copying.
    if (line.rfind("  vorn-gpu-pipelines ", 0) != 0) {
      // The size is in bytes, so a character outside ASCII counts as two or more columns.
      EXPECT_LE(line.size(), 80u) << line;
    }
  }
}

class CommandHelpTest : public tool_tests::RegisteredPipelinesTest,
                        public testing::WithParamInterface<vgp::tool::CommandEntry> {};

// Holds the help page against the table entry it describes: arguments, flags, formats and examples
// are read from the entry and looked for in the text, so an item added to the table but not shown
// on the page fails here.
TEST_P(CommandHelpTest, FitsOnAScreenNamesEveryArgumentAndFlagAndItsExamplesRun) {
  const vgp::tool::CommandEntry &command = GetParam();
  tool_tests::Captured run = tool_tests::runCommandLine({command.name, "--help"});
  // Without a page the checks below would just repeat the same failure, so the test ends here.
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string &help = run.out;
  expectOneScreen(help);
  // Anchored at position 0: the usage line comes first, and the space after the name keeps a
  // longer command name from matching.
  EXPECT_EQ(help.rfind(std::string("Usage: vorn-gpu-pipelines ") + command.name + " ", 0), 0u)
      << help;
  // The two spaces in front and the one behind look for the argument's row in the list, not for a
  // mention inside a sentence.
  for (const vgp::tool::PositionalArgument &argument : command.arguments)
    EXPECT_NE(help.find(std::string("  ") + argument.name + " "), std::string::npos)
        << argument.name;
  for (const vgp::tool::CommonFlag &flag : vgp::tool::commonFlags())
    EXPECT_NE(help.find(flag.longName), std::string::npos) << flag.longName;
  for (const vgp::tool::CommandFlag &flag : command.flags)
    EXPECT_NE(help.find(flag.name), std::string::npos) << flag.name;
  // The choices are worked out from the entry, so a command that gains or loses a format needs no
  // edit here.
  EXPECT_NE(help.find(vgp::tool::formatChoices(command)), std::string::npos) << help;
  EXPECT_NE(help.find("help TOPIC"), std::string::npos) << help;
  // The two ways to ask for a page must give the same bytes, so the checks above hold for both.
  EXPECT_EQ(tool_tests::runCommandLine({"help", command.name}).out, help);

  std::vector<std::string> examples = exampleLines(help);
  // Without this count, an example printed in another layout would be missed by exampleLines and
  // never run, and the loop below would pass with nothing to do.
  EXPECT_EQ(examples.size(), command.examples.size()) << help;
  for (const std::string &example : examples) {
    // Runs the example from the page itself, after splitting the line into arguments, so a stale
    // option or pipeline name in the help fails the test.
    tool_tests::Captured ran = tool_tests::runCommandLine(tool_tests::exampleArguments(example));
    // diff's examples compare pipelines that differ.
    int expected = command.statusConvention == vgp::tool::StatusConvention::Diff ? 1 : 0;
    EXPECT_EQ(ran.status, expected) << example << ": " << ran.err;
    // Needed beside the status: an example that succeeds but prints nothing would show a reader of
    // the help very little.
    EXPECT_FALSE(ran.out.empty()) << example;
  }
}

// Takes its cases from the command table, so a new command is tested as soon as it has an entry
// there.
INSTANTIATE_TEST_SUITE_P(EveryCommand, CommandHelpTest,
                         testing::ValuesIn(vgp::tool::commandTable().begin(),
                                           vgp::tool::commandTable().end()),
                         vgp_catalogue::CaseName());

class ToolHelpTest : public tool_tests::RegisteredPipelinesTest {};

TEST_F(ToolHelpTest, ListsEveryCommandAndTopicOnOneScreen) {
  // The flag and the command are both run, and each must show the full list within the one-screen
  // limit.
  for (const std::vector<std::string> &args :
       {std::vector<std::string>{"--help"}, std::vector<std::string>{"help"}}) {
    tool_tests::Captured run = tool_tests::runCommandLine(args);
    ASSERT_EQ(run.status, 0) << run.err;
    expectOneScreen(run.out);
    // The newline in front ties the name to the start of a row; a mention in running text does not
    // count.
    for (const vgp::tool::CommandEntry &command : vgp::tool::commandTable())
      EXPECT_NE(run.out.find(std::string("\n  ") + command.name + " "), std::string::npos)
          << command.name;
    // Looser than the check for commands: a topic's name may stand anywhere on the page, so topics
    // can share a line.
    for (const vgp::tool::HelpTopic &topic : vgp::tool::helpTopics())
      EXPECT_NE(run.out.find(topic.name), std::string::npos) << topic.name;
  }
}

TEST_F(ToolHelpTest, TopicsHoldTheLongFormsTheCommandsLeaveOut) {
  for (const vgp::tool::HelpTopic &topic : vgp::tool::helpTopics()) {
    tool_tests::Captured run = tool_tests::runCommandLine({"help", topic.name});
    ASSERT_EQ(run.status, 0) << run.err;
    // The topic's text must come out unchanged, with nothing added before or after it.
    EXPECT_EQ(run.out, topic.text());
    // Topics may be longer than a screen, so just the width is limited, and here command lines get
    // no exemption.
    for (const std::string &line : linesOf(run.out))
      EXPECT_LE(line.size(), 80u) << topic.name << ": " << line;
  }
  std::string pipelineText = tool_tests::runCommandLine({"help", "pipeline-text"}).out;
  // Asks the registry for the pipelines, so the topic must list whatever is registered, each on a
  // line of its own after four spaces. The fixture's registrations must be in place for this loop
  // to have something to check.
  for (const auto &info : vorn::PassPipelineInfo::getAll())
    EXPECT_NE(pipelineText.find("    " + info->getPassArgument().str() + "\n"), std::string::npos)
        << info->getPassArgument().str();
  EXPECT_NE(pipelineText.find("element  := anchored | NAME"), std::string::npos);
  // Goes through the option kinds the library knows, so a new kind must also be described in the
  // topic.
  for (vgp::OptionKind kind : vgp::optionKinds())
    EXPECT_NE(pipelineText.find(vgp::optionTypeName(kind)), std::string::npos)
        << vgp::optionTypeName(kind);
  std::string json = tool_tests::runCommandLine({"help", "json"}).out;
  // Commands that write no JSON are passed over. For the others the topic must show the name alone
  // on a line, with the opening brace of its document directly below.
  for (const vgp::tool::CommandEntry &command : vgp::tool::commandTable())
    if (command.json) {
      EXPECT_NE(json.find(std::string("\n  ") + command.name + "\n    {"), std::string::npos)
          << command.name;
    }
  std::string statuses = tool_tests::runCommandLine({"help", "exit-status"}).out;
  // Rows marked kNoStatus carry no exit status of the tool, so there is no number to look for.
  for (const vgp::tool::ExitStatusRow &row : vgp::tool::exitStatusTable())
    if (row.toolStatus != vgp::tool::kNoStatus) {
      // Spaces on both sides make this match a whole number in its column: a row for 1 is not
      // satisfied by a 10 or 21.
      EXPECT_NE(statuses.find("  " + std::to_string(row.toolStatus) + " "), std::string::npos)
          << row.meaning;
    }
  // The other half of the bargain: the grammar and the table of statuses belong to the topics and
  // must not creep back into a command's page, where they would eat up the 25 lines.
  for (const vgp::tool::CommandEntry &command : vgp::tool::commandTable()) {
    std::string help = tool_tests::runCommandLine({command.name, "--help"}).out;
    EXPECT_EQ(help.find("elements := element"), std::string::npos) << command.name;
    EXPECT_EQ(help.find("Exit status"), std::string::npos) << command.name;
  }
}

class ToolCommandLineTest : public tool_tests::RegisteredPipelinesTest {};

TEST_F(ToolCommandLineTest, BuildJsonParsesAndKeepsSchemaOrder) {
  tool_tests::Captured run = tool_tests::runCommandLine(
      {"build", "gpu-lower-to-rocdl-pipeline{chip=gfx942}", "--format=json"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The ordered variant keeps the keys as they stand in the text. Plain nlohmann::json sorts them
  // by name, which would put anchor first and hide a change of order.
  nlohmann::ordered_json dump = nlohmann::ordered_json::parse(run.out);
  std::vector<std::string> keys;
  for (const auto &item : dump.items())
    keys.push_back(item.key());
  // Compares the full list in order, so a key that is added, dropped or moved fails here.
  EXPECT_EQ(keys, (std::vector<std::string>{"format", "pipeline", "options", "anchor", "passes",
                                            "notes"}));
  EXPECT_EQ(dump["format"], "vorn-gpu-pipelines/build/1");
  EXPECT_EQ(dump["pipeline"], "gpu-lower-to-rocdl-pipeline");
  // The options come back as the text between the braces, holding the one option that was given
  // and no defaults.
  EXPECT_EQ(dump["options"], "chip=gfx942");
  EXPECT_EQ(dump["anchor"], "builtin.module");
}

/// `levels` forms `a(` around one pass, after a pass.
std::string nestedText(size_t levels) {
  // For levels = 2 the result is "cse,a(a(cse))". The pass in front makes the text a list of two
  // elements, so the outer a( is nested inside the root and cannot be taken for the root itself.
  std::string text = "cse,";
  for (size_t i = 0; i < levels; ++i)
    text += "a(";
  // Closes as many forms as the loop opened; with levels = 0 neither adds anything and the text is
  // "cse,cse".
  return text + "cse" + std::string(levels, ')');
}

struct RereadCommand {
  const char *name;
  // The word put on the command line, in lower case, while the name above serves the test's name.
  const char *command;

  friend void PrintTo(const RereadCommand &c, std::ostream *os) { *os << c.name; }
};

class NestingLimitTest : public tool_tests::RegisteredPipelinesTest,
                         public testing::WithParamInterface<RereadCommand> {};

// What print and build write is pipeline text; at the nesting limit it must
// read back through the same command, though it adds the root's own form.
TEST_P(NestingLimitTest, OutputAtTheLimitReadsBackAndOneLevelMoreIsRefused) {
  const char *command = GetParam().command;
  // Uses the library's constant, so the accepted case follows the limit if it is changed.
  tool_tests::Captured first =
      tool_tests::runCommandLine({command, nestedText(vorn::kMaxPipelineNesting)});
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_FALSE(first.out.empty());
  // Feeds the output back exactly as written. If the root's own form counted towards the limit,
  // this text would be one level too deep and the run would fail.
  tool_tests::Captured again = tool_tests::runCommandLine({command, first.out});
  EXPECT_EQ(again.status, 0) << again.err;
  // The second pass must change nothing: what a command writes is already in its final form.
  EXPECT_EQ(again.out, first.out);

  tool_tests::Captured past =
      tool_tests::runCommandLine({command, nestedText(vorn::kMaxPipelineNesting + 1)});
  // Status 1, not 2: the command line is in order and the fault lies in the pipeline text, as with
  // an unbalanced brace.
  EXPECT_EQ(past.status, 1);
  EXPECT_EQ(past.out, "");
  // The 200 is spelled out here while the input comes from kMaxPipelineNesting, so changing the
  // constant means changing this message as well. The prefix ends in a newline, which fixes the
  // first line and leaves open what may follow it.
  EXPECT_EQ(past.err.rfind("error: pipeline text nests deeper than 200 levels\n", 0), 0u)
      << past.err;
}

// Holds the two commands whose output is pipeline text again. A command that writes a report
// instead could not pass the reading back.
const RereadCommand kRereadCommands[] = {
    {"Print", "print"},
    {"Build", "build"},
};

INSTANTIATE_TEST_SUITE_P(Commands, NestingLimitTest, testing::ValuesIn(kRereadCommands),
                         vgp_catalogue::CaseName());

} // namespace

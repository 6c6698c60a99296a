// Usage errors: one style for every one of them, CLI11's included, and a
// "did you mean" wherever a name is typed.
#include "CommandHelp.h"
#include "TestNames.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Runs whole command lines that hold a usage mistake and compares the full report on standard
// error with the expected one. Each case pairs arguments, without the program name, with that
// report, and two instantiations share a single test body: the first for names close enough to a
// known one to earn a suggestion, the second for refusals that offer none. The expected reports
// end with a pointer to help built by tryTool or tryCommand. A separate test checks the exit
// status table and the numbers it gives under both conventions.
struct UsageCase {
  const char *name;
  std::vector<std::string> args;
  /// The whole report on standard error.
  std::string err;

  // Makes a failing case show its name rather than a byte dump of the struct.
  friend void PrintTo(const UsageCase &c, std::ostream *os) { *os << c.name; }
};

class UsageErrorTest : public tool_tests::RegisteredPipelinesTest,
                       public testing::WithParamInterface<UsageCase> {};

TEST_P(UsageErrorTest, IsOneErrorLineAndAPointerToHelp) {
  const UsageCase &c = GetParam();
  tool_tests::Captured run = tool_tests::runCommandLine(c.args);
  EXPECT_EQ(run.status, tool_tests::status(vgp::tool::Outcome::UsageError));
  // Standard output stays empty, so a program reading the tool's output through a pipe never
  // receives the report as data.
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, c.err);
}

// Read from the live command table, in its order, so that the expected "missing command" report
// follows when a command is added. The separator goes before every name but the first: entries a
// and b give "a, b".
std::string commandNames() {
  std::string names;
  for (const vgp::tool::CommandEntry &command : vgp::tool::commandTable())
    names += (names.empty() ? "" : ", ") + std::string(command.name);
  return names;
}

// Used when no command was recognised. Once one is, the report points to that command's own help
// through tryCommand, even if the bad flag stood before it, as in "--quite list".
std::string tryTool() { return "Try 'vorn-gpu-pipelines --help'.\n"; }
std::string tryCommand(const std::string &command) {
  return "Try 'vorn-gpu-pipelines " + command + " --help'.\n";
}

// The name is quoted without what surrounds it: "--fromat=json" is reported as '--fromat', and a
// bad format as 'jsno' alone. Suggestions reach beyond swapped letters: 'gpu-lower-to-nvvm' lacks
// the nine characters of "-pipeline" and 'cubin_chp' has an underscore for a hyphen, yet both find
// their match. A bad name inside pipeline text also gets the text repeated with a caret under the
// place.
INSTANTIATE_TEST_SUITE_P(
    MistypedNames, UsageErrorTest,
    testing::Values(
        UsageCase{"Command",
                  {"buidl", "gpu-lower-to-nvvm-pipeline"},
                  "error: unknown command 'buidl'; did you mean 'build'?\n" + tryTool()},
        UsageCase{"CommandAfterAFlag",
                  {"-q", "fingreprint"},
                  "error: unknown command 'fingreprint'; did you mean 'fingerprint'?\n" +
                      tryTool()},
        UsageCase{"FlagAfterTheCommand",
                  {"build", "--fromat=json", "cse"},
                  "error: unknown flag '--fromat'; did you mean '--format'?\n" +
                      tryCommand("build")},
        UsageCase{"FlagBeforeTheCommand",
                  {"--quite", "list"},
                  "error: unknown flag '--quite'; did you mean '--quiet'?\n" + tryCommand("list")},
        UsageCase{"FlagOfOneCommand",
                  {"fingerprint", "--canonicl", "cse"},
                  "error: unknown flag '--canonicl'; did you mean '--canonical'?\n" +
                      tryCommand("fingerprint")},
        UsageCase{"PipelineNameTypedShort",
                  {"options", "gpu-lower-to-nvvm"},
                  "error: unknown pipeline 'gpu-lower-to-nvvm'; did you mean "
                  "'gpu-lower-to-nvvm-pipeline'?\n" +
                      tryCommand("options")},
        UsageCase{"PipelineNameMisspelt",
                  {"options", "gpu-lower-to-rcodl-pipeline"},
                  "error: unknown pipeline 'gpu-lower-to-rcodl-pipeline'; did you mean "
                  "'gpu-lower-to-rocdl-pipeline'?\n" +
                      tryCommand("options")},
        UsageCase{"PassName",
                  {"passes", "cse2"},
                  "error: unknown pass 'cse2'; did you mean 'cse'?\n" + tryCommand("passes")},
        UsageCase{"PassNameInPipelineText",
                  {"build", "canonicaliser"},
                  "error: unknown pass or pipeline 'canonicaliser'; did you mean "
                  "'canonicalizer'?\n  canonicaliser\n  ^\n" +
                      tryCommand("build")},
        UsageCase{"OptionName",
                  {"explain", "gpu-lower-to-nvvm-pipeline", "cubin_chp"},
                  "error: gpu-lower-to-nvvm-pipeline has no option 'cubin_chp'; did you mean "
                  "'cubin-chip'?\n" +
                      tryCommand("explain")},
        UsageCase{"FormatValue",
                  {"build", "cse", "--format=jsno"},
                  "error: unknown format 'jsno'; did you mean 'json'?\n" + tryCommand("build")},
        UsageCase{"ColourChoice",
                  {"--color=alwyas", "list"},
                  "error: unknown --color choice 'alwyas'; did you mean 'always'?\n" +
                      tryCommand("list")},
        UsageCase{"HelpTopic",
                  {"help", "exit-stauts"},
                  "error: no help topic 'exit-stauts'; did you mean 'exit-status'?\n" +
                      tryCommand("help")}),
    vgp_catalogue::CaseName());

// With no near name to suggest, a report lists the accepted values or names the command that shows
// them, except for an unknown command or flag. The accepted formats depend on the command: build
// takes dot, list does not. In the last two cases the arguments hold real control characters,
// which must come back as visible text such as \x1b and \x07, so that echoing them cannot drive
// the terminal.
INSTANTIATE_TEST_SUITE_P(
    Refusals, UsageErrorTest,
    testing::Values(
        UsageCase{"UnknownCommandFarFromAny",
                  {"frobnicate"},
                  "error: unknown command 'frobnicate'\n" + tryTool()},
        UsageCase{
            "NoCommand", {}, "error: missing command; one of " + commandNames() + "\n" + tryTool()},
        UsageCase{"MissingArgument",
                  {"diff", "cse"},
                  "error: missing argument PIPELINE_B\n" + tryCommand("diff")},
        UsageCase{"ExtraArgument",
                  {"passes", "cse", "canonicalizer"},
                  "error: unexpected argument 'canonicalizer'; passes takes [NAME]\n" +
                      tryCommand("passes")},
        UsageCase{"FlagWithoutItsValue",
                  {"list", "--format"},
                  "error: --format needs a value: --format=FORMAT\n" + tryCommand("list")},
        UsageCase{"FormatTheCommandDoesNotWrite",
                  {"list", "--format=dot"},
                  "error: list writes no dot; --format takes text (default) or json\n" +
                      tryCommand("list")},
        UsageCase{"FormatFarFromAny",
                  {"build", "cse", "--format=yaml"},
                  "error: unknown format 'yaml'; --format takes text (default), json or dot\n" +
                      tryCommand("build")},
        UsageCase{"CanonicalWithJson",
                  {"fingerprint", "--canonical", "--format=json", "cse"},
                  "error: --canonical writes the canonical form, so it takes no --format=json\n" +
                      tryCommand("fingerprint")},
        UsageCase{"UnknownPipelineFarFromAny",
                  {"options", "nope"},
                  "error: unknown pipeline 'nope'; 'vorn-gpu-pipelines list' shows the "
                  "registered ones\n" +
                      tryCommand("options")},
        UsageCase{"OptionFarFromAny",
                  {"explain", "gpu-lower-to-rocdl-pipeline{chip=gfx90a}", "speed"},
                  "error: gpu-lower-to-rocdl-pipeline has no option 'speed'; 'vorn-gpu-pipelines "
                  "options gpu-lower-to-rocdl-pipeline' lists them\n" +
                      tryCommand("explain")},
        UsageCase{"HostileCommandQuoted",
                  {"\x1b[2Jbuild"},
                  "error: unknown command '\\x1b[2Jbuild'\n" + tryTool()},
        UsageCase{"HostileFlagQuoted",
                  {"list", "--\x1b]0;x\a"},
                  "error: unknown flag '--\\x1b]0;x\\x07'\n" + tryCommand("list")}),
    vgp_catalogue::CaseName());

// Every status the tool exits with has one number, one meaning and one row.
TEST(ExitStatusTable, GivesEachOutcomeItsOwnNumberUnderEachConvention) {
  using vgp::tool::Outcome;
  using vgp::tool::StatusConvention;
  // Written out by hand because C++ cannot enumerate an enum. An outcome added to the table has to
  // be added here too, or the size check below fails.
  const Outcome outcomes[] = {Outcome::Success,    Outcome::PipelinesDiffer, Outcome::RejectedInput,
                              Outcome::UsageError, Outcome::ToolFailure,     Outcome::WriteError,
                              Outcome::ReaderGone};
  std::vector<int> toolStatuses;
  for (Outcome outcome : outcomes) {
    size_t rows = 0;
    for (const vgp::tool::ExitStatusRow &row : vgp::tool::exitStatusTable())
      rows += row.outcome == outcome;
    // No row would leave the outcome undocumented, and two could contradict each other.
    EXPECT_EQ(rows, 1u) << static_cast<int>(outcome);
    int status = vgp::tool::exitStatus(outcome);
    // An outcome without a number under the tool's convention still needs its row, counted above,
    // but has nothing to compare for uniqueness.
    if (status == vgp::tool::kNoStatus)
      continue;
    // Uniqueness is asked of the default convention only; under diff's, rejected input and a usage
    // error share 2 on purpose, as checked below.
    for (int seen : toolStatuses)
      EXPECT_NE(status, seen) << "two outcomes share status " << status;
    toolStatuses.push_back(status);
  }
  // Each outcome has matched exactly one row, so equal sizes mean that the table holds no row for
  // anything else.
  EXPECT_EQ(vgp::tool::exitStatusTable().size(), std::size(outcomes));

  // diff answers as diff(1) does: 0 equal, 1 different, 2 trouble.
  EXPECT_EQ(vgp::tool::exitStatus(Outcome::Success, StatusConvention::Diff), 0);
  EXPECT_EQ(vgp::tool::exitStatus(Outcome::PipelinesDiffer, StatusConvention::Diff), 1);
  EXPECT_EQ(vgp::tool::exitStatus(Outcome::RejectedInput, StatusConvention::Diff), 2);
  EXPECT_EQ(vgp::tool::exitStatus(Outcome::UsageError, StatusConvention::Diff), 2);
  // Differing pipelines have a number only under diff's convention; the default one yields the
  // marker for no status.
  EXPECT_EQ(vgp::tool::exitStatus(Outcome::PipelinesDiffer), vgp::tool::kNoStatus);
  // A shell reports a death by SIGPIPE as 128 + 13.
  EXPECT_EQ(vgp::tool::exitStatus(Outcome::ReaderGone), 141);
  // The signal-style number is the same under both conventions, outside diff's range of 0 to 2.
  EXPECT_EQ(vgp::tool::exitStatus(Outcome::ReaderGone, StatusConvention::Diff), 141);
}

} // namespace

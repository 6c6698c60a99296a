// The command line as a user types it, its rough spellings included: each
// case's exit status and the first line of standard error. An empty
// `--flag=` is an empty value, never the next word; a flag that takes no
// value refuses one; a bare --color means always; every refusal is in the
// tool's words, and one status (2) stands for a name of something that
// does not exist, wherever the name stands.
#include "TestNames.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct SpellingCase {
  const char *name;
  std::vector<std::string> args;
  int status;
  /// The first line of standard error, without its newline; empty when
  /// nothing is written there.
  std::string firstErrorLine;

  friend void PrintTo(const SpellingCase &c, std::ostream *os) { *os << c.name; }
};

class CommandLineSpelling : public tool_tests::RegisteredPipelinesTest,
                            public testing::WithParamInterface<SpellingCase> {};

/// Words of the argument parser's own, which no message of the tool holds.
const char *const kParserWords[] = {"required", "Could not convert", "TEXT", "ArgumentMismatch",
                                    "The following argument"};

TEST_P(CommandLineSpelling, ExitsWithItsStatusAndSaysWhyFirst) {
  const SpellingCase &c = GetParam();
  const tool_tests::Captured run = tool_tests::runCommandLine(c.args);
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.firstErrorLine) << run.err;
  for (const char *words : kParserWords)
    EXPECT_EQ(run.err.find(words), std::string::npos) << run.err;
  // A refusal writes nothing on standard output without --format=json; a
  // success writes its result.
  EXPECT_EQ(run.out.empty(), c.status != 0) << run.out;
}

std::string emptyFormat(const std::string &choices) {
  return "error: empty value for --format; --format takes " + choices;
}

INSTANTIATE_TEST_SUITE_P(
    EmptyValues, CommandLineSpelling,
    testing::Values(
        SpellingCase{"FormatBeforeTheCommand",
                     {"--format=", "build", "cse"},
                     2,
                     emptyFormat("text (default), json or dot")},
        SpellingCase{"FormatBeforeThePipeline",
                     {"fingerprint", "--format=", "cse"},
                     2,
                     emptyFormat("text (default) or json")},
        SpellingCase{"FormatLast", {"list", "--format="}, 2, emptyFormat("text (default) or json")},
        SpellingCase{"FormatWithoutACommand",
                     {"--format="},
                     2,
                     "error: empty value for --format; write --format=FORMAT"},
        SpellingCase{"Colour",
                     {"--color=", "build", "cse"},
                     2,
                     "error: empty value for --color; --color takes auto, always, never"},
        SpellingCase{"FormatWithoutAnyValue",
                     {"list", "--format"},
                     2,
                     "error: --format needs a value: --format=FORMAT"}),
    vgp_catalogue::CaseName());

INSTANTIATE_TEST_SUITE_P(
    FlagsWithoutValues, CommandLineSpelling,
    testing::Values(
        SpellingCase{"QuietGarbage",
                     {"list", "--quiet=garbage"},
                     2,
                     "error: --quiet takes no value; write --quiet alone"},
        SpellingCase{"QuietYes",
                     {"--quiet=yes", "list"},
                     2,
                     "error: --quiet takes no value; write --quiet alone"},
        SpellingCase{"ShortQuiet", {"list", "-q=1"}, 2, "error: -q takes no value; write -q alone"},
        SpellingCase{"Help", {"list", "--help=x"}, 2, "error: --help takes no value; write --help alone"},
        SpellingCase{"Version",
                     {"--version=1"},
                     2,
                     "error: --version takes no value; write --version alone"},
        SpellingCase{"CommandFlag",
                     {"fingerprint", "--canonical=yes", "cse"},
                     2,
                     "error: --canonical takes no value; write --canonical alone"},
        SpellingCase{"BareColourBeforeTheCommand", {"--color", "list"}, 0, ""},
        SpellingCase{"BareColourAfterTheCommand", {"list", "--color"}, 0, ""},
        SpellingCase{"ColourAlways", {"list", "--color=always"}, 0, ""},
        SpellingCase{"ColourAndAChoiceAsTheNextWord", {"--color", "never", "list"}, 0, ""},
        // The word after a bare --color is no choice: colour is on, and
        // the word is the command.
        SpellingCase{"BareColourBeforeAnUnknownCommand",
                     {"--color", "lsit"},
                     2,
                     "\x1b[1;31merror:\x1b[0m unknown command 'lsit'; did you mean 'list'?"},
        // After `--` every word is an argument, however it is spelt.
        SpellingCase{"AfterTheEndOfFlags",
                     {"build", "--", "--quiet=yes"},
                     2,
                     "error: unknown pass or pipeline '--quiet=yes'; 'vorn-gpu-pipelines list' and "
                     "'vorn-gpu-pipelines passes' show the names"}),
    vgp_catalogue::CaseName());

INSTANTIATE_TEST_SUITE_P(
    Names, CommandLineSpelling,
    testing::Values(
        SpellingCase{"FormatInCapitals",
                     {"list", "--format=JSON"},
                     2,
                     "error: unknown format 'JSON'; did you mean 'json'?"},
        SpellingCase{"ColourInCapitals",
                     {"list", "--color=Never"},
                     2,
                     "error: unknown --color choice 'Never'; did you mean 'never'?"},
        SpellingCase{"PipelineInCapitals",
                     {"options", "GPU-LOWER-TO-NVVM-PIPELINE"},
                     2,
                     "error: unknown pipeline 'GPU-LOWER-TO-NVVM-PIPELINE'; did you mean "
                     "'gpu-lower-to-nvvm-pipeline'?"},
        SpellingCase{"OptionInPipelineText",
                     {"build", "gpu-lower-to-nvvm-pipeline{cubin_chip=sm_90}"},
                     2,
                     "error: unknown option 'cubin_chip'; did you mean 'cubin-chip'?"},
        SpellingCase{"OptionFarFromAnyInPipelineText",
                     {"print", "cse,gpu-lower-to-rocdl-pipeline{speed=3}"},
                     2,
                     "error: unknown option 'speed'"},
        SpellingCase{"FieldOfAPassWithoutFields",
                     {"fingerprint", "cse{x=1}"},
                     2,
                     "error: pass 'cse' has no options"},
        SpellingCase{"PassInPipelineText",
                     {"build", "cse,canonicaliser"},
                     2,
                     "error: unknown pass or pipeline 'canonicaliser'; did you mean "
                     "'canonicalizer'?"},
        SpellingCase{"OptionOfExplain",
                     {"explain", "gpu-lower-to-nvvm-pipeline", "cubin_chip"},
                     2,
                     "error: gpu-lower-to-nvvm-pipeline has no option 'cubin_chip'; did you mean "
                     "'cubin-chip'?"},
        // Text that names only what exists but does not read is rejected
        // input, status 1.
        SpellingCase{"BadValue",
                     {"build", "gpu-lower-to-nvvm-pipeline{opt-level=abc}"},
                     1,
                     "error: invalid value 'abc' for option 'opt-level': expected an integer"}),
    vgp_catalogue::CaseName());

INSTANTIATE_TEST_SUITE_P(
    Text, CommandLineSpelling,
    testing::Values(
        SpellingCase{"ZeroWidthSpaceIsShownEscaped",
                     {"build", "cse,\xE2\x80\x8B"
                               "canonicalizer"},
                     2,
                     "error: unknown pass or pipeline '\\u200b"
                     "canonicalizer'; did you mean 'canonicalizer'?"},
        SpellingCase{"BidirectionalControlIsShownEscaped",
                     {"build", "cse,\xE2\x80\xAE"
                               "cse"},
                     2,
                     "error: unknown pass or pipeline '\\u202e"
                     "cse'; 'vorn-gpu-pipelines list' and 'vorn-gpu-pipelines passes' show the "
                     "names"},
        SpellingCase{"InvisibleCommand",
                     {"\xE2\x80\x8B"
                      "list"},
                     2,
                     "error: unknown command '\\u200b"
                     "list'"},
        SpellingCase{"LoneNestedManager",
                     {"build", "gpu.module(cse)"},
                     1,
                     "error: the pipeline is anchored on 'gpu.module' but runs on "
                     "'builtin.module'; to run it on each such operation, write "
                     "'builtin.module(gpu.module(cse))'"}),
    vgp_catalogue::CaseName());

// The echo under a message shows an invisible character as a space, so
// that the caret keeps its column and the reader sees something stands
// there.
class InvisibleCharacterEcho : public tool_tests::RegisteredPipelinesTest {};

TEST_F(InvisibleCharacterEcho, IsASpaceUnderTheMessage) {
  const tool_tests::Captured run =
      tool_tests::runCommandLine({"build", "cse,\xE2\x80\x8B"
                                           "canonicalizer"});
  EXPECT_NE(run.err.find("\n  cse, canonicalizer\n      ^\n"), std::string::npos) << run.err;
}

} // namespace

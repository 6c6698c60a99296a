// The hidden completion command: what the shells offer, answered by the
// tool from its command table and registries, plugins included.
#include "Completion.h"
#include "TestPlugins.h"
#include "TextLines.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vgp::tool::completeWord;
using vgp::tool::CompletionAnswer;

using vgp_catalogue::linesOf;

/// `__complete ARGUMENTS...` as the shells call it: status and answer lines.
std::pair<int, std::vector<std::string>> ask(const std::vector<std::string> &arguments,
                                             const char *pluginsVariable = nullptr) {
  // The plugin list travels in this structure and is not set in the process environment, so one
  // test's list never becomes a setting of the next. A caller that passes a string's c_str() must
  // keep that string alive until runCompletion returns.
  vgp::tool::Surroundings surroundings;
  surroundings.pluginsVariable = pluginsVariable;
  std::ostringstream out;
  int status = vgp::tool::runCompletion(arguments, out, surroundings);
  return {status, linesOf(out.str())};
}

// One word under the cursor: `before` holds the finished words of the line without the tool's own
// name, and `current` the part typed so far, which may be empty.
struct WordCase {
  const char *name;
  std::vector<std::string> before;
  std::string current;
  // Whole replacement words, not the missing tails: "exp" is offered as "explain", and an option
  // value comes back with the pipeline text in front of it. The order is free, since the test
  // sorts them.
  std::vector<std::string> offered;
  // True when the word can still grow, as after "--load=" or inside an open option brace. It is
  // checked even when nothing is offered: an option without known values has no candidates and
  // still expects true.
  bool noSpace;
};

class CompletesWord : public tool_tests::RegisteredPipelinesTest,
                      public testing::WithParamInterface<WordCase> {};

TEST_P(CompletesWord, OffersWhatTheWordMayBecome) {
  CompletionAnswer answer = completeWord(GetParam().before, GetParam().current);
  std::vector<std::string> expected = GetParam().offered;
  // The answer is compared element by element, so completeWord has to return its candidates
  // sorted. Sorting the expectation lets a case list true before false and still match false,
  // true.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(answer.candidates, expected);
  EXPECT_EQ(answer.noSpace, GetParam().noSpace);
  // rfind with position 0 matches only at the start, which makes this a starts-with check. The
  // lead is the part that every candidate shares, so a candidate without it would break a shell
  // that strips or hides the lead.
  for (const std::string &candidate : answer.candidates)
    EXPECT_EQ(candidate.rfind(answer.lead, 0), 0u) << candidate << " without " << answer.lead;
}

// The cases go from the command's name to the inside of pipeline text. `list` offers only json and
// text, as it draws no dot. For cubin-chip= both the family stem "sm_" and the full "sm_75" are
// offered. A closed brace returns to pass names, so "},cs" becomes "},cse" and may end there,
// while the braces of zebin-chip={bmg} belong to the value and leave the option list open. `diff`
// takes two pipelines, so a third word gets nothing, and after `--` no flag is offered.
INSTANTIATE_TEST_SUITE_P(
    Words, CompletesWord,
    testing::Values(WordCase{"Command", {}, "exp", {"explain"}, false},
                    WordCase{"NoCommandAfterAnUnknownOne", {"bogus"}, "", {}, false},
                    WordCase{"ValueFlagWithItsEquals", {"build"}, "--lo", {"--load="}, true},
                    WordCase{"FormatsOfTheCommand",
                             {"list"},
                             "--format=",
                             {"--format=json", "--format=text"},
                             false},
                    WordCase{"ColourAsTheNextWord", {"--color"}, "n", {"never"}, false},
                    WordCase{"ValueOfAKnownOption",
                             {"build"},
                             "gpu-lower-to-nvvm-pipeline{cubin-format=b",
                             {"gpu-lower-to-nvvm-pipeline{cubin-format=binary"},
                             true},
                    WordCase{"ChipsOfAFamilyAndTheDefault",
                             {"build"},
                             "gpu-lower-to-nvvm-pipeline{cubin-chip=",
                             {"gpu-lower-to-nvvm-pipeline{cubin-chip=sm_",
                              "gpu-lower-to-nvvm-pipeline{cubin-chip=sm_75"},
                             true},
                    WordCase{"BoolOfAPipeline",
                             {"print"},
                             "gpu-lower-to-rocdl-pipeline{wave64=",
                             {"gpu-lower-to-rocdl-pipeline{wave64=true",
                              "gpu-lower-to-rocdl-pipeline{wave64=false"},
                             true},
                    WordCase{"EnumerationOfAPipeline",
                             {"build"},
                             "gpu-lower-to-xevm-pipeline{opt-level=3 xegpu-op-level=s",
                             {"gpu-lower-to-xevm-pipeline{opt-level=3 xegpu-op-level=subgroup"},
                             true},
                    WordCase{"BoolFieldOfAPass",
                             {"build"},
                             "cse,gpu.module(convert-gpu-ops-to-nvvm-ops{flag=t",
                             {"cse,gpu.module(convert-gpu-ops-to-nvvm-ops{flag=true"},
                             true},
                    WordCase{"NothingForAValueWithoutKnownOnes",
                             {"build"},
                             "gpu-lower-to-nvvm-pipeline{cubin-features=",
                             {},
                             true},
                    WordCase{"ElementAfterAClosedOptionText",
                             {"build"},
                             "gpu-lower-to-nvvm-pipeline{opt-level=3},cs",
                             {"gpu-lower-to-nvvm-pipeline{opt-level=3},cse"},
                             false},
                    WordCase{"OptionNameAfterABracedValue",
                             {"build"},
                             "gpu-lower-to-xevm-pipeline{zebin-chip={bmg} opt-le",
                             {"gpu-lower-to-xevm-pipeline{zebin-chip={bmg} opt-level="},
                             true},
                    WordCase{"ExplainOptionOfTheFirstArgument",
                             {"explain", "gpu-lower-to-rocdl-pipeline{chip=gfx942}"},
                             "wave",
                             {"wave64"},
                             false},
                    WordCase{"NothingAfterTheLastArgument", {"diff", "cse", "cse"}, "", {}, false},
                    WordCase{"ArgumentsOnlyAfterDoubleDash", {"passes", "--"}, "--", {}, false}),
    [](const testing::TestParamInfo<WordCase> &info) { return std::string(info.param.name); });

class CompletionFiles : public tool_tests::RegisteredPipelinesTest {};

TEST_F(CompletionFiles, OffersFileNamesAfterAnAtSignAndForLoad) {
  // The process id keeps test processes that run at the same time out of each other's directory.
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("vgp-completion-" + std::to_string(::getpid()));
  std::filesystem::create_directories(scratch / "texts");
  // Each temporary stream is destroyed at the end of its statement, so both files are closed and
  // on disk before the first completion looks for them.
  std::ofstream(scratch / "texts" / "nvvm.txt") << "cse\n";
  std::ofstream(scratch / "texts" / ".hidden.txt") << "cse\n";
  const std::string dir = scratch.string();

  // A directory is offered with a trailing slash and no space after it, so that the next
  // completion can go on inside it.
  CompletionAnswer texts = completeWord({"build"}, "@" + dir + "/t");
  EXPECT_EQ(texts.candidates, std::vector<std::string>{"@" + dir + "/texts/"});
  EXPECT_TRUE(texts.noSpace);
  // With nothing typed after the slash the dot file is left out, so nvvm.txt is the only
  // candidate. A plain file ends the word, hence no noSpace here, and the lead runs up to and
  // including the last slash.
  CompletionAnswer files = completeWord({"build"}, "@" + dir + "/texts/");
  EXPECT_EQ(files.candidates, std::vector<std::string>{"@" + dir + "/texts/nvvm.txt"});
  EXPECT_FALSE(files.noSpace);
  EXPECT_EQ(files.lead, "@" + dir + "/texts/");
  // A typed dot asks for hidden names, and now only the dot file matches.
  CompletionAnswer hidden = completeWord({"build"}, "@" + dir + "/texts/.");
  EXPECT_EQ(hidden.candidates, std::vector<std::string>{"@" + dir + "/texts/.hidden.txt"});
  // The value of --load is a bare path, so neither the typed word nor the candidate has an "@".
  // Joined to its flag, as in the next case, the candidate repeats "--load=" because it replaces
  // the whole word.
  CompletionAnswer plugin = completeWord({"--load"}, dir + "/texts/n");
  EXPECT_EQ(plugin.candidates, std::vector<std::string>{dir + "/texts/nvvm.txt"});
  CompletionAnswer joined = completeWord({"list"}, "--load=" + dir + "/te");
  EXPECT_EQ(joined.candidates, std::vector<std::string>{"--load=" + dir + "/texts/"});
  // The checks above are all EXPECTs, which do not leave the function, so the directory is removed
  // after a failed check too.
  std::filesystem::remove_all(scratch);
}

class CompletionCommand : public tool_tests::RegisteredPipelinesTest {};

TEST_F(CompletionCommand, LoadsThePluginsOfTheLineQuietly) {
  // The order of the asks matters: the two that expect no candidates come before the first one
  // that loads the plugin.
  const std::string acme = test_plugins::pluginPath("acme_plugin");
  // Before the plugin is loaded its names complete to nothing.
  EXPECT_EQ(ask({"--shell=zsh", "--", "build", "acme-n"}).second,
            (std::vector<std::string>{"space", ""}));
  // A plugin that does not load completes nothing of its own, and no
  // message disturbs the shell.
  EXPECT_EQ(ask({"--shell=zsh", "--", "--load", acme + ".missing", "build", "acme-n"}).second,
            (std::vector<std::string>{"space", ""}));
  EXPECT_EQ(ask({"--shell=zsh", "--", "--load", acme, "build", "acme-n"}).second,
            (std::vector<std::string>{"space", "", "acme-nvvm-pipeline"}));
  // Bash hands over the whole line as one argument, so the tool itself has to split it, find
  // --load= in it and see that the single quote is still open. The answer starts after that quote.
  EXPECT_EQ(ask({"--shell=bash", "--",
                 "vorn-gpu-pipelines build --load=" + acme + " 'builtin.module(acme-fold{de"})
                .second,
            (std::vector<std::string>{"nospace", "builtin.module(acme-fold{depth=''"}));
}

TEST_F(CompletionCommand, LoadsThePluginsOfTheEnvironment) {
  const std::string acme = test_plugins::pluginPath("acme_plugin");
  // No --load stands on this line; the plugin's path comes only through the second argument.
  // `acme` is a named local, so its c_str() stays valid during the call.
  EXPECT_EQ(ask({"--shell=bash", "--", "vorn-gpu-pipelines options acme-"}, acme.c_str()).second,
            (std::vector<std::string>{"space", "acme-nvvm-pipeline"}));
}

// `line` is the text up to the cursor, with the tool's name and the user's quotes. `answer` is the
// full output: the "space" or "nospace" line, then the candidates.
struct BashCase {
  const char *name;
  std::string line;
  std::vector<std::string> answer;
};

class CompletesBashLine : public tool_tests::RegisteredPipelinesTest,
                          public testing::WithParamInterface<BashCase> {};

// What readline replaces is its own word: after the last word-break
// character outside quotes, or after the quote still open.
TEST_P(CompletesBashLine, AnswersForReadlinesOwnWord) {
  auto [status, answer] = ask({"--shell=bash", "--", GetParam().line});
  EXPECT_EQ(status, 0);
  EXPECT_EQ(answer, GetParam().answer);
}

// "--format=j" is answered with "json" alone, since the equals sign breaks the word; so does the
// one in opt-level=3, and that answer starts at "3}". An equals sign inside closed quotes breaks
// nothing, so the last case repeats the whole quoted text. An escaped space does not break the
// word either, and its backslash is kept. A trailing '' or "" closes the user's quote and opens it
// again, so the cursor remains inside quotes; the next completion then starts after the reopened
// quote and returns only "binary''".
INSTANTIATE_TEST_SUITE_P(
    Lines, CompletesBashLine,
    testing::Values(
        BashCase{"AfterAnEqualsSign", "vorn-gpu-pipelines list --format=j", {"space", "json"}},
        BashCase{"InsideAnOpenQuote",
                 "vorn-gpu-pipelines build 'cse,gpu-lower-to-x",
                 {"space", "cse,gpu-lower-to-xevm-pipeline"}},
        BashCase{"QuoteStaysOpenAfterAnOptionName",
                 "vorn-gpu-pipelines build 'gpu-lower-to-nvvm-pipeline{cubin-c",
                 {"nospace", "gpu-lower-to-nvvm-pipeline{cubin-chip=''"}},
        BashCase{"DoubleQuoteStaysOpen",
                 "vorn-gpu-pipelines build \"gpu-lower-to-nvvm-pipeline{cubin-format=fat",
                 {"nospace", "gpu-lower-to-nvvm-pipeline{cubin-format=fatbin\"\""}},
        BashCase{"AfterAQuoteThatReopened",
                 "vorn-gpu-pipelines build 'gpu-lower-to-nvvm-pipeline{cubin-format=''b",
                 {"nospace", "binary''"}},
        BashCase{"UnquotedTextKeepsWhatWasTyped",
                 "vorn-gpu-pipelines build gpu-lower-to-nvvm-pipeline{opt-level=3},gpu-lower-to-r",
                 {"space", "3},gpu-lower-to-rocdl-pipeline"}},
        BashCase{"EscapedSpaceInTheWord",
                 "vorn-gpu-pipelines print gpu-lower-to-xevm-pipeline{opt-level=3\\ zebin-c",
                 {"nospace", "3\\ zebin-chip="}},
        BashCase{
            "ClosedQuoteBeforeTheCursor",
            "vorn-gpu-pipelines build 'gpu-lower-to-nvvm-pipeline{opt-level=3}',gpu-lower-to-r",
            {"space", "'gpu-lower-to-nvvm-pipeline{opt-level=3}',gpu-lower-to-rocdl-pipeline"}}),
    [](const testing::TestParamInfo<BashCase> &info) { return std::string(info.param.name); });

// In turn: no arguments, a shell that is not supported, no `--`, two lines where bash gives
// exactly one, no word at all for zsh, and an unknown flag. Only the status is checked.
TEST_F(CompletionCommand, RefusesArgumentsItDoesNotTake) {
  for (const std::vector<std::string> &arguments :
       std::vector<std::vector<std::string>>{{},
                                             {"--shell=fish", "--", "x"},
                                             {"--shell=bash"},
                                             {"--shell=bash", "--", "a", "b"},
                                             {"--shell=zsh", "--"},
                                             {"--unknown", "--", "x"}})
    EXPECT_EQ(ask(arguments).first, 2);
}

} // namespace

// The tool's command line in-process: exit status and which stream gets what.
#include "ToolRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

/// The arguments of a help example, split as the shell would split its
/// single-quoted words; the program name and anything after a pipe dropped.
std::vector<std::string> exampleArguments(const std::string &example) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (char c : example) {
    if (quoted) {
      if (c == '\'')
        quoted = false;
      else
        word += c;
    } else if (c == '\'') {
      quoted = inWord = true;
    } else if (c == '|') {
      break;
    } else if (c == ' ') {
      if (inWord)
        words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord)
    words.push_back(word);
  words.erase(words.begin());
  return words;
}

enum class Err { Empty, Message };

struct ExitCase {
  const char *name;
  std::vector<std::string> args;
  int status;
  bool expectOutput;
  /// What standard error holds: nothing, or a message (an error or a note).
  Err err;

  friend void PrintTo(const ExitCase &c, std::ostream *os) { *os << c.name; }
};

class ToolExitStatusTest : public tool_tests::RegisteredPipelinesTest,
                           public testing::WithParamInterface<ExitCase> {};

TEST_P(ToolExitStatusTest, ReportsOutcomeThroughStatusAndStreams) {
  const ExitCase &c = GetParam();
  tool_tests::Captured run = tool_tests::runCommandLine(c.args);
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_EQ(!run.out.empty(), c.expectOutput) << run.out;
  if (c.err == Err::Message) {
    EXPECT_FALSE(run.err.empty()) << "a failure or a note must be on standard error";
  } else {
    EXPECT_TRUE(run.err.empty()) << run.err;
  }
}

constexpr const char *kNvvm = "gpu-lower-to-nvvm-pipeline";
constexpr const char *kRocdl = "gpu-lower-to-rocdl-pipeline{chip=gfx90a}";
constexpr const char *kXevm = "gpu-lower-to-xevm-pipeline";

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
        ExitCase{"UnknownOption",
                 {"print", "gpu-lower-to-nvvm-pipeline{cubin-chp=x}"},
                 1,
                 false,
                 Err::Message},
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
        ExitCase{"UnknownCommand", {"frobnicate"}, 2, false, Err::Message},
        ExitCase{"NoCommand", {}, 2, false, Err::Message},
        ExitCase{"UnknownFlag", {"build", "--frobnicate", kNvvm}, 2, false, Err::Message},
        ExitCase{"UnknownFormat", {"build", kNvvm, "--format=xml"}, 2, false, Err::Message},
        ExitCase{
            "UnknownPipeline", {"build", "gpu-lower-to-nope-pipeline"}, 2, false, Err::Message},
        ExitCase{"UnknownPipelineForOptions", {"options", "nope"}, 2, false, Err::Message},
        ExitCase{"MissingArgument", {"print"}, 2, false, Err::Message},
        // explain
        ExitCase{"Explain", {"explain", kRocdl, "chip"}, 0, true, Err::Empty},
        ExitCase{"ExplainJson",
                 {"explain", kXevm, "xegpu-op-level", "--format=json"},
                 0,
                 true,
                 Err::Empty},
        ExitCase{"ExplainUnknownOption", {"explain", kNvvm, "chip"}, 2, false, Err::Message},
        ExitCase{"ExplainMissingOption", {"explain", kNvvm}, 2, false, Err::Message},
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
        ExitCase{"DiffUnknownPipeline", {"diff", "nope", kNvvm}, 2, false, Err::Message},
        ExitCase{"DiffMissingArgument", {"diff", kNvvm}, 2, false, Err::Message},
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
                 Err::Message},
        // passes
        ExitCase{"Passes", {"passes"}, 0, true, Err::Empty},
        ExitCase{"PassesOne", {"passes", "cse", "--format=json"}, 0, true, Err::Empty},
        ExitCase{"PassesUnknown", {"passes", "csee"}, 2, false, Err::Message},
        // pipeline grammar
        ExitCase{"BuildPassList",
                 {"build", "cse,gpu-lower-to-nvvm-pipeline,gpu.module(canonicalizer)"},
                 0,
                 true,
                 Err::Empty},
        ExitCase{"BuildWrongAnchor", {"build", "func.func(cse)"}, 1, false, Err::Message},
        ExitCase{"BuildUnknownPass", {"build", "cse,csee"}, 2, false, Err::Message},
        ExitCase{"ExplainPassList", {"explain", "cse,canonicalizer", "x"}, 2, false, Err::Message},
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
                 Err::Empty}),
    [](const testing::TestParamInfo<ExitCase> &info) { return info.param.name; });

struct HelpCase {
  const char *command;
  bool takesPipelineText;
  bool hasFormats;

  friend void PrintTo(const HelpCase &c, std::ostream *os) { *os << c.command; }
};

class ToolHelpTest : public tool_tests::RegisteredPipelinesTest,
                     public testing::WithParamInterface<HelpCase> {};

std::vector<std::string> exampleLines(const std::string &help) {
  std::vector<std::string> examples;
  std::istringstream lines(help);
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind("  vorn-gpu-pipelines ", 0) == 0)
      examples.push_back(line.substr(2));
  return examples;
}

TEST_P(ToolHelpTest, HelpIsCompleteAndItsExamplesRun) {
  const HelpCase &c = GetParam();
  tool_tests::Captured run = tool_tests::runCommandLine({c.command, "--help"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string &help = run.out;
  EXPECT_NE(help.find(std::string("Usage: vorn-gpu-pipelines ") + c.command), std::string::npos);
  EXPECT_NE(help.find("Exit status"), std::string::npos) << help;
  if (c.takesPipelineText) {
    for (const char *name : {"gpu-lower-to-nvvm-pipeline", "gpu-lower-to-rocdl-pipeline",
                             "gpu-lower-to-xevm-pipeline"})
      EXPECT_NE(help.find(std::string("    ") + name + "\n"), std::string::npos) << name;
    EXPECT_NE(help.find("Option text:"), std::string::npos);
    EXPECT_NE(help.find("--quiet"), std::string::npos);
  }
  if (c.hasFormats) {
    EXPECT_NE(help.find("JSON: {"), std::string::npos);
  }

  std::vector<std::string> examples = exampleLines(help);
  EXPECT_FALSE(examples.empty()) << help;
  for (const std::string &example : examples) {
    tool_tests::Captured ran = tool_tests::runCommandLine(exampleArguments(example));
    // diff examples compare pipelines that differ.
    EXPECT_EQ(ran.status, std::string(c.command) == "diff" ? 1 : 0) << example << ": " << ran.err;
    EXPECT_FALSE(ran.out.empty()) << example;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ToolHelpTest,
    testing::Values(HelpCase{"list", false, true}, HelpCase{"options", false, true},
                    HelpCase{"print", true, false}, HelpCase{"build", true, true},
                    HelpCase{"explain", true, true}, HelpCase{"diff", true, true},
                    HelpCase{"fingerprint", true, true}, HelpCase{"passes", false, true}),
    [](const testing::TestParamInfo<HelpCase> &info) { return std::string(info.param.command); });

class ToolCommandLineTest : public tool_tests::RegisteredPipelinesTest {};

TEST_F(ToolCommandLineTest, BuildJsonParsesAndKeepsSchemaOrder) {
  tool_tests::Captured run = tool_tests::runCommandLine(
      {"build", "gpu-lower-to-rocdl-pipeline{chip=gfx942}", "--format=json"});
  ASSERT_EQ(run.status, 0) << run.err;
  nlohmann::ordered_json dump = nlohmann::ordered_json::parse(run.out);
  std::vector<std::string> keys;
  for (const auto &item : dump.items())
    keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"format", "pipeline", "options", "anchor", "passes",
                                            "notes"}));
  EXPECT_EQ(dump["format"], "vorn-gpu-pipelines/build/1");
  EXPECT_EQ(dump["pipeline"], "gpu-lower-to-rocdl-pipeline");
  EXPECT_EQ(dump["options"], "chip=gfx942");
  EXPECT_EQ(dump["anchor"], "builtin.module");
}

} // namespace

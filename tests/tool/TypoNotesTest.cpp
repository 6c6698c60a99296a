// Notes on likely typos: written by the tool to standard error, never by the
// library, and never changing the exit status.
#include "ToolRun.h"

#include "quor/raw_ostream.h"
#include "vorn/PipelineRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

using tool_tests::Captured;

// Feeds pipeline text with likely mistyped option values to the tool's commands and compares
// standard error with the exact note expected. The parameterized suite gives build one pipeline
// per case; the plain tests then cover the other commands, very long values, both sides of diff,
// text that fails to parse, and the parser called directly. The expected wording is put together
// from shared constants through opLevelNote and kChipNoteLine. Both fixtures inherit the suite
// setup that registers the pipelines, which has to run before their names can be parsed.
constexpr const char *kOpLevelNote =
    "is none of 'workgroup', 'subgroup', 'lane'; the XeVM builder takes the lane path";
constexpr const char *kChipNote = "note: no chip given for gpu-lower-to-rocdl-pipeline";

// One run of build. The name becomes the test's suffix, so googletest needs it to be unique and
// made of letters, digits and underscores.
struct NoteCase {
  const char *name;
  const char *pipeline;
  /// The whole note, or "" for none.
  std::string note;

  // Googletest finds this by argument-dependent lookup and prints the case's name in failures
  // instead of the struct's raw bytes.
  friend void PrintTo(const NoteCase &c, std::ostream *os) { *os << c.name; }
};

class TypoNoteTest : public tool_tests::RegisteredPipelinesTest,
                     public testing::WithParamInterface<NoteCase> {};

TEST_P(TypoNoteTest, BuildNotesExactlyTheLikelyTypos) {
  const NoteCase &c = GetParam();
  Captured run = tool_tests::build(c.pipeline, tool_tests::OutputFormat::Text);
  EXPECT_EQ(run.status, 0);
  EXPECT_FALSE(run.out.empty());
  // Whole-string equality also catches a note written twice, and with an empty expectation it
  // proves that nothing was written.
  EXPECT_EQ(run.err, c.note);
}

// The value arrives with its quotes already on, and an empty suggestion drops the closing clause.
// For example, ("'Lane'", "lane") ends in "takes the lane path (did you mean 'lane'?)", while
// ("'inst'") ends at "takes the lane path".
std::string opLevelNote(const std::string &quoted, const std::string &suggestion = "") {
  return "note: xegpu-op-level " + quoted + " " + kOpLevelNote +
         (suggestion.empty() ? "" : " (did you mean '" + suggestion + "'?)") + "\n";
}

// One text serves both a missing chip and an explicit "chip=", since the two are expected to give
// the same note.
const std::string kChipNoteLine = std::string(kChipNote) +
                                  ", so every chip field stays empty; the option's description "
                                  "calls the chip required (e.g. chip=gfx942)\n";

// A level that differs only in case or by a trailing space still counts as a typo and gets a
// suggestion; the inner braces are what keep the space in 'lane '. An unknown level such as 'inst'
// and an empty one are noted without a suggestion. An empty chip is noted for rocdl but not for
// nvvm.
INSTANTIATE_TEST_SUITE_P(
    Pipelines, TypoNoteTest,
    testing::Values(
        NoteCase{"XevmDefaults", "gpu-lower-to-xevm-pipeline", ""},
        NoteCase{"XevmSubgroup", "gpu-lower-to-xevm-pipeline{xegpu-op-level=subgroup}", ""},
        NoteCase{"XevmLane", "gpu-lower-to-xevm-pipeline{xegpu-op-level=lane}", ""},
        NoteCase{"XevmCapitalised", "gpu-lower-to-xevm-pipeline{xegpu-op-level=Workgroup}",
                 opLevelNote("'Workgroup'", "workgroup")},
        NoteCase{"XevmMisspelt", "gpu-lower-to-xevm-pipeline{xegpu-op-level=subgrup}",
                 opLevelNote("'subgrup'", "subgroup")},
        NoteCase{"XevmUnknownLevel", "gpu-lower-to-xevm-pipeline{xegpu-op-level=inst}",
                 opLevelNote("'inst'")},
        NoteCase{"XevmEmptyLevel", "gpu-lower-to-xevm-pipeline{xegpu-op-level=}",
                 opLevelNote("''")},
        NoteCase{"XevmLevelWithSpace", "gpu-lower-to-xevm-pipeline{xegpu-op-level={lane }}",
                 opLevelNote("'lane '", "lane")},
        NoteCase{"RocdlWithoutChip", "gpu-lower-to-rocdl-pipeline", kChipNoteLine},
        NoteCase{"RocdlEmptyChip", "gpu-lower-to-rocdl-pipeline{chip=}", kChipNoteLine},
        NoteCase{"RocdlWithChip", "gpu-lower-to-rocdl-pipeline{chip=gfx942}", ""},
        NoteCase{"NvvmEmptyChip", "gpu-lower-to-nvvm-pipeline{cubin-chip=}", ""}),
    [](const testing::TestParamInfo<NoteCase> &info) { return std::string(info.param.name); });

// TEST_F supplies no parameter, so these tests need a fixture apart from TypoNoteTest, whose test
// calls GetParam().
class TypoNotesTest : public tool_tests::RegisteredPipelinesTest {};

// Every command that reads pipeline text notes it once, keeps its status,
// and is silent with quiet; a pipeline inside a larger text is noted too, at
// its place (explain takes a named pipeline alone).
TEST_F(TypoNotesTest, EveryPipelineCommandNotesAndQuietSilences) {
  // Left side of the diff below. It leaves the level at its default and so draws no note, which
  // means a note from diff can only come from the text under test.
  const std::string good = "gpu-lower-to-xevm-pipeline";
  // Places are LINE:COLUMN, counted from 1. "cse," fills columns 1 to 4, so the name starts at
  // 1:5. In the nested text, two spaces and the 11 characters of "gpu.module(" fill columns 1 to
  // 13 of the second line, hence 2:14. A pipeline that is the whole text gets no place.
  struct Text {
    std::string text;
    std::string note;
    bool explained;
  } texts[] = {
      {"gpu-lower-to-xevm-pipeline{xegpu-op-level=Lane}", opLevelNote("'Lane'", "lane"), true},
      {"cse,gpu-lower-to-xevm-pipeline{xegpu-op-level=Lane}",
       "note: gpu-lower-to-xevm-pipeline at 1:5: xegpu-op-level 'Lane' " +
           std::string(kOpLevelNote) + " (did you mean 'lane'?)\n",
       false},
      {"builtin.module(\n  gpu.module(gpu-lower-to-xevm-pipeline{xegpu-op-level=Lane}))",
       "note: gpu-lower-to-xevm-pipeline at 2:14: xegpu-op-level 'Lane' " +
           std::string(kOpLevelNote) + " (did you mean 'lane'?)\n",
       false},
  };
  // The expected status is what the command gives without any typo: diff's 1 reports that the two
  // pipelines differ, not that a note was written.
  struct Command {
    const char *name;
    int status;
    std::function<Captured(const std::string &, tool_tests::Notes)> run;
  } commands[] = {
      {"print", 0,
       [](const std::string &text, tool_tests::Notes n) { return tool_tests::print(text, n); }},
      {"build", 0,
       [](const std::string &text, tool_tests::Notes n) {
         return tool_tests::build(text, tool_tests::OutputFormat::Json, n);
       }},
      {"explain", 0,
       [](const std::string &text, tool_tests::Notes n) {
         // The option explained is not the mistyped one, so the note must appear whichever option
         // is asked about.
         return tool_tests::explain(text, "zebin-chip", tool_tests::OutputFormat::Text, n);
       }},
      {"diff", 1,
       [&](const std::string &text, tool_tests::Notes n) {
         return tool_tests::diff(good, text, tool_tests::OutputFormat::Text, n);
       }},
      {"fingerprint", 0,
       [](const std::string &text, tool_tests::Notes n) {
         return tool_tests::fingerprint(text, tool_tests::OutputFormat::Text,
                                        tool_tests::FingerprintOutput::Digest, n);
       }},
  };
  for (const Text &text : texts) {
    for (const Command &command : commands) {
      if (!text.explained && std::string(command.name) == "explain")
        continue;
      Captured shown = command.run(text.text, tool_tests::Notes::Show);
      EXPECT_EQ(shown.status, command.status) << command.name << ' ' << text.text;
      EXPECT_EQ(shown.err, text.note) << command.name;
      Captured quiet = command.run(text.text, tool_tests::Notes::Quiet);
      EXPECT_EQ(quiet.status, command.status) << command.name;
      EXPECT_EQ(quiet.err, "") << command.name;
      // Quiet may remove the note only; the command's own output has to stay identical.
      EXPECT_EQ(quiet.out, shown.out) << command.name;
    }
  }
}

struct LongValueCase {
  const char *name;
  /// The pipeline text with VALUE standing for a value of a megabyte.
  std::string pipeline;
  /// The note's start, up to the value.
  std::string noteStart;
};

// A note shows a long value as an error quotes one: cut short, so that a
// megabyte value gives a line of about a hundred and seventy characters.
TEST_F(TypoNotesTest, LongValuesAreCutShortAsInErrors) {
  const std::string value(1 << 20, 'v');
  // The first 64 characters and "..." inside quotes, 69 characters in all, whatever the length of
  // the value.
  const std::string shown = "'" + value.substr(0, 64) + "...'";
  const LongValueCase cases[] = {
      {"UnknownChip", "gpu-lower-to-nvvm-pipeline{cubin-chip=VALUE}", "note: cubin-chip=" + shown},
      {"UnknownChipOfAPipelineInsideText", "cse,gpu-lower-to-nvvm-pipeline{cubin-chip=VALUE}",
       "note: gpu-lower-to-nvvm-pipeline at 1:5: cubin-chip=" + shown},
      {"NoneOfTheLevels", "gpu-lower-to-xevm-pipeline{xegpu-op-level=VALUE}",
       "note: xegpu-op-level " + shown},
      {"UnknownRocdlChip", "gpu-lower-to-rocdl-pipeline{chip=VALUE}", "note: chip=" + shown},
  };
  // Leaves room for the longest wording plus a place, yet is far below the 1,048,576 characters of
  // the value, so an uncut value cannot pass.
  constexpr size_t kLineLimit = 200;
  for (const LongValueCase &c : cases) {
    std::string pipeline = c.pipeline;
    // Each text holds VALUE once, and 5 is the length of that placeholder.
    pipeline.replace(pipeline.find("VALUE"), 5, value);
    Captured run = tool_tests::build(pipeline, tool_tests::OutputFormat::Text);
    EXPECT_EQ(run.status, 0) << c.name;
    // rfind from position 0 can match only at the very start. The failure message is cut to 300
    // characters so that a broken cut does not flood the log with a megabyte.
    EXPECT_EQ(run.err.rfind(c.noteStart, 0), 0u) << c.name << ": " << run.err.substr(0, 300);
    ASSERT_FALSE(run.err.empty()) << c.name;
    EXPECT_EQ(run.err.back(), '\n') << c.name;
    for (size_t start = 0, end; start < run.err.size(); start = end + 1) {
      end = run.err.find('\n', start);
      EXPECT_LT(end - start, kLineLimit) << c.name << ": " << run.err.substr(start, 300);
    }
  }
}

TEST_F(TypoNotesTest, DiffNotesEachSide) {
  Captured run = tool_tests::diff("gpu-lower-to-rocdl-pipeline",
                                  "gpu-lower-to-xevm-pipeline{xegpu-op-level=sub}",
                                  tool_tests::OutputFormat::Json);
  EXPECT_EQ(run.status, 1);
  // The first side's note comes before the second's, and JSON output leaves both on standard
  // error. 'sub' is too far from every level to earn a suggestion.
  EXPECT_EQ(run.err, kChipNoteLine + opLevelNote("'sub'"));
}

TEST_F(TypoNotesTest, TextThatDoesNotParseGetsItsErrorAndNoNote) {
  Captured run =
      tool_tests::build("gpu-lower-to-rocdl-pipeline{opt-level=x}", tool_tests::OutputFormat::Text);
  EXPECT_EQ(run.status, tool_tests::status(vgp::tool::Outcome::RejectedInput));
  // This text names no chip either, so it would draw the chip note if it parsed; a failed parse
  // must suppress that.
  EXPECT_EQ(run.err.find("note:"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.rfind("error: ", 0), 0u) << run.err;
}

TEST_F(TypoNotesTest, TheLibraryItselfWritesNothing) {
  for (const char *pipeline :
       {"gpu-lower-to-xevm-pipeline{xegpu-op-level=Workgroup}", "gpu-lower-to-rocdl-pipeline"}) {
    std::string messages;
    quor::raw_string_ostream errors(messages);
    vorn::OpPassManager manager("builtin.module");
    EXPECT_TRUE(quor::succeeded(vorn::parsePassPipeline(pipeline, manager, errors))) << pipeline;
    EXPECT_EQ(messages, "") << pipeline;
    // Shows that the silence comes from a pipeline that was really built, not from text that was
    // skipped.
    EXPECT_FALSE(manager.empty());
  }
}

} // namespace

// Notes on likely typos: written by the tool to standard error, never by the
// library, and never changing the exit status.
#include "CapturedCommand.h"
#include "ToolCommands.h"

#include "quor/raw_ostream.h"
#include "vorn/PassRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using tool_tests::capture;
using tool_tests::Captured;

constexpr const char *kOpLevelNote =
    "is none of 'workgroup', 'subgroup', 'lane'; the XeVM builder takes the lane path";
constexpr const char *kChipNote = "note: no chip given for gpu-lower-to-rocdl-pipeline";

struct NoteCase {
  const char *pipeline;
  /// The whole note, or "" for none.
  std::string note;
};

class TypoNoteTest : public tool_tests::RegisteredPipelinesTest,
                     public testing::WithParamInterface<NoteCase> {};

TEST_P(TypoNoteTest, BuildNotesExactlyTheLikelyTypos) {
  const NoteCase &c = GetParam();
  Captured run = capture([&] { return vgp::buildPipeline(c.pipeline, vgp::OutputFormat::Text); });
  EXPECT_EQ(run.status, 0);
  EXPECT_FALSE(run.out.empty());
  EXPECT_EQ(run.err, c.note);
}

std::string opLevelNote(const std::string &quoted, const std::string &suggestion = "") {
  return "note: xegpu-op-level " + quoted + " " + kOpLevelNote +
         (suggestion.empty() ? "" : " (did you mean '" + suggestion + "'?)") + "\n";
}

const std::string kChipNoteLine = std::string(kChipNote) +
                                  ", so every chip field stays empty; the option's description "
                                  "calls the chip required (e.g. chip=gfx942)\n";

INSTANTIATE_TEST_SUITE_P(
    Pipelines, TypoNoteTest,
    testing::Values(
        NoteCase{"gpu-lower-to-xevm-pipeline", ""},
        NoteCase{"gpu-lower-to-xevm-pipeline{xegpu-op-level=subgroup}", ""},
        NoteCase{"gpu-lower-to-xevm-pipeline{xegpu-op-level=lane}", ""},
        NoteCase{"gpu-lower-to-xevm-pipeline{xegpu-op-level=Workgroup}",
                 opLevelNote("'Workgroup'", "workgroup")},
        NoteCase{"gpu-lower-to-xevm-pipeline{xegpu-op-level=subgrup}",
                 opLevelNote("'subgrup'", "subgroup")},
        NoteCase{"gpu-lower-to-xevm-pipeline{xegpu-op-level=inst}", opLevelNote("'inst'")},
        NoteCase{"gpu-lower-to-xevm-pipeline{xegpu-op-level=}", opLevelNote("''")},
        NoteCase{"gpu-lower-to-xevm-pipeline{xegpu-op-level={lane }}", opLevelNote("'{lane }'")},
        NoteCase{"gpu-lower-to-rocdl-pipeline", kChipNoteLine},
        NoteCase{"gpu-lower-to-rocdl-pipeline{chip=}", kChipNoteLine},
        NoteCase{"gpu-lower-to-rocdl-pipeline{chip=gfx942}", ""},
        NoteCase{"gpu-lower-to-nvvm-pipeline{cubin-chip=}", ""}));

class TypoNotesTest : public tool_tests::RegisteredPipelinesTest {};

// Every command that reads pipeline text notes it once, keeps its status,
// and is silent with quiet.
TEST_F(TypoNotesTest, EveryPipelineCommandNotesAndQuietSilences) {
  const std::string typo = "gpu-lower-to-xevm-pipeline{xegpu-op-level=Lane}";
  const std::string good = "gpu-lower-to-xevm-pipeline";
  struct Command {
    const char *name;
    int status;
    std::function<int(vgp::Notes)> run;
  } commands[] = {
      {"print", 0, [&](vgp::Notes n) { return vgp::printPipeline(typo, n); }},
      {"build", 0,
       [&](vgp::Notes n) { return vgp::buildPipeline(typo, vgp::OutputFormat::Json, n); }},
      {"explain", 0,
       [&](vgp::Notes n) {
         return vgp::explainOption(typo, "zebin-chip", vgp::OutputFormat::Text, n);
       }},
      {"diff", 1,
       [&](vgp::Notes n) { return vgp::diffPipelines(good, typo, vgp::OutputFormat::Text, n); }},
      {"fingerprint", 0,
       [&](vgp::Notes n) {
         return vgp::fingerprintPipeline(typo, vgp::OutputFormat::Text,
                                         vgp::FingerprintOutput::Digest, n);
       }},
  };
  for (const Command &command : commands) {
    Captured shown = capture([&] { return command.run(vgp::Notes::Show); });
    EXPECT_EQ(shown.status, command.status) << command.name;
    EXPECT_EQ(shown.err, opLevelNote("'Lane'", "lane")) << command.name;
    Captured quiet = capture([&] { return command.run(vgp::Notes::Quiet); });
    EXPECT_EQ(quiet.status, command.status) << command.name;
    EXPECT_EQ(quiet.err, "") << command.name;
    EXPECT_EQ(quiet.out, shown.out) << command.name;
  }
}

TEST_F(TypoNotesTest, DiffNotesEachSide) {
  Captured run = capture([] {
    return vgp::diffPipelines("gpu-lower-to-rocdl-pipeline",
                              "gpu-lower-to-xevm-pipeline{xegpu-op-level=sub}",
                              vgp::OutputFormat::Json);
  });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, kChipNoteLine + opLevelNote("'sub'"));
}

TEST_F(TypoNotesTest, TextThatDoesNotParseGetsItsErrorAndNoNote) {
  Captured run = capture([] {
    return vgp::buildPipeline("gpu-lower-to-rocdl-pipeline{opt-level=x}", vgp::OutputFormat::Text);
  });
  EXPECT_EQ(run.status, vgp::kRejectedInput);
  EXPECT_EQ(run.err.find("note:"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.rfind("error: ", 0), 0u) << run.err;
}

TEST_F(TypoNotesTest, TheLibraryItselfWritesNothing) {
  for (const char *pipeline :
       {"gpu-lower-to-xevm-pipeline{xegpu-op-level=Workgroup}", "gpu-lower-to-rocdl-pipeline"}) {
    std::string messages;
    quor::raw_string_ostream errors(messages);
    vorn::OpPassManager manager("builtin.module");
    Captured run = capture([&] {
      return quor::succeeded(vorn::parsePassPipeline(pipeline, manager, errors)) ? 0 : 1;
    });
    EXPECT_EQ(run.status, 0) << pipeline;
    EXPECT_EQ(run.err, "") << pipeline;
    EXPECT_EQ(messages, "") << pipeline;
    EXPECT_FALSE(manager.empty());
  }
}

} // namespace

// diff: two built pipelines compared step by step.
#include "ToolRun.h"

#include "TestNames.h"

#include "inspection/PipelineDiff.h"
#include "inspection/PipelineDiffJson.h"
#include "inspection/PipelineJson.h"
#include "inspection/PipelineReading.h"
#include "inspection/TextFormat.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>

namespace {

using tool_tests::Captured;

// The expected result by name; the test turns Equal into exit status 0 and Differ into 1.
enum class Outcome { Equal, Differ };

struct DiffCommandCase {
  const char *name;
  const char *a;
  const char *b;
  Outcome outcome;

  friend void PrintTo(const DiffCommandCase &c, std::ostream *os) { *os << c.name; }
};

class DiffCommandTest : public tool_tests::RegisteredPipelinesTest,
                        public testing::WithParamInterface<DiffCommandCase> {};

// What the library itself finds for two pipeline texts, against which the command's output is
// measured. The notes of each side are kept apart because the JSON document takes them separately.
struct DiffOf {
  vgp::PipelineDiffResult result;
  std::vector<vgp::OptionNote> notesA, notesB;
};

DiffOf diffOf(const char *a, const char *b) {
  vgp::ReadPipeline readA, readB;
  vgp::PipelineTextFailure failure;
  // EXPECT and not ASSERT, because an ASSERT can only return from a void function. The test goes
  // on after a text that does not read, so the managers are checked for null before they are
  // dereferenced.
  EXPECT_TRUE(vgp::readPipeline(a, readA, failure)) << failure.report();
  EXPECT_TRUE(vgp::readPipeline(b, readB, failure)) << failure.report();
  if (!readA.manager || !readB.manager)
    return {};
  return {vgp::diffPipelines(*readA.manager, *readB.manager), vgp::pipelineNotes(readA),
          vgp::pipelineNotes(readB)};
}

// The status is diff(1)'s; each format is its writer's form of the one
// result, and text says nothing when the pipelines are equal.
TEST_P(DiffCommandTest, StatusSaysWhetherThePipelinesDifferAndEachFormatWritesTheResult) {
  const DiffCommandCase &c = GetParam();
  const int status = c.outcome == Outcome::Equal ? 0 : 1;
  // The expected output is built from the library's result with the same writers, so this test
  // covers how the command joins them, and the tests further down pin the wording itself.
  DiffOf diff = diffOf(c.a, c.b);
  const vgp::PipelineDiffResult &result = diff.result;
  EXPECT_EQ(result.equal(), c.outcome == Outcome::Equal);

  // Quiet keeps notes off standard error, not out of the document.
  Captured json =
      tool_tests::diff(c.a, c.b, tool_tests::OutputFormat::Json, tool_tests::Notes::Quiet);
  EXPECT_EQ(json.status, status) << json.err;
  // The writer's document has no newline at its end; the command adds one.
  EXPECT_EQ(json.out,
            vgp::dumpJson(vgp::pipelineDiffJson(result, diff.notesA, diff.notesB)) + "\n");

  Captured text =
      tool_tests::diff(c.a, c.b, tool_tests::OutputFormat::Text, tool_tests::Notes::Quiet);
  EXPECT_EQ(text.status, status) << text.err;
  // The header names the pipelines as they were typed, so diffText needs both texts besides the
  // result.
  EXPECT_EQ(text.out, c.outcome == Outcome::Equal ? "" : vgp::diffText(result, c.a, c.b));
}

// Equality is about what runs, not how it is written: opt-level=2 is what the pipeline uses
// anyway, and the op levels lane and inst build the same passes. In the last case both sides run
// cse twice in gpu.module, and the empty func.func() between them, which holds no pass, is enough
// to make them differ.
INSTANTIATE_TEST_SUITE_P(
    Pipelines, DiffCommandTest,
    testing::Values(
        DiffCommandCase{"SameValueGivenOrNot", "gpu-lower-to-nvvm-pipeline",
                        "gpu-lower-to-nvvm-pipeline{opt-level=2}", Outcome::Equal},
        DiffCommandCase{"OneField", "gpu-lower-to-nvvm-pipeline",
                        "gpu-lower-to-nvvm-pipeline{cubin-chip=sm_90}", Outcome::Differ},
        DiffCommandCase{"OtherTextSamePasses", "gpu-lower-to-xevm-pipeline{xegpu-op-level=lane}",
                        "gpu-lower-to-xevm-pipeline{xegpu-op-level=inst}", Outcome::Equal},
        DiffCommandCase{"NestingAlone", "builtin.module(gpu.module(cse),gpu.module(cse))",
                        "builtin.module(gpu.module(cse),func.func(),gpu.module(cse))",
                        Outcome::Differ}),
    vgp_catalogue::CaseName());

class DiffTest : public tool_tests::RegisteredPipelinesTest {};

TEST_F(DiffTest, TextShowsBothValuesOfAChangedField) {
  Captured run = tool_tests::diff("gpu-lower-to-rocdl-pipeline{chip=gfx90a}",
                                  "gpu-lower-to-rocdl-pipeline{chip=gfx942 abi=500 features=}",
                                  tool_tests::OutputFormat::Text);
  ASSERT_EQ(run.status, 1) << run.err;
  // The last line counts steps, not fields: there are four field lines, but A7 holds two of them,
  // so 3 are changed. The empty features= gives no line, as it changes no value. The columns are
  // padded to the widest entry, so any longer step number or anchor moves the text.
  EXPECT_EQ(run.out, "--- A: gpu-lower-to-rocdl-pipeline{chip=gfx90a} (22 steps)\n"
                     "+++ B: gpu-lower-to-rocdl-pipeline{chip=gfx942 abi=500 features=} "
                     "(22 steps)\n"
                     "~  A1 B1    builtin.module             convert-amdgpu-to-rocdl\n"
                     "     target-chip: gfx90a -> gfx942\n"
                     "~  A7 B7    builtin.module             gpu-rocdl-attach-target\n"
                     "     target-chip: gfx90a -> gfx942\n"
                     "     abi-version: 600 -> 500\n"
                     "~  A13 B13  builtin.module/gpu.module  convert-gpu-ops-to-rocdl-ops\n"
                     "     target-chip: gfx90a -> gfx942\n"
                     "0 removed, 0 added, 3 changed\n");
}

TEST_F(DiffTest, ADumpedPipelineShowsItsRemovedStepsUnderAOneLineHeader) {
  // The text form has one pass per line, so leaving out lines removes steps, and the result is
  // itself pipeline text that diff can read.
  Captured dumped = tool_tests::build("gpu-lower-to-nvvm-pipeline", tool_tests::OutputFormat::Text);
  ASSERT_EQ(dumped.status, 0) << dumped.err;
  std::string edited;
  std::istringstream lines(dumped.out);
  for (std::string line; std::getline(lines, line);)
    if (line.find("cse") == std::string::npos)
      edited += line + '\n';
  // The second pipeline now spans many lines. Three of the 23 steps were cse, which leaves 20.
  Captured run =
      tool_tests::diff("gpu-lower-to-nvvm-pipeline", edited, tool_tests::OutputFormat::Text);
  ASSERT_EQ(run.status, 1) << run.err;
  std::istringstream out(run.out);
  std::string headerA, headerB;
  std::getline(out, headerA);
  std::getline(out, headerB);
  EXPECT_EQ(headerA, "--- A: gpu-lower-to-nvvm-pipeline (23 steps)");
  // The line breaks of the edited text must not reach the header: it is joined into one line and
  // cut with "..." to at most 100 characters, but the step count still stands at its end.
  EXPECT_EQ(headerB.rfind("+++ B: builtin.module(convert-nvgpu-to-nvvm, gpu-kernel-outlining,", 0),
            0u)
      << headerB;
  EXPECT_LE(headerB.size(), 100u) << headerB;
  EXPECT_NE(headerB.find("... (20 steps)"), std::string::npos) << headerB;
  EXPECT_NE(run.out.find("3 removed, 0 added, 0 changed\n"), std::string::npos) << run.out;
}

TEST_F(DiffTest, TextShowsRemovedAndAddedStepsWithTheirRecords) {
  Captured run = tool_tests::diff("gpu-lower-to-xevm-pipeline{xegpu-op-level=subgroup}",
                                  "gpu-lower-to-xevm-pipeline{xegpu-op-level=lane zebin-chip=}",
                                  tool_tests::OutputFormat::Text);
  ASSERT_EQ(run.status, 1) << run.err;
  // An emptied value is written as '' so that the right side of the arrow is not blank.
  EXPECT_NE(run.out.find("~  A3 B3  builtin.module             gpu-xevm-attach-target\n"
                         "     target-chip: bmg -> ''\n"),
            std::string::npos)
      << run.out;
  // A removed step has no number in the B column and shows its fields in braces, because there is
  // no other side to compare them with.
  EXPECT_NE(run.out.find("-  A7     builtin.module/gpu.module  xegpu-propagate-layout{"
                         "leading-flag=false layout-kind=lane index-type-bitwidth=64}\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("12 removed, 0 added, 1 changed\n"), std::string::npos) << run.out;
}

TEST_F(DiffTest, EqualPipelinesPrintNothingAsText) {
  // The second text has spaces around it and spells out wave64=true, which is the default; neither
  // is a difference. Notes are shown here, so the empty standard error means that there were none
  // to give.
  Captured run = tool_tests::diff("gpu-lower-to-rocdl-pipeline{chip=gfx90a}",
                                  " gpu-lower-to-rocdl-pipeline{chip=gfx90a wave64=true} ",
                                  tool_tests::OutputFormat::Text, tool_tests::Notes::Show);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
}

// A picture of equal pipelines is still a whole graph, with every step in
// the grey of steps both run alike and none marked, so that `| dot` always
// has a document to draw.
TEST_F(DiffTest, EqualPipelinesStillDrawAWholePictureWithNothingMarked) {
  const char *a = "gpu-lower-to-nvvm-pipeline";
  const char *b = "gpu-lower-to-nvvm-pipeline{opt-level=2}";
  Captured run = tool_tests::diff(a, b, tool_tests::OutputFormat::Dot, tool_tests::Notes::Show);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("digraph pipeline {\n", 0), 0u) << run.out;
  EXPECT_EQ(run.out.substr(run.out.size() - 2), "}\n");
  // The label has to follow the step's number directly, so a line such as "step1 -> step2" is not
  // counted as a node.
  const std::regex node(R"(\n +step[0-9]+ \[label=)");
  // A default-constructed iterator marks the end, so the distance is the number of matches.
  const auto steps = static_cast<size_t>(
      std::distance(std::sregex_iterator(run.out.begin(), run.out.end(), node), {}));
  EXPECT_EQ(steps, diffOf(a, b).result.stepsA) << run.out;
  // A marked step's label would begin with its sign: - for removed, + for added, ~ for changed.
  for (const char *mark : {"label=\"-", "label=\"+", "label=\"~"})
    EXPECT_EQ(run.out.find(mark), std::string::npos) << mark;
}

// With JSON, standard output holds only the error document (RefusalTest
// checks its keys).
TEST_F(DiffTest, TroubleOnEitherSideIsStatusTwoWithNoDiffOnStandardOutput) {
  // A bad value, a misspelt option, an unclosed brace and an unknown pipeline, with the trouble on
  // either side.
  const std::pair<const char *, const char *> cases[] = {
      {"gpu-lower-to-nvvm-pipeline{opt-level=abc}", "gpu-lower-to-nvvm-pipeline"},
      {"gpu-lower-to-nvvm-pipeline", "gpu-lower-to-nvvm-pipeline{cubin-chp=x}"},
      {"gpu-lower-to-nvvm-pipeline", "gpu-lower-to-nvvm-pipeline{"},
      {"gpu-lower-to-nope-pipeline", "gpu-lower-to-nvvm-pipeline"},
  };
  for (const auto &pipelines : cases) {
    const char *a = pipelines.first;
    const char *b = pipelines.second;
    Captured text = tool_tests::diff(a, b, tool_tests::OutputFormat::Text);
    // `build` exits with 1 for opt-level=abc, but here 1 already means that the pipelines differ,
    // so every kind of trouble is 2.
    EXPECT_EQ(text.status, 2) << a << " / " << b;
    EXPECT_EQ(text.out, "");
    EXPECT_EQ(text.err.rfind("error: ", 0), 0u) << text.err;
    Captured json = tool_tests::diff(a, b, tool_tests::OutputFormat::Json);
    EXPECT_EQ(json.status, 2) << a << " / " << b;
    EXPECT_EQ(nlohmann::json::parse(json.out)["format"], "vorn-gpu-pipelines/error/1");
    // The format changes only standard output; the message for the reader is the same in both.
    EXPECT_EQ(json.err, text.err);
  }
}

} // namespace

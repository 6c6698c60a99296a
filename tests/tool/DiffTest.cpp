// diff: two built pipelines compared step by step.
#include "ToolRun.h"

#include "inspection/PipelineDiff.h"
#include "inspection/PipelineSteps.h"
#include <sstream>

#include "vorn/PassLibrary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <vector>

namespace {

using tool_tests::Captured;

struct DiffCase {
  const char *name;
  const char *a;
  const char *b;
  int status;
  int removed;
  int added;
  int changed;

  friend void PrintTo(const DiffCase &c, std::ostream *os) { *os << c.name; }
};

class DiffSummaryTest : public tool_tests::RegisteredPipelinesTest,
                        public testing::WithParamInterface<DiffCase> {};

TEST_P(DiffSummaryTest, CountsStepsRemovedAddedAndChanged) {
  const DiffCase &c = GetParam();
  Captured run =
      tool_tests::diff(c.a, c.b, tool_tests::OutputFormat::Json, tool_tests::Notes::Quiet);
  ASSERT_EQ(run.status, c.status) << run.err;
  nlohmann::json diff = nlohmann::json::parse(run.out);
  EXPECT_EQ(diff["equal"], c.status == 0);
  EXPECT_EQ(diff["removed"], c.removed);
  EXPECT_EQ(diff["added"], c.added);
  EXPECT_EQ(diff["changed"], c.changed);
  EXPECT_EQ(diff["differences"].size(), static_cast<size_t>(c.removed + c.added + c.changed));
}

INSTANTIATE_TEST_SUITE_P(
    Pipelines, DiffSummaryTest,
    testing::Values(
        DiffCase{"SameValueGivenOrNot", "gpu-lower-to-nvvm-pipeline",
                 "gpu-lower-to-nvvm-pipeline{opt-level=2}", 0, 0, 0, 0},
        DiffCase{"OneField", "gpu-lower-to-nvvm-pipeline",
                 "gpu-lower-to-nvvm-pipeline{cubin-chip=sm_90}", 1, 0, 0, 1},
        DiffCase{"OneOptionTwoSteps",
                 "gpu-lower-to-nvvm-pipeline{kernel-bare-ptr-calling-convention}",
                 "gpu-lower-to-nvvm-pipeline", 1, 0, 0, 2},
        DiffCase{"RocdlChips", "gpu-lower-to-rocdl-pipeline{chip=gfx90a}",
                 "gpu-lower-to-rocdl-pipeline{chip=gfx942}", 1, 0, 0, 3},
        DiffCase{"WorkgroupStageRemoved", "gpu-lower-to-xevm-pipeline",
                 "gpu-lower-to-xevm-pipeline{xegpu-op-level=subgroup}", 1, 8, 0, 0},
        DiffCase{"BothStagesAdded", "gpu-lower-to-xevm-pipeline{xegpu-op-level=lane}",
                 "gpu-lower-to-xevm-pipeline", 1, 0, 20, 0},
        DiffCase{"StageAndFields", "gpu-lower-to-xevm-pipeline",
                 "gpu-lower-to-xevm-pipeline{xegpu-op-level=subgroup use-64bit-index=false}", 1, 8,
                 0, 4},
        DiffCase{"OtherTextSamePasses", "gpu-lower-to-xevm-pipeline{xegpu-op-level=lane}",
                 "gpu-lower-to-xevm-pipeline{xegpu-op-level=inst}", 0, 0, 0, 0},
        DiffCase{"TwoVendors", "gpu-lower-to-nvvm-pipeline",
                 "gpu-lower-to-rocdl-pipeline{chip=gfx90a}", 1, 4, 3, 0}),
    [](const testing::TestParamInfo<DiffCase> &info) { return info.param.name; });

class DiffTest : public tool_tests::RegisteredPipelinesTest {};

// The four layout propagations all pair by name; only an alignment that
// weighs their fields pairs the lane ones with the lane ones.
TEST_F(DiffTest, AlignsARemovedStageAndPairsTheStepsAroundIt) {
  Captured run =
      tool_tests::diff("gpu-lower-to-xevm-pipeline",
                       "gpu-lower-to-xevm-pipeline{xegpu-op-level=subgroup use-64bit-index=false}",
                       tool_tests::OutputFormat::Json);
  ASSERT_EQ(run.status, 1) << run.err;
  nlohmann::json diff = nlohmann::json::parse(run.out);
  std::vector<int> removed;
  std::vector<std::vector<int>> changed;
  for (const auto &difference : diff["differences"]) {
    if (difference["change"] == "removed") {
      removed.push_back(difference["a"]["step"]);
      continue;
    }
    ASSERT_EQ(difference["change"], "changed");
    changed.push_back({difference["a"]["step"], difference["b"]["step"]});
    ASSERT_EQ(difference["fields"].size(), 1u);
    const auto &field = difference["fields"][0];
    if (field["name"] == "indexTypeBitwidth") {
      EXPECT_EQ(field["a"], 64);
      EXPECT_EQ(field["b"], 32);
    } else {
      EXPECT_EQ(field["name"], "is64BitIndex");
      EXPECT_EQ(field["a"], true);
      EXPECT_EQ(field["b"], false);
    }
  }
  EXPECT_EQ(removed, (std::vector<int>{7, 8, 9, 10, 11, 12, 13, 14}));
  EXPECT_EQ(changed, (std::vector<std::vector<int>>{{15, 7}, {18, 10}, {29, 21}, {30, 22}}));
}

TEST_F(DiffTest, TextShowsBothValuesOfAChangedField) {
  Captured run = tool_tests::diff("gpu-lower-to-rocdl-pipeline{chip=gfx90a}",
                                  "gpu-lower-to-rocdl-pipeline{chip=gfx942 abi=500 features=}",
                                  tool_tests::OutputFormat::Text);
  ASSERT_EQ(run.status, 1) << run.err;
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
  Captured dumped = tool_tests::build("gpu-lower-to-nvvm-pipeline", tool_tests::OutputFormat::Text);
  ASSERT_EQ(dumped.status, 0) << dumped.err;
  std::string edited;
  std::istringstream lines(dumped.out);
  for (std::string line; std::getline(lines, line);)
    if (line.find("cse") == std::string::npos)
      edited += line + '\n';
  Captured run =
      tool_tests::diff("gpu-lower-to-nvvm-pipeline", edited, tool_tests::OutputFormat::Text);
  ASSERT_EQ(run.status, 1) << run.err;
  std::istringstream out(run.out);
  std::string headerA, headerB;
  std::getline(out, headerA);
  std::getline(out, headerB);
  EXPECT_EQ(headerA, "--- A: gpu-lower-to-nvvm-pipeline (23 steps)");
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
  EXPECT_NE(run.out.find("~  A3 B3  builtin.module             gpu-xevm-attach-target\n"
                         "     target-chip: bmg -> ''\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("-  A7     builtin.module/gpu.module  xegpu-propagate-layout{"
                         "leading-flag=false layout-kind=lane index-type-bitwidth=64}\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("12 removed, 0 added, 1 changed\n"), std::string::npos) << run.out;
}

TEST_F(DiffTest, EqualPipelinesPrintNothingAsText) {
  Captured run = tool_tests::diff("gpu-lower-to-rocdl-pipeline{chip=gfx90a}",
                                  " gpu-lower-to-rocdl-pipeline{chip=gfx90a wave64=true} ",
                                  tool_tests::OutputFormat::Text, tool_tests::Notes::Show);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
}

TEST_F(DiffTest, TroubleOnEitherSideIsStatusTwoWithNothingOnStandardOutput) {
  const std::pair<const char *, const char *> cases[] = {
      {"gpu-lower-to-nvvm-pipeline{opt-level=abc}", "gpu-lower-to-nvvm-pipeline"},
      {"gpu-lower-to-nvvm-pipeline", "gpu-lower-to-nvvm-pipeline{cubin-chp=x}"},
      {"gpu-lower-to-nvvm-pipeline", "gpu-lower-to-nvvm-pipeline{"},
      {"gpu-lower-to-nope-pipeline", "gpu-lower-to-nvvm-pipeline"},
  };
  for (const auto &pipelines : cases) {
    const char *a = pipelines.first;
    const char *b = pipelines.second;
    Captured run = tool_tests::diff(a, b, tool_tests::OutputFormat::Json);
    EXPECT_EQ(run.status, 2) << a << " / " << b;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("error: ", 0), 0u) << run.err;
  }
}

TEST(PipelineDiffTest, NestingAloneIsADifference) {
  vorn::OpPassManager merged("builtin.module");
  merged.nest("gpu.module").addPass(vorn::createCSEPass());
  merged.nest("gpu.module").addPass(vorn::createCSEPass());
  vorn::OpPassManager split("builtin.module");
  split.nest("gpu.module").addPass(vorn::createCSEPass());
  split.nest("func.func");
  split.nest("gpu.module").addPass(vorn::createCSEPass());
  std::vector<vgp::PipelineStep> stepsMerged = vgp::collectSteps(merged);
  std::vector<vgp::PipelineStep> stepsSplit = vgp::collectSteps(split);
  ASSERT_EQ(stepsMerged.size(), 2u);
  EXPECT_EQ(stepsSplit[1].anchorPath, "builtin.module/gpu.module");

  vgp::PipelineDiffResult differences = vgp::diffPipelines(merged, split);
  EXPECT_TRUE(differences.json["differences"].empty());
  EXPECT_TRUE(differences.json["nestingDiffers"].get<bool>());
  EXPECT_FALSE(differences.equal);
  EXPECT_FALSE(differences.json["equal"].get<bool>());
  EXPECT_TRUE(vgp::diffPipelines(merged, merged).equal);
}

TEST(PipelineDiffTest, APassMovedIntoANestingIsRemovedAndAdded) {
  vorn::OpPassManager top("builtin.module");
  top.addPass(vorn::createCanonicalizerPass());
  top.addPass(vorn::createCSEPass());
  vorn::OpPassManager nested("builtin.module");
  nested.addPass(vorn::createCanonicalizerPass());
  nested.nest("gpu.module").addPass(vorn::createCSEPass());
  std::vector<vgp::PipelineStep> a = vgp::collectSteps(top);
  std::vector<vgp::PipelineStep> b = vgp::collectSteps(nested);
  std::vector<vgp::StepPair> pairs = vgp::alignSteps(a, b);
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_TRUE(pairs[0].a && pairs[0].b);
  EXPECT_TRUE(pairs[1].a && !pairs[1].b); // removed before added
  EXPECT_TRUE(!pairs[2].a && pairs[2].b);
}

} // namespace

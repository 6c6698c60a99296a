// explain: which steps and record fields an option reaches, found by
// building the pipeline at other values of the option.
#include "ToolRun.h"

#include "pass_options/Option.h"
#include "pass_options/PassPipelineRegistration.h"
#include "vorn/PassLibrary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using tool_tests::Captured;

nlohmann::json explainJson(const std::string &pipeline, const std::string &option) {
  Captured run = tool_tests::explain(pipeline, option, tool_tests::OutputFormat::Json,
                                     tool_tests::Notes::Quiet);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  return nlohmann::json::parse(run.out);
}

using Reach = std::vector<std::pair<int, std::string>>; // (step, field)

Reach reachedFields(const nlohmann::json &explanation) {
  Reach reach;
  for (const auto &field : explanation["fields"])
    reach.emplace_back(field["step"].get<int>(), field["field"].get<std::string>());
  return reach;
}

struct ReachCase {
  const char *pipeline;
  const char *option;
  Reach fields;

  friend void PrintTo(const ReachCase &c, std::ostream *os) {
    *os << c.pipeline << " " << c.option;
  }
};

class ExplainReachTest : public tool_tests::RegisteredPipelinesTest,
                         public testing::WithParamInterface<ReachCase> {};

// Every option of every pipeline, against where the builders are documented
// to put it. No option chooses passes except the XeVM op level (below).
TEST_P(ExplainReachTest, FindsEveryFieldTheOptionReachesAndNoOther) {
  const ReachCase &c = GetParam();
  nlohmann::json explanation = explainJson(c.pipeline, c.option);
  EXPECT_EQ(reachedFields(explanation), c.fields);
  EXPECT_FALSE(explanation["changesPasses"]);
  EXPECT_FALSE(explanation["trials"].empty());
}

constexpr const char *kNvvm = "gpu-lower-to-nvvm-pipeline";
constexpr const char *kRocdl = "gpu-lower-to-rocdl-pipeline{chip=gfx90a}";
constexpr const char *kXevm = "gpu-lower-to-xevm-pipeline";

INSTANTIATE_TEST_SUITE_P(
    AllOptions, ExplainReachTest,
    testing::Values(
        ReachCase{kNvvm, "index-bitwidth", {{11, "indexTypeBitwidth"}, {14, "indexTypeBitwidth"}}},
        ReachCase{kNvvm, "cubin-triple", {{8, "targetTriple"}}},
        ReachCase{kNvvm, "cubin-chip", {{8, "targetChip"}}},
        ReachCase{kNvvm, "cubin-features", {{8, "targetFeatures"}}},
        ReachCase{kNvvm, "cubin-format", {{19, "outputFormat"}}},
        ReachCase{kNvvm, "ptxas-cmd-options", {{8, "downstreamCompilerOptions"}}},
        ReachCase{kNvvm, "opt-level", {{8, "optimizationLevel"}}},
        ReachCase{kNvvm,
                  "kernel-bare-ptr-calling-convention",
                  {{14, "kernelBarePtrConvention"}, {18, "kernelBarePtrConvention"}}},
        ReachCase{kNvvm, "host-bare-ptr-calling-convention", {{18, "hostBarePtrConvention"}}},
        ReachCase{kNvvm, "allow-pattern-rollback", {{14, "enablePatternRollback"}}},
        ReachCase{kRocdl, "index-bitwidth", {{10, "indexTypeBitwidth"}, {13, "indexTypeBitwidth"}}},
        ReachCase{kRocdl, "triple", {{7, "targetTriple"}}},
        ReachCase{kRocdl, "chip", {{1, "targetChip"}, {7, "targetChip"}, {13, "targetChip"}}},
        ReachCase{"gpu-lower-to-rocdl-pipeline",
                  "chip",
                  {{1, "targetChip"}, {7, "targetChip"}, {13, "targetChip"}}},
        ReachCase{kRocdl, "features", {{7, "targetFeatures"}}},
        ReachCase{kRocdl, "binary-format", {{18, "outputFormat"}}},
        ReachCase{kRocdl, "abi", {{7, "abiVersion"}}},
        ReachCase{kRocdl, "wave64", {{7, "wave64Mode"}}},
        ReachCase{kRocdl, "opt-level", {{7, "optimizationLevel"}}},
        ReachCase{kRocdl, "rocdl-cmd-options", {{18, "downstreamCompilerOptions"}}},
        ReachCase{kRocdl,
                  "kernel-bare-ptr-calling-convention",
                  {{13, "kernelBarePtrConvention"}, {17, "kernelBarePtrConvention"}}},
        ReachCase{kRocdl, "host-bare-ptr-calling-convention", {{17, "hostBarePtrConvention"}}},
        ReachCase{kXevm,
                  "use-64bit-index",
                  {{15, "indexTypeBitwidth"},
                   {18, "indexTypeBitwidth"},
                   {29, "is64BitIndex"},
                   {30, "is64BitIndex"}}},
        ReachCase{"gpu-lower-to-xevm-pipeline{xegpu-op-level=lane}",
                  "use-64bit-index",
                  {{9, "is64BitIndex"}, {10, "is64BitIndex"}}},
        ReachCase{kXevm, "kernel-bare-ptr-calling-convention", {{37, "kernelBarePtrConvention"}}},
        ReachCase{kXevm, "host-bare-ptr-calling-convention", {{37, "hostBarePtrConvention"}}},
        ReachCase{kXevm, "binary-format", {{45, "outputFormat"}}},
        ReachCase{kXevm, "xevm-module-matcher", {{3, "moduleMatcher"}}},
        ReachCase{kXevm, "zebin-triple", {{3, "targetTriple"}}},
        ReachCase{kXevm, "zebin-chip", {{3, "targetChip"}}},
        ReachCase{kXevm, "opt-level", {{3, "optimizationLevel"}}},
        ReachCase{kXevm,
                  "igc-cmd-options",
                  {{3, "downstreamCompilerOptions"}, {45, "downstreamCompilerOptions"}}},
        ReachCase{kXevm, "unsupported-source-types", {{32, "sourceTypes"}}},
        ReachCase{kXevm, "supported-target-types", {{31, "targetType"}, {32, "targetType"}}},
        ReachCase{kXevm, "math-extend-extra-types", {{31, "extraTypes"}}}),
    [](const testing::TestParamInfo<ReachCase> &info) {
      // "gpu-lower-to-nvvm-pipeline" and "opt-level" -> "nvvm_opt_level"; a
      // pipeline text with options adds "_given_options".
      std::string pipeline = info.param.pipeline;
      std::string name = pipeline.substr(13, pipeline.find("-pipeline") - 13) + "_" +
                         info.param.option +
                         (pipeline.find('{') == std::string::npos ? "" : "_given_options");
      for (char &c : name)
        if (c == '-')
          c = '_';
      return name;
    });

class ExplainTest : public tool_tests::RegisteredPipelinesTest {};

int stepsWithValue(const nlohmann::json &explanation, const std::string &value) {
  for (const auto &trial : explanation["trials"])
    if (trial["value"] == value)
      return trial["steps"].get<int>();
  return -1;
}

TEST_F(ExplainTest, OpLevelChoosesStagesAndTheDescriptionWordsRevealThem) {
  nlohmann::json explanation = explainJson(kXevm, "xegpu-op-level");
  EXPECT_TRUE(explanation["changesPasses"]);
  EXPECT_EQ(explanation["steps"], 45);
  EXPECT_EQ(stepsWithValue(explanation, "subgroup"), 37);
  EXPECT_EQ(stepsWithValue(explanation, "lane"), 25);
  EXPECT_EQ(stepsWithValue(explanation, "workgroup-probe1"), 25);
  for (const auto &trial : explanation["trials"]) {
    std::vector<int> without = trial["withoutSteps"];
    std::vector<int> expected;
    for (int step = 7; step <= (trial["value"] == "subgroup" ? 14 : 26); ++step)
      expected.push_back(step);
    EXPECT_EQ(without, expected) << trial["value"];
    EXPECT_TRUE(trial["addedSteps"].empty());
  }
  // The stages come and go whole: no paired step has other field values.
  EXPECT_TRUE(explanation["fields"].empty()) << explanation["fields"].dump();
}

TEST_F(ExplainTest, StagesThatOnlyOtherValuesRunAreAddedAfterThePrefix) {
  nlohmann::json explanation =
      explainJson("gpu-lower-to-xevm-pipeline{xegpu-op-level=lane}", "xegpu-op-level");
  EXPECT_TRUE(explanation["changesPasses"]);
  for (const auto &trial : explanation["trials"]) {
    if (trial["value"] != "workgroup" && trial["value"] != "subgroup") {
      EXPECT_TRUE(trial["samePasses"]) << trial["value"];
      continue;
    }
    const auto &added = trial["addedSteps"];
    ASSERT_EQ(added.size(), trial["value"] == "workgroup" ? 20u : 12u);
    for (size_t i = 0; i < added.size(); ++i) {
      EXPECT_EQ(added[i]["after"], 6);
      EXPECT_EQ(added[i]["step"], 7 + i);
      EXPECT_EQ(added[i]["anchor"], "builtin.module/gpu.module");
    }
    EXPECT_EQ(added[0]["pass"], "xegpu-propagate-layout");
  }
}

TEST_F(ExplainTest, ReportsTheFieldValuesOfEachValueTried) {
  nlohmann::json explanation = explainJson("gpu-lower-to-nvvm-pipeline{opt-level=3}", "opt-level");
  EXPECT_EQ(explanation["option"]["value"], "3");
  EXPECT_EQ(explanation["option"]["type"], "int");
  ASSERT_EQ(explanation["fields"].size(), 1u);
  const auto &field = explanation["fields"][0];
  EXPECT_EQ(field["anchor"], "builtin.module");
  EXPECT_EQ(field["pass"], "gpu-nvvm-attach-target");
  EXPECT_EQ(field["record"], "GpuNVVMAttachTargetOptions");
  EXPECT_EQ(field["value"], 3);
  EXPECT_EQ(field["trials"], nlohmann::json::parse(R"([{"value": "4", "fieldValue": 4},
                                                       {"value": "5", "fieldValue": 5}])"));
}

TEST_F(ExplainTest, TextNamesStepsWithTheirAnchorPath) {
  Captured run = tool_tests::explain(kXevm, "use-64bit-index", tool_tests::OutputFormat::Text,
                                     tool_tests::Notes::Show);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "use-64bit-index of gpu-lower-to-xevm-pipeline (bool): true\n"
                     "    Bitwidth of the index type (host & device)\n"
                     "built again with use-64bit-index set to: false\n"
                     "\n"
                     "which passes run: unchanged (45 steps with every value)\n"
                     "\n"
                     "record fields reached: 4\n"
                     "  step 15  builtin.module/gpu.module  xegpu-propagate-layout           "
                     "index-type-bitwidth: 64 (use-64bit-index=false: 32)\n"
                     "  step 18  builtin.module/gpu.module  xegpu-propagate-layout           "
                     "index-type-bitwidth: 64 (use-64bit-index=false: 32)\n"
                     "  step 29  builtin.module/gpu.module  convert-xegpu-to-xevm            "
                     "is64-bit-index: true (use-64bit-index=false: false)\n"
                     "  step 30  builtin.module/gpu.module  convert-gpu-ops-to-quor-spv-ops  "
                     "is64-bit-index: true (use-64bit-index=false: false)\n");
}

TEST_F(ExplainTest, RejectsUnknownOptionsAndTextThatDoesNotParse) {
  Captured unknown = tool_tests::explain(kNvvm, "cubin-chp", tool_tests::OutputFormat::Text);
  EXPECT_EQ(unknown.status, tool_tests::status(vgp::tool::Outcome::UsageError));
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(unknown.err, "error: gpu-lower-to-nvvm-pipeline has no option 'cubin-chp'; "
                         "'vorn-gpu-pipelines options gpu-lower-to-nvvm-pipeline' lists them\n");

  Captured rejected = tool_tests::explain("gpu-lower-to-nvvm-pipeline{opt-level=abc}", "opt-level",
                                          tool_tests::OutputFormat::Json);
  EXPECT_EQ(rejected.status, tool_tests::status(vgp::tool::Outcome::RejectedInput));
  EXPECT_EQ(rejected.out, "");
  EXPECT_NE(rejected.err.find("error: invalid value 'abc'"), std::string::npos) << rejected.err;
}

// A pipeline that no table in the tool could know: a mode named only in its
// description decides whether a device pass runs.
struct ProbeOptions : vorn::PassPipelineOptions<ProbeOptions> {
  PassOptions::Option<std::string> mode{*this, "mode", quor::cl::desc("Speed: careful | fast"),
                                        quor::cl::init("careful")};
  PassOptions::Option<int> width{*this, "width", quor::cl::desc("Index width"),
                                 quor::cl::init(2147483646)};
  PassOptions::Option<bool> unused{*this, "unused", quor::cl::desc("Reaches nothing")};
};

void buildProbePipeline(vorn::OpPassManager &manager, const ProbeOptions &options) {
  manager.addPass(vorn::createCSEPass());
  if (options.mode.value == "fast")
    manager.nest("gpu.module").addPass(vorn::createCanonicalizerPass());
  vorn::ConvertIndexToQUORPassOptions index;
  index.indexTypeBitwidth = options.width.value;
  manager.addPass(vorn::createConvertIndexToQUORPass(index));
}

class ExplainAnyPipelineTest : public testing::Test {
protected:
  static void SetUpTestSuite() {
    vorn::PassPipelineRegistration<ProbeOptions>("tool-test-probe-pipeline", "A probe.",
                                                 buildProbePipeline);
  }
};

TEST_F(ExplainAnyPipelineTest, DerivesTheReachFromTheBuilderAlone) {
  nlohmann::json mode = explainJson("tool-test-probe-pipeline", "mode");
  EXPECT_TRUE(mode["changesPasses"]);
  EXPECT_EQ(stepsWithValue(mode, "fast"), 3);
  EXPECT_EQ(stepsWithValue(mode, "careful-probe1"), 2);
  EXPECT_TRUE(mode["fields"].empty());

  // At the top of its range an integer is tried below its value.
  nlohmann::json width = explainJson("tool-test-probe-pipeline", "width");
  EXPECT_FALSE(width["changesPasses"]);
  EXPECT_EQ(reachedFields(width), (Reach{{2, "indexTypeBitwidth"}}));
  EXPECT_EQ(width["fields"][0]["trials"][0]["value"], "2147483645");

  nlohmann::json unused = explainJson("tool-test-probe-pipeline", "unused");
  EXPECT_FALSE(unused["changesPasses"]);
  EXPECT_TRUE(unused["fields"].empty());
  EXPECT_EQ(unused["trials"].size(), 1u);
}

} // namespace

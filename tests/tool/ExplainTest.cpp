// explain: which steps and record fields an option reaches, found by
// building the pipeline at other values of the option.
#include "ToolRun.h"

#include "inspection/Explain.h"
#include "inspection/ExplainJson.h"
#include "inspection/PipelineJson.h"
#include "inspection/TextFormat.h"

#include "pass_options/Option.h"
#include "pass_options/PassPipelineRegistration.h"
#include "vorn/PassLibrary.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using tool_tests::Captured;

// Tests explain, which rebuilds a pipeline with other values of one option and reports what moved.
// The first tests compare the command's output with the library's result and with literal text,
// including the messages for bad requests. The later ones register a small probe pipeline whose
// builder is fully known here, so its expected steps and fields can be worked out by hand. Both
// halves get the library's result through the same helper.
constexpr const char *kNvvm = "gpu-lower-to-nvvm-pipeline";
constexpr const char *kXevm = "gpu-lower-to-xevm-pipeline";

vgp::OptionExplanation explanationOf(const std::string &pipeline, const std::string &option) {
  vgp::OptionExplanation explanation;
  vgp::PipelineTextFailure failure;
  // A failure is recorded, but the explanation is still returned, so callers go on with whatever
  // it holds.
  EXPECT_TRUE(vgp::explainOption(pipeline, option, explanation, failure)) << failure.report();
  return explanation;
}

class ExplainTest : public tool_tests::RegisteredPipelinesTest {};

// Each format is its writer's form of the one result.
TEST_F(ExplainTest, EachFormatWritesTheResult) {
  // The last request has a list with a nested group in braces, so both writers also have to cope
  // with a value that is not a single word.
  const std::pair<const char *, const char *> requests[] = {
      {kXevm, "xegpu-op-level"},
      {"gpu-lower-to-rocdl-pipeline{chip=gfx90a}", "chip"},
      {"gpu-lower-to-xevm-pipeline{math-extend-extra-types={{x y}, z}}", "math-extend-extra-types"},
  };
  for (const auto &[pipeline, option] : requests) {
    vgp::OptionExplanation explanation = explanationOf(pipeline, option);
    Captured json = tool_tests::explain(pipeline, option, tool_tests::OutputFormat::Json,
                                        tool_tests::Notes::Quiet);
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out, vgp::dumpJson(vgp::explanationJson(explanation)) + "\n") << pipeline;
    Captured text = tool_tests::explain(pipeline, option, tool_tests::OutputFormat::Text,
                                        tool_tests::Notes::Quiet);
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out, vgp::explainText(explanation)) << pipeline;
  }
}

TEST_F(ExplainTest, TextNamesStepsWithTheirAnchorPath) {
  Captured run = tool_tests::explain(kXevm, "use-64bit-index", tool_tests::OutputFormat::Text,
                                     tool_tests::Notes::Show);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // A bool has just one other value, so there is one rebuild, with false. Both values give 45
  // steps, hence "unchanged", and the reach shows in the records alone: two widths go from 64 to
  // 32 and two flags from true to false, which makes four fields.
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
  // The two failures have different statuses. A wrong option name is a mistake in the command's
  // own arguments, while a bad value inside the pipeline text, as below, is rejected input.
  EXPECT_EQ(unknown.status, tool_tests::status(vgp::tool::Outcome::UsageError));
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(unknown.err, "error: gpu-lower-to-nvvm-pipeline has no option 'cubin-chp'; "
                         "did you mean 'cubin-chip'?\n");

  Captured rejected = tool_tests::explain("gpu-lower-to-nvvm-pipeline{opt-level=abc}", "opt-level",
                                          tool_tests::OutputFormat::Text);
  EXPECT_EQ(rejected.status, tool_tests::status(vgp::tool::Outcome::RejectedInput));
  EXPECT_EQ(rejected.out, "");
  EXPECT_NE(rejected.err.find("error: invalid value 'abc'"), std::string::npos) << rejected.err;
}

// A pipeline that no table in the tool could know: a mode that only its own
// data names as a known value decides whether a device pass runs.
struct ProbeOptions : vorn::PassPipelineOptions<ProbeOptions> {
  // Passing *this ties the option to this record under the given name, which is how pipeline text
  // can set it.
  PassOptions::Option<std::string> mode{*this, "mode", quor::cl::desc("Speed: careful | fast"),
                                        quor::cl::init("careful")};
  // One below the largest 32-bit int, so the test can see which way a trial moves near the limit.
  PassOptions::Option<int> width{*this, "width", quor::cl::desc("Index width"),
                                 quor::cl::init(2147483646)};
  PassOptions::Option<bool> unused{*this, "unused", quor::cl::desc("Reaches nothing")};
};

// With "careful" this builds two steps, cse and the index conversion. With "fast" a canonicalizer
// nested under gpu.module goes between them, making three. Any other mode acts like "careful", as
// only "fast" is compared.
void buildProbePipeline(vorn::OpPassManager &manager, const ProbeOptions &options) {
  manager.addPass(vorn::createCSEPass());
  if (options.mode.value == "fast")
    manager.nest("gpu.module").addPass(vorn::createCanonicalizerPass());
  vorn::ConvertIndexToQUORPassOptions index;
  // This is the sole path from width to a record, so explaining width should find exactly one
  // field.
  index.indexTypeBitwidth = options.width.value;
  manager.addPass(vorn::createConvertIndexToQUORPass(index));
}

class ExplainAnyPipelineTest : public testing::Test {
protected:
  // Runs once for the suite, before its first test, so the probe is registered a single time.
  static void SetUpTestSuite() {
    // The hint supplies "fast" as a value to try. The builder reveals it only through a
    // comparison, and the test below relies on a trial with that value.
    vorn::PassPipelineRegistration<ProbeOptions>(
        "tool-test-probe-pipeline", "A probe.", buildProbePipeline,
        {vorn::OptionHint::known("mode", "", {"careful", "fast"})});
  }
};

TEST_F(ExplainAnyPipelineTest, DerivesTheReachFromTheBuilderAlone) {
  vgp::OptionExplanation mode = explanationOf("tool-test-probe-pipeline", "mode");
  EXPECT_TRUE(mode.changesPasses());
  const vgp::ExplainTrial *fast = mode.findTrial(std::string("fast"));
  const vgp::ExplainTrial *probe = mode.findTrial(std::string("careful-probe1"));
  // findTrial returns a pointer, so both are checked before they are dereferenced.
  ASSERT_TRUE(fast && probe);
  EXPECT_EQ(fast->steps, 3u);
  ASSERT_EQ(fast->addedSteps.size(), 1u);
  // The two numbers count in different pipelines: the new step follows step 1, cse, of the
  // original and is itself step 2 of the trial.
  EXPECT_EQ(fast->addedSteps[0].after, 1u);
  EXPECT_EQ(fast->addedSteps[0].step, 2u);
  EXPECT_EQ(fast->addedSteps[0].anchorPath, "builtin.module/gpu.module");
  EXPECT_EQ(fast->addedSteps[0].pass, "canonicalizer");
  // A made-up mode is tried as well. It is not "fast", so the two original steps remain and the
  // passes are the same.
  EXPECT_EQ(probe->steps, 2u);
  EXPECT_TRUE(probe->samePasses());
  // The mode decides which passes run but is copied into no record, so it has no fields.
  EXPECT_TRUE(mode.fields.empty());

  // At the top of its range an integer is tried below its value.
  vgp::OptionExplanation width = explanationOf("tool-test-probe-pipeline", "width");
  EXPECT_FALSE(width.changesPasses());
  ASSERT_EQ(width.fields.size(), 1u);
  // Only width varies here and mode stays "careful", so the index conversion is step 2, not 3.
  EXPECT_EQ(width.fields[0].step, 2u);
  EXPECT_EQ(width.fields[0].field, "index-type-bitwidth");
  // The trial value is 2147483646 - 1, a step down rather than up.
  EXPECT_EQ(width.fields[0].trials[0].value, vgp::OptionValue(std::int64_t{2147483645}));

  vgp::OptionExplanation unused = explanationOf("tool-test-probe-pipeline", "unused");
  EXPECT_FALSE(unused.changesPasses());
  EXPECT_TRUE(unused.fields.empty());
  // The option was still tried once, with the other bool value, so the empty results above come
  // from a real rebuild and not from skipping it.
  EXPECT_EQ(unused.trials.size(), 1u);
}

} // namespace

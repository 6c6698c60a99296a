//===- XeVMPipelineTest.cpp - The Intel pipeline's stages and records -----===//
#include "PipelineVariation.h"

#include "PipelineCatalogue.h"
#include "TestNames.h"

#include "gpu_pipelines/Pipelines.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace pipeline_tests {
namespace {

using vgp_catalogue::XeVM;
using vorn::OpPassManager;
using vorn::gpu::buildLowerToXeVMPassPipeline;
using vorn::gpu::GPUToXeVMPipelineOptions;

struct OpLevelCase {
  const char *name;
  std::string level;
  size_t passCount;
  bool workgroupStage;
  bool subgroupStage;

  friend void PrintTo(const OpLevelCase &c, std::ostream *os) { *os << '"' << c.level << '"'; }
};

class XeVMOpLevel : public testing::TestWithParam<OpLevelCase> {};

// The op level picks the stages; each chosen pass sits where its step
// places it, and every nested pass came through its own nest request.
TEST_P(XeVMOpLevel, AppendsThePrefixTheChosenStagesAndTheCommonTail) {
  const OpLevelCase &c = GetParam();
  std::vector<std::pair<int, int>> ranges = {{1, 6}};
  if (c.workgroupStage)
    ranges.push_back({7, 14});
  if (c.subgroupStage)
    ranges.push_back({15, 26});
  ranges.push_back({27, 45});
  const Steps expected = selectSteps(xevmDefaultSteps(), ranges);
  ASSERT_EQ(expected.size(), c.passCount);

  GPUToXeVMPipelineOptions options;
  options.xegpuOpLevel = c.level;
  OpPassManager pm;
  buildLowerToXeVMPassPipeline(pm, options);

  EXPECT_TRUE(holdsPipeline(pm, expected));
  EXPECT_EQ(pm.getNumPasses(), c.passCount);
  EXPECT_EQ(XeVM::expectedPasses(options), c.passCount) << "the catalogue's count";
  EXPECT_EQ(pm.getNumNestRequests(), countNested(expected));
}

const OpLevelCase opLevels[] = {
    {"Workgroup", "workgroup", XeVM::kWorkgroupPasses, true, true},
    {"Subgroup", "subgroup", XeVM::kSubgroupPasses, false, true},
    {"Lane", "lane", XeVM::kOtherLevelPasses, false, false},
    {"CapitalWorkgroup", "Workgroup", XeVM::kOtherLevelPasses, false, false},
    {"CapitalSubgroup", "Subgroup", XeVM::kOtherLevelPasses, false, false},
    {"Inst", "inst", XeVM::kOtherLevelPasses, false, false},
    {"Empty", "", XeVM::kOtherLevelPasses, false, false},
    {"WorkgroupWithTrailingBlank", "workgroup ", XeVM::kOtherLevelPasses, false, false},
};

INSTANTIATE_TEST_SUITE_P(Levels, XeVMOpLevel, testing::ValuesIn(opLevels),
                         vgp_catalogue::CaseName());

TEST(XeVMPipeline, WorkgroupLevelGroupsPassesByTheOperationTheyRunOn) {
  const GPUToXeVMPipelineOptions options;
  OpPassManager pm;
  buildLowerToXeVMPassPipeline(pm, options);

  // Top: 4 passes, func.func, builtin.module, gpu.module (steps 7-34), 7
  // passes, gpu.module (steps 42-44), 1 pass.
  const auto entries = pm.getEntries();
  ASSERT_EQ(entries.size(), 4u + 1u + 1u + 1u + 7u + 1u + 1u);
  const std::pair<size_t, const char *> nestedEntries[] = {
      {4, "func.func"}, {5, "builtin.module"}, {6, "gpu.module"}, {14, "gpu.module"}};
  const size_t nestedPassCounts[] = {1, 1, 28, 3};
  size_t n = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const OpPassManager *nestedManager = entries[i].getNested();
    if (n < 4 && i == nestedEntries[n].first) {
      ASSERT_NE(nestedManager, nullptr) << "entry " << i;
      EXPECT_EQ(nestedManager->getOpName().str(), nestedEntries[n].second) << "entry " << i;
      EXPECT_EQ(nestedManager->getNumPasses(), nestedPassCounts[n]) << "entry " << i;
      ++n;
    } else {
      EXPECT_EQ(nestedManager, nullptr) << "entry " << i;
    }
  }
  EXPECT_EQ(pm.getNumNestRequests(), 1u + 1u + 28u + 3u);
}

// At the workgroup level every step is present: each option must reach
// exactly the record fields it feeds and no other.
const RecordVariation<GPUToXeVMPipelineOptions> xevmVariations[] = {
    {"Defaults", [](GPUToXeVMPipelineOptions &) {}, {}},
    // The workgroup stage's layouts (steps 7 and 12) stay 64-bit.
    {"ThirtyTwoBitIndex",
     [](GPUToXeVMPipelineOptions &o) { o.use64bitIndex = false; },
     {{15, "index-type-bitwidth", 32},
      {18, "index-type-bitwidth", 32},
      {29, "is64-bit-index", false},
      {30, "is64-bit-index", false}}},
    {"NoUnsupportedSourceTypes",
     [](GPUToXeVMPipelineOptions &o) { o.unsupportedSourceTypes.storage.clear(); },
     {{32, "source-types", Json::array()}}},
    {"NoMathExtendExtraTypes",
     [](GPUToXeVMPipelineOptions &o) { o.mathExtendExtraTypes.storage.clear(); },
     {{31, "extra-types", Json::array()}}},
    {"ThreeUnsupportedSourceTypesInOrder",
     [](GPUToXeVMPipelineOptions &o) {
       o.unsupportedSourceTypes = {"f8E5M2", "bf16", "f4E2M1FN"};
     },
     {{32, "source-types", strings({"f8E5M2", "bf16", "f4E2M1FN"})}}},
    {"ThreeMathExtendExtraTypesInOrder",
     [](GPUToXeVMPipelineOptions &o) {
       o.mathExtendExtraTypes = {"tf32", "f16", "bf16"};
     },
     {{31, "extra-types", strings({"tf32", "f16", "bf16"})}}},
    {"SupportedTargetTypeInBothRecords",
     [](GPUToXeVMPipelineOptions &o) { o.supportedTargetTypes = "f64"; },
     {{31, "target-type", "f64"}, {32, "target-type", "f64"}}},
    {"HostBarePointers",
     [](GPUToXeVMPipelineOptions &o) { o.hostBarePtrCallingConvention = true; },
     {{37, "host-bare-ptr-convention", true}}},
    {"KernelBarePointers",
     [](GPUToXeVMPipelineOptions &o) { o.kernelBarePtrCallingConvention = true; },
     {{37, "kernel-bare-ptr-convention", true}}},
    {"IgcOptionsInAttachTargetAndModuleToBinary",
     [](GPUToXeVMPipelineOptions &o) { o.igcCmdOptions = "-ze-opt-large-register-file"; },
     {{3, "downstream-compiler-options", "-ze-opt-large-register-file"},
      {45, "downstream-compiler-options", "-ze-opt-large-register-file"}}},
    {"AttachTargetDescription",
     [](GPUToXeVMPipelineOptions &o) {
       o.xevmModuleMatcher = "kernels_.*";
       o.zebinChip = "pvc";
       o.optLevel = 3;
     },
     {{3, "module-matcher", "kernels_.*"},
      {3, "target-chip", "pvc"},
      {3, "optimization-level", 3}}},
    {"EmptyChipStaysEmpty",
     [](GPUToXeVMPipelineOptions &o) { o.zebinChip = ""; },
     {{3, "target-chip", ""}}},
    {"EmptyTripleStaysEmpty",
     [](GPUToXeVMPipelineOptions &o) { o.zebinTriple = ""; },
     {{3, "target-triple", ""}}},
    {"BinaryFormatIsa",
     [](GPUToXeVMPipelineOptions &o) { o.binaryFormat = "isa"; },
     {{45, "output-format", "isa"}}},
};

INSTANTIATE_TEST_SUITE_P(XeVMOptions, PipelineVariation,
                         testing::ValuesIn(variationsOf<vgp_catalogue::XeVM>(xevmVariations,
                                                                             xevmDefaultSteps)),
                         vgp_catalogue::CaseName());

} // namespace
} // namespace pipeline_tests

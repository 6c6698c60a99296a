//===- XeVMPipelineTest.cpp - The Intel pipeline's stages and records -----===//
//
// The pass table of a default record (op level "workgroup", every stage),
// the stages each op level chooses, the record's options and initial
// values, and for each option the record fields it must change.
//
//===----------------------------------------------------------------------===//
#include "DeclaredOptions.h"
#include "PipelineVariation.h"
#include "SharedSteps.h"

#include "PipelineCatalogue.h"
#include "PrintedText.h"
#include "TestNames.h"

#include "gpu_pipelines/PipelineList.h"
#include "quor/raw_ostream.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace pipeline_tests {
namespace {

using vorn::OpPassManager;
using vorn::gpu::buildLowerToXeVMPassPipeline;
using vorn::gpu::GPUToXeVMPipelineOptions;

/// The op level chooses the stages: "workgroup" adds both distribution
/// stages, "subgroup" only the second, any other text neither.
constexpr std::size_t kWorkgroupPasses = 45;
// The 45 passes without the 8 of the workgroup stage, steps 7 to 14.
constexpr std::size_t kSubgroupPasses = 37;
// Without the 12 of the subgroup stage as well, steps 15 to 26: 37 - 12 = 25, the prefix of 6 and
// the tail of 19.
constexpr std::size_t kOtherLevelPasses = 25;

// Compares the text exactly, so "Workgroup" and "workgroup " both count as other levels and give
// 25. The op level tests hold this function against the built pipeline, so it has to follow any
// change to how the builder reads the level.
std::size_t expectedPasses(const GPUToXeVMPipelineOptions &record) {
  const std::string &level = record.xegpuOpLevel.value;
  if (level == "workgroup")
    return kWorkgroupPasses;
  return level == "subgroup" ? kSubgroupPasses : kOtherLevelPasses;
}

// Unlike the other pipelines, the number of passes depends on the record, so a function that reads
// the op level is passed here. With the "subgroup" of this text it gives 37.
const vgp_catalogue::TestFactsOf<GPUToXeVMPipelineOptions>
    xevmFacts("xegpu-op-level=subgroup zebin-chip=pvc unsupported-source-types={bf16,f16}",
              expectedPasses);

// The width is fixed at 64, the default. With 32-bit indices only the uses at steps 15 and 18
// change, which xevmVariations states as field changes, so this helper needs no width parameter.
Step propagateLayout(const char *layoutKind) {
  return nested(
      GpuModule, "xegpu::createXeGPUPropagateLayout", "XeGPUPropagateLayoutOptions",
      {{"leading-flag", false}, {"layout-kind", layoutKind}, {"index-type-bitwidth", 64}});
}

/// All 45 steps, i.e. op level "workgroup".
Steps xevmDefaultSteps() {
  // The stage boundaries in the comments below are relied on elsewhere: the op level test cuts the
  // table at 6, 14 and 26, and xevmVariations addresses single steps. Inserting a step means
  // moving all of these. Repeated steps, such as the two "lane" layouts at 15 and 18, are separate
  // passes with separate records.
  return numbered({
      // Prefix (1-6).
      top("createCSEPass"),
      vectorToSCF(),
      top("createGpuXeVMAttachTarget", "GpuXeVMAttachTargetOptions",
          {{"module-matcher", ""},
           {"target-triple", "spirv64-unknown-unknown"},
           {"target-chip", "bmg"},
           {"optimization-level", 2},
           {"string-list", noStrings()},
           {"downstream-compiler-options", ""}}),
      top("createLowerAffinePass"),
      nested("func.func", "createGpuAsyncRegionPass"),
      nested("builtin.module", "createCSEPass"),
      // Workgroup stage (7-14).
      propagateLayout("subgroup"),
      nested(GpuModule, "xegpu::createXeGPUWgToSgDistribute"),
      nested(GpuModule, "createCSEPass"),
      nested(GpuModule, "createLowerAffinePass"),
      nested(GpuModule, "createCSEPass"),
      propagateLayout("inst"),
      nested(GpuModule, "xegpu::createXeGPUBlocking"),
      nested(GpuModule, "createCSEPass"),
      // Subgroup stage (15-26).
      propagateLayout("lane"),
      nested(GpuModule, "xegpu::createXeGPUPeepHoleOptimizer"),
      nested(GpuModule, "createCSEPass"),
      propagateLayout("lane"),
      nested(GpuModule, "xegpu::createXeGPUSgToLaneDistribute"),
      nested(GpuModule, "createCanonicalizerPass"),
      nested(GpuModule, "createCSEPass"),
      nested(GpuModule, "createLoopInvariantCodeMotionPass"),
      nested(GpuModule, "createCSEPass"),
      nested(GpuModule, "xegpu::createXeGPUVectorLinearize"),
      nested(GpuModule, "createCanonicalizerPass"),
      nested(GpuModule, "createCSEPass"),
      // Device conversion (27-34).
      nested(GpuModule, "arith::createArithExpandOpsPass", "ArithExpandOpsPassOptions",
             {{"flag1", false}, {"flag2", true}}),
      nested(GpuModule, "createConvertMathToXeVM"),
      nested(GpuModule, "createConvertXeGPUToXeVMPass", "ConvertXeGPUToXeVMPassOptions",
             {{"is64-bit-index", true}}),
      nested(GpuModule, "createConvertGpuOpsToQUORSPVOps", "ConvertGpuOpsToQUORSPVOpsOptions",
             {{"is64-bit-index", true}}),
      nested(GpuModule, "math::createMathExtendToSupportedTypes",
             "MathExtendToSupportedTypesOptions",
             {{"extra-types", strings({"f16"})}, {"target-type", "f32"}}),
      nested(GpuModule, "arith::createArithEmulateUnsupportedFloats",
             "ArithEmulateUnsupportedFloatsOptions",
             {{"source-types", strings({"bf16"})}, {"target-type", "f32"}}),
      nested(GpuModule, "createCSEPass"),
      nested(GpuModule, "createReconcileUnrealizedCastsPass"),
      // Host lowering (35-41).
      top("createSCFToControlFlowPass"),
      top("memref::createExpandStridedMetadataPass"),
      gpuToQUOR(),
      top("createLowerAffinePass"),
      top("createConvertVectorToQUORPass"),
      top("createConvertToQUORPass"),
      top("createReconcileUnrealizedCastsPass"),
      // Final device clean-up (42-44).
      nested(GpuModule, "createCanonicalizerPass"),
      nested(GpuModule, "createCSEPass"),
      nested(GpuModule, "createConvertXeVMToQUORPass"),
      // Serialisation (45).
      moduleToBinary(),
  });
}

// One op level text and what it must select. The flags choose the ranges of the full table, and
// passCount is stated separately so that a wrong range is caught before the pipeline is compared.
struct OpLevelCase {
  const char *name;
  std::string level;
  size_t passCount;
  bool workgroupStage;
  bool subgroupStage;

  // The quotes make an empty level and one with a trailing blank visible in the test output.
  friend void PrintTo(const OpLevelCase &c, std::ostream *os) { *os << '"' << c.level << '"'; }
};

// Kept apart from PipelineVariation because an op level adds or removes whole steps, while a
// Change can only replace a field of a step that is there.
class XeVMOpLevel : public testing::TestWithParam<OpLevelCase> {};

// The op level picks the stages; each chosen pass sits where its step
// places it, and every nested pass came through its own nest request.
TEST_P(XeVMOpLevel, AppendsThePrefixTheChosenStagesAndTheCommonTail) {
  const OpLevelCase &c = GetParam();
  // The prefix and the tail belong to every level, and the ranges are added in ascending order,
  // which is the order of the passes. For "subgroup" this gives 1-6, 15-26 and 27-45, or 6 + 12 +
  // 19 = 37 steps.
  std::vector<std::pair<int, int>> ranges = {{1, 6}};
  if (c.workgroupStage)
    ranges.push_back({7, 14});
  if (c.subgroupStage)
    ranges.push_back({15, 26});
  ranges.push_back({27, 45});
  const Steps expected = selectSteps(xevmDefaultSteps(), ranges);
  // Checks the test's own ranges against the stated count first, so a slip in the table is not
  // mistaken for a fault of the builder.
  ASSERT_EQ(expected.size(), c.passCount);

  GPUToXeVMPipelineOptions options;
  options.xegpuOpLevel = c.level;
  OpPassManager pm;
  buildLowerToXeVMPassPipeline(pm, options);

  EXPECT_TRUE(holdsPipeline(pm, expected));
  EXPECT_EQ(pm.getNumPasses(), c.passCount);
  // expectedPasses decides by the text and this test by the flags, so the two must agree for each
  // level.
  EXPECT_EQ(expectedPasses(options), c.passCount) << "the test facts' count";
  // Passes sharing a nested manager still count one request each: 33 at "workgroup", 25 at
  // "subgroup" and 13 at the other levels.
  EXPECT_EQ(pm.getNumNestRequests(), countNested(expected));
}

// The match is exact: other case, a trailing blank, the empty text or the name of another layout
// kind select neither stage, and the pipeline is still built from the prefix and the tail.
const OpLevelCase opLevels[] = {
    {"Workgroup", "workgroup", kWorkgroupPasses, true, true},
    {"Subgroup", "subgroup", kSubgroupPasses, false, true},
    {"Lane", "lane", kOtherLevelPasses, false, false},
    {"CapitalWorkgroup", "Workgroup", kOtherLevelPasses, false, false},
    {"CapitalSubgroup", "Subgroup", kOtherLevelPasses, false, false},
    {"Inst", "inst", kOtherLevelPasses, false, false},
    {"Empty", "", kOtherLevelPasses, false, false},
    {"WorkgroupWithTrailingBlank", "workgroup ", kOtherLevelPasses, false, false},
};

INSTANTIATE_TEST_SUITE_P(Levels, XeVMOpLevel, testing::ValuesIn(opLevels),
                         vgp_catalogue::CaseName());

// Checks how the 45 passes are grouped, on the manager itself. Neighbouring passes on one
// operation share a manager, so steps 7 to 34 are one entry across three stages, while the host
// passes in between keep steps 42 to 44 in a second gpu.module manager.
TEST(XeVMPipeline, WorkgroupLevelGroupsPassesByTheOperationTheyRunOn) {
  const GPUToXeVMPipelineOptions options;
  OpPassManager pm;
  buildLowerToXeVMPassPipeline(pm, options);

  // Top: 4 passes, func.func, builtin.module, gpu.module (steps 7-34), 7
  // passes, gpu.module (steps 42-44), 1 pass.
  const auto entries = pm.getEntries();
  // 16 entries in all, with the nested ones at 4, 5, 6 and 14 counting from 0.
  ASSERT_EQ(entries.size(), 4u + 1u + 1u + 1u + 7u + 1u + 1u);
  const std::pair<size_t, const char *> nestedEntries[] = {
      {4, "func.func"}, {5, "builtin.module"}, {6, "gpu.module"}, {14, "gpu.module"}};
  // Runs parallel to nestedEntries. The 28 are steps 7 to 34: 8 for the workgroup stage, 12 for
  // the subgroup stage and 8 for the device conversion.
  const size_t nestedPassCounts[] = {1, 1, 28, 3};
  size_t n = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const OpPassManager *nestedManager = entries[i].getNested();
    // n points at the next nested entry expected, so nestedEntries must stay in ascending order.
    // The bound matters for entry 15, reached when n is already 4 and the array is used up.
    if (n < 4 && i == nestedEntries[n].first) {
      ASSERT_NE(nestedManager, nullptr) << "entry " << i;
      EXPECT_EQ(nestedManager->getOpName().str(), nestedEntries[n].second) << "entry " << i;
      EXPECT_EQ(nestedManager->getNumPasses(), nestedPassCounts[n]) << "entry " << i;
      ++n;
    } else {
      EXPECT_EQ(nestedManager, nullptr) << "entry " << i;
    }
  }
  // One request for each nested pass, 33 in total, although only four nested managers result.
  EXPECT_EQ(pm.getNumNestRequests(), 1u + 1u + 28u + 3u);
}

// The initial op level is "workgroup", which is why a default record builds all 45 steps.
TEST(XeVMOptionsRecord, StartsWithTheInitialValuesInMemberOrder) {
  const GPUToXeVMPipelineOptions o;
  EXPECT_EQ(o.xegpuOpLevel.value, "workgroup");
  EXPECT_TRUE(o.use64bitIndex.value);
  EXPECT_FALSE(o.kernelBarePtrCallingConvention.value);
  EXPECT_FALSE(o.hostBarePtrCallingConvention.value);
  EXPECT_EQ(o.binaryFormat.value, "fatbin");
  EXPECT_EQ(o.xevmModuleMatcher.value, "");
  EXPECT_EQ(o.zebinTriple.value, "spirv64-unknown-unknown");
  EXPECT_EQ(o.zebinChip.value, "bmg");
  EXPECT_EQ(o.optLevel.value, 2u);
  EXPECT_EQ(o.igcCmdOptions.value, "");
  // The list options are copied into plain vectors to compare them whole, so an extra initial
  // element would fail as well as a wrong one.
  EXPECT_EQ(
      std::vector<std::string>(o.unsupportedSourceTypes.begin(), o.unsupportedSourceTypes.end()),
      std::vector<std::string>{"bf16"});
  EXPECT_EQ(o.supportedTargetTypes.value, "f32");
  EXPECT_EQ(std::vector<std::string>(o.mathExtendExtraTypes.begin(), o.mathExtendExtraTypes.end()),
            std::vector<std::string>{"f16"});
}

// Position ties each member to its name, for example &o.zebinChip and "zebin-chip" in eighth
// place. List options take their place among the scalar ones.
TEST(XeVMOptionsRecord, ListsItsOptionsInDeclarationOrder) {
  const GPUToXeVMPipelineOptions o;
  EXPECT_TRUE(listsOptionsInOrder(
      o,
      {&o.xegpuOpLevel, &o.use64bitIndex, &o.kernelBarePtrCallingConvention,
       &o.hostBarePtrCallingConvention, &o.binaryFormat, &o.xevmModuleMatcher, &o.zebinTriple,
       &o.zebinChip, &o.optLevel, &o.igcCmdOptions, &o.unsupportedSourceTypes,
       &o.supportedTargetTypes, &o.mathExtendExtraTypes},
      {"xegpu-op-level", "use-64bit-index", "kernel-bare-ptr-calling-convention",
       "host-bare-ptr-calling-convention", "binary-format", "xevm-module-matcher", "zebin-triple",
       "zebin-chip", "opt-level", "igc-cmd-options", "unsupported-source-types",
       "supported-target-types", "math-extend-extra-types"}));
}

// Each scalar option prints name=value with its initial value; a list still
// holding its initial element prints nothing.
TEST(XeVMOptionsRecord, DefaultRecordPrintsEveryScalarOptionWithItsInitialValue) {
  // "supported-target-types" directly follows "igc-cmd-options" in the text because the list
  // declared between them is left out.
  const GPUToXeVMPipelineOptions o;
  EXPECT_EQ(
      vgp_catalogue::printed(o),
      "xegpu-op-level=workgroup use-64bit-index=true kernel-bare-ptr-calling-convention=false "
      "host-bare-ptr-calling-convention=false binary-format=fatbin xevm-module-matcher= "
      "zebin-triple=spirv64-unknown-unknown zebin-chip=bmg opt-level=2 igc-cmd-options= "
      "supported-target-types=f32");
  // Printing a list option on its own gives the empty text too, so the omission comes from the
  // option and not just from printing the record.
  EXPECT_EQ(vgp_catalogue::printed(o.unsupportedSourceTypes), "");
  EXPECT_EQ(vgp_catalogue::printed(o.mathExtendExtraTypes), "");
}

// The first text for a list drops its initial element, so bf16 and f16 do not survive as
// leftovers: f16 is in the first result only because the text names it. The scalar set between the
// two lists shows that reading continues correctly after a list.
TEST(XeVMOptionsRecord, TextSettingAListReplacesItsInitialElementAndTouchesNothingElse) {
  GPUToXeVMPipelineOptions o;
  std::string errors;
  quor::raw_string_ostream errorStream(errors);
  ASSERT_TRUE(quor::succeeded(o.parseFromString(
      "unsupported-source-types=f8E5M2,f16 opt-level=3 math-extend-extra-types=tf32,f64",
      errorStream)))
      << errors;

  // A list that was set now prints, in braces and with commas between its elements. Options come
  // out in declaration order, not in the order of the text, so opt-level precedes both lists.
  EXPECT_EQ(
      vgp_catalogue::printed(o),
      "xegpu-op-level=workgroup use-64bit-index=true kernel-bare-ptr-calling-convention=false "
      "host-bare-ptr-calling-convention=false binary-format=fatbin xevm-module-matcher= "
      "zebin-triple=spirv64-unknown-unknown zebin-chip=bmg opt-level=3 igc-cmd-options= "
      "unsupported-source-types={f8E5M2,f16} supported-target-types=f32 "
      "math-extend-extra-types={tf32,f64}");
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
       // Assignment replaces the list, so bf16, also the initial element, must appear once and in
       // second place. The JSON arrays compare in order.
       o.unsupportedSourceTypes = {"f8E5M2", "bf16", "f4E2M1FN"};
     },
     {{32, "source-types", strings({"f8E5M2", "bf16", "f4E2M1FN"})}}},
    {"ThreeMathExtendExtraTypesInOrder",
     [](GPUToXeVMPipelineOptions &o) {
       // The same for the other list, whose initial element f16 now stands in the middle. Only
       // step 31 may change; the similar list of step 32 keeps its bf16.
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
       // Three options feeding one record at once: a mix-up between the matcher and the chip would
       // show, and the triple, not set here, must keep its initial value.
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

// The rows leave the op level at "workgroup", so every step number they use exists in the default
// table. The levels themselves are covered by XeVMOpLevel.
INSTANTIATE_TEST_SUITE_P(XeVMOptions, PipelineVariation,
                         testing::ValuesIn(variationsOf(xevmVariations, xevmDefaultSteps)),
                         vgp_catalogue::CaseName());

} // namespace
} // namespace pipeline_tests

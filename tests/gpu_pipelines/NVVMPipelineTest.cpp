//===- NVVMPipelineTest.cpp - The NVIDIA pipeline's passes and records ----===//
//
// The pass table of a default record, the record's options and initial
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

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>

namespace pipeline_tests {
namespace {

using vorn::OpPassManager;
using vorn::gpu::buildLowerToNVVMPassPipeline;
using vorn::gpu::GPUToNVVMPipelineOptions;

// 13 top-level passes, 4 on gpu.module and 6 more at the top level. A pass added to the builder
// needs this count, the table and the entry arithmetic in the first test changed together, and it
// shifts the step numbers used in nvvmVariations.
constexpr std::size_t kPasses = 23;

// The braces keep "-v -O3" together as one value despite its blank. The count function ignores its
// record because the options change only fields: the table below varies each of the ten, and the
// number of steps stays at 23.
const vgp_catalogue::TestFactsOf<GPUToNVVMPipelineOptions>
    nvvmFacts("cubin-chip=sm_90 opt-level=3 ptxas-cmd-options={-v -O3}",
              [](const GPUToNVVMPipelineOptions &) { return kPasses; });

// A step's position is its number, so inserting one renumbers the steps behind it and the changes
// in nvvmVariations must follow. Steps 14 to 17 stand next to each other on one operation name,
// which makes them a single nested entry in the compared JSON.
Steps nvvmDefaultSteps() {
  return numbered({
      // Preparation, top level.
      top("createConvertNVGPUToNVVMPass"),
      top("createGpuKernelOutliningPass"),
      vectorToSCF(),
      top("createSCFToControlFlowPass"),
      top("createConvertNVVMToQUORPass"),
      top("createConvertFuncToQUORPass"),
      top("memref::createExpandStridedMetadataPass"),
      top("createGpuNVVMAttachTarget", "GpuNVVMAttachTargetOptions",
          {{"leading-string", ""},
           {"target-triple", "nvptx64-nvidia-cuda"},
           {"target-chip", "sm_75"},
           {"target-features", ""},
           {"optimization-level", 2},
           {"flag1", false},
           {"flag2", false},
           {"flag3", false},
           {"string-list", noStrings()},
           {"downstream-compiler-options", ""},
           {"final-flag", true}}),
      top("createLowerAffinePass"),
      top("createArithToQUORConversionPass"),
      indexToQUOR(64),
      top("createCanonicalizerPass"),
      top("createCSEPass"),
      // Device code (14-17).
      nested(GpuModule, "createConvertGpuOpsToNVVMOps", "ConvertGpuOpsToNVVMOpsOptions",
             {{"index-type-bitwidth", 64},
              {"flag", false},
              {"kernel-bare-ptr-convention", false},
              {"enable-pattern-rollback", true},
              {"string-list", noStrings()}}),
      nested(GpuModule, "createCanonicalizerPass"),
      nested(GpuModule, "createCSEPass"),
      nested(GpuModule, "createReconcileUnrealizedCastsPass"),
      // Host lowering and serialisation (18-23).
      gpuToQUOR(),
      moduleToBinary(),
      top("createConvertMathToQUORPass"),
      top("createCanonicalizerPass"),
      top("createCSEPass"),
      top("createReconcileUnrealizedCastsPass"),
  });
}

// The table comparison covers pass order and record fields. The checks after it read the manager
// directly and pin what a flat list of steps does not show: how many entries there are, which one
// is nested, and how often the builder asked for nesting.
TEST(NVVMPipeline, DefaultRecordNestsItsDevicePassesInOneManagerBetweenTopPasses) {
  const GPUToNVVMPipelineOptions options;
  OpPassManager pm;
  buildLowerToNVVMPassPipeline(pm, options);

  EXPECT_TRUE(holdsPipeline(pm, nvvmDefaultSteps()));
  EXPECT_EQ(pm.getNumPasses(), kPasses);
  // Four device passes share one entry, so 23 passes make 20 entries. This has to stop the test on
  // a mismatch, because entry 13 is indexed below.
  ASSERT_EQ(pm.getEntries().size(), 13u + 1u + 6u);
  for (size_t i = 0; i < pm.getEntries().size(); ++i)
    EXPECT_EQ(pm.getEntries()[i].getNested() != nullptr, i == 13) << "entry " << i;
  // Entries count from 0 and steps from 1: steps 1 to 13 are entries 0 to 12, and the device
  // manager holding steps 14 to 17 is entry 13.
  const OpPassManager *device = pm.getEntries()[13].getNested();
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->getOpName().str(), "gpu.module");
  EXPECT_EQ(device->getNumPasses(), 4u);
  EXPECT_EQ(device->getNumNestRequests(), 0u);
  // One nest request per device pass, none kept and reused by the builder.
  EXPECT_EQ(pm.getNumNestRequests(), 4u);
}

// Reads the members themselves, so a wrong initial value shows up here even if the printed form or
// the pass table were wrong in the same way.
TEST(NVVMOptionsRecord, StartsWithTheInitialValuesInMemberOrder) {
  const GPUToNVVMPipelineOptions o;
  EXPECT_EQ(o.indexBitwidth.value, 64);
  EXPECT_EQ(o.cubinTriple.value, "nvptx64-nvidia-cuda");
  EXPECT_EQ(o.cubinChip.value, "sm_75");
  EXPECT_EQ(o.cubinFeatures.value, "");
  EXPECT_EQ(o.cubinFormat.value, "fatbin");
  EXPECT_EQ(o.ptxasCmdOptions.value, "");
  EXPECT_EQ(o.optLevel.value, 2);
  EXPECT_FALSE(o.kernelBarePtrCallingConvention.value);
  EXPECT_FALSE(o.hostBarePtrCallingConvention.value);
  EXPECT_TRUE(o.allowPatternRollback.value);
}

// The two lists run in parallel, for example &o.cubinChip and "cubin-chip" both in third place. A
// new option needs an entry at the same position in both.
TEST(NVVMOptionsRecord, ListsItsOptionsInDeclarationOrder) {
  const GPUToNVVMPipelineOptions o;
  EXPECT_TRUE(listsOptionsInOrder(
      o,
      {&o.indexBitwidth, &o.cubinTriple, &o.cubinChip, &o.cubinFeatures, &o.cubinFormat,
       &o.ptxasCmdOptions, &o.optLevel, &o.kernelBarePtrCallingConvention,
       &o.hostBarePtrCallingConvention, &o.allowPatternRollback},
      {"index-bitwidth", "cubin-triple", "cubin-chip", "cubin-features", "cubin-format",
       "ptxas-cmd-options", "opt-level", "kernel-bare-ptr-calling-convention",
       "host-bare-ptr-calling-convention", "allow-pattern-rollback"}));
}

// An option still at its initial value is printed too, and an empty string prints as the name and
// "=" with nothing behind it, as in "cubin-features= cubin-format=fatbin".
TEST(NVVMOptionsRecord, DefaultRecordPrintsEveryOptionWithItsInitialValue) {
  EXPECT_EQ(vgp_catalogue::printed(GPUToNVVMPipelineOptions()),
            "index-bitwidth=64 cubin-triple=nvptx64-nvidia-cuda cubin-chip=sm_75 cubin-features= "
            "cubin-format=fatbin ptxas-cmd-options= opt-level=2 "
            "kernel-bare-ptr-calling-convention=false host-bare-ptr-calling-convention=false "
            "allow-pattern-rollback=true");
}

// Each row starts from a fresh default record, so rows do not build on one another. The numbers
// are steps of nvvmDefaultSteps: 8 attaches the target, 11 converts index types, 14 converts
// device operations, 18 is the host conversion and 19 writes the binary. A field missing from a
// row must keep its default, which is how the row for ptxas options also proves that step 19 does
// not receive them.
const RecordVariation<GPUToNVVMPipelineOptions> nvvmVariations[] = {
    {"Defaults", [](GPUToNVVMPipelineOptions &) {}, {}},
    {"KernelBarePointers",
     [](GPUToNVVMPipelineOptions &o) { o.kernelBarePtrCallingConvention = true; },
     {{14, "kernel-bare-ptr-convention", true}, {18, "kernel-bare-ptr-convention", true}}},
    {"HostBarePointers",
     [](GPUToNVVMPipelineOptions &o) { o.hostBarePtrCallingConvention = true; },
     {{18, "host-bare-ptr-convention", true}}},
    {"NoPatternRollback",
     [](GPUToNVVMPipelineOptions &o) { o.allowPatternRollback = false; },
     {{14, "enable-pattern-rollback", false}}},
    {"IndexBitwidth32",
     [](GPUToNVVMPipelineOptions &o) { o.indexBitwidth = 32; },
     {{11, "index-type-bitwidth", 32}, {14, "index-type-bitwidth", 32}}},
    {"IndexBitwidthBeyond32BitsKeepsLow32Bits",
     [](GPUToNVVMPipelineOptions &o) { o.indexBitwidth = (1L << 32) + 32; },
     {{11, "index-type-bitwidth", 32}, {14, "index-type-bitwidth", 32}}},
    {"CubinFormatIsa",
     [](GPUToNVVMPipelineOptions &o) { o.cubinFormat = "isa"; },
     {{19, "output-format", "isa"}}},
    {"CubinFormatEmpty",
     [](GPUToNVVMPipelineOptions &o) { o.cubinFormat = ""; },
     {{19, "output-format", ""}}},
    {"PtxasOptionsOnlyInAttachTarget",
     [](GPUToNVVMPipelineOptions &o) { o.ptxasCmdOptions = "-v --maxrregcount=64"; },
     {{8, "downstream-compiler-options", "-v --maxrregcount=64"}}},
    {"OptLevelOnlyInAttachTarget",
     [](GPUToNVVMPipelineOptions &o) { o.optLevel = 3; },
     {{8, "optimization-level", 3}}},
    {"OtherTarget",
     [](GPUToNVVMPipelineOptions &o) {
       // All three texts land in the one record of step 8, so a builder that swapped two of them
       // would fail here.
       o.cubinTriple = "nvptx-nvidia-cuda";
       o.cubinChip = "sm_90a";
       o.cubinFeatures = "+ptx80";
     },
     {{8, "target-triple", "nvptx-nvidia-cuda"},
      {8, "target-chip", "sm_90a"},
      {8, "target-features", "+ptx80"}}},
    {"EmptyChipStaysEmpty",
     [](GPUToNVVMPipelineOptions &o) { o.cubinChip = ""; },
     {{8, "target-chip", ""}}},
    {"EmptyTripleStaysEmpty",
     [](GPUToNVVMPipelineOptions &o) { o.cubinTriple = ""; },
     {{8, "target-triple", ""}}},
};

// The test body lives in PipelineVariationTest.cpp, which must be linked into the same binary.
// Other pipelines instantiate the same suite, so the prefix NVVMOptions has to stay unique among
// them.
INSTANTIATE_TEST_SUITE_P(NVVMOptions, PipelineVariation,
                         testing::ValuesIn(variationsOf(nvvmVariations, nvvmDefaultSteps)),
                         vgp_catalogue::CaseName());

} // namespace
} // namespace pipeline_tests

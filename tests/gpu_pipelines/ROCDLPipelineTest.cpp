//===- ROCDLPipelineTest.cpp - The AMD pipeline's passes and records ------===//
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
using vorn::gpu::buildLowerToROCDLPassPipeline;
using vorn::gpu::GPUToROCDLPipelineOptions;

// 12 top-level passes, 4 on gpu.module and 6 more at the top level.
constexpr std::size_t kPasses = 22;

// The text moves chip, wave64 and abi away from their initial values "", true and "600". As the
// options change fields and not the choice of passes, the count is the same for whatever record is
// passed in.
const vgp_catalogue::TestFactsOf<GPUToROCDLPipelineOptions>
    rocdlFacts("chip=gfx90a wave64=false abi=500",
               [](const GPUToROCDLPipelineOptions &) { return kPasses; });

// The chip appears in three records, at steps 1, 7 and 13, and is empty in each by default. The
// ABI version is a JSON string, "600", while the optimization level is a number, so the types
// matter when a value is edited. Step numbers follow position: a step added here moves the targets
// of the changes in rocdlVariations.
Steps rocdlDefaultSteps() {
  return numbered({
      // Preparation, top level (1-12).
      top("createConvertAMDGPUToROCDLPass", "ConvertAMDGPUToROCDLPassOptions",
          {{"target-chip", ""}}),
      top("createGpuKernelOutliningPass"),
      vectorToSCF(),
      top("createSCFToControlFlowPass"),
      top("createConvertFuncToQUORPass"),
      top("memref::createExpandStridedMetadataPass"),
      top("createGpuROCDLAttachTarget", "GpuROCDLAttachTargetOptions",
          {{"leading-string", ""},
           {"target-triple", "amdgcn-amd-amdhsa"},
           {"target-chip", ""},
           {"target-features", ""},
           {"abi-version", "600"},
           {"optimization-level", 2},
           {"wave64-mode", true},
           {"flag1", false},
           {"flag2", false},
           {"flag3", false},
           {"flag4", false},
           {"flag5", true},
           {"string-list", noStrings()}}),
      top("createLowerAffinePass"),
      top("createArithToQUORConversionPass"),
      indexToQUOR(64),
      top("createCanonicalizerPass"),
      top("createCSEPass"),
      // Device code (13-16).
      nested(GpuModule, "createConvertGpuOpsToROCDLOps", "ConvertGpuOpsToROCDLOpsOptions",
             {{"target-chip", ""},
              {"index-type-bitwidth", 64},
              {"kernel-bare-ptr-convention", false},
              {"setting", 1},
              {"string-list", noStrings()}}),
      nested(GpuModule, "createCanonicalizerPass"),
      nested(GpuModule, "createCSEPass"),
      nested(GpuModule, "createReconcileUnrealizedCastsPass"),
      // Host lowering and serialisation (17-22).
      gpuToQUOR(),
      moduleToBinary(),
      top("createConvertMathToQUORPass"),
      top("createCanonicalizerPass"),
      top("createCSEPass"),
      top("createReconcileUnrealizedCastsPass"),
  });
}

// Besides the table, this checks the manager's own structure, so that a device pass put in a
// second gpu.module manager or a pass moved across the device block is noticed directly.
TEST(ROCDLPipeline, DefaultRecordNestsItsDevicePassesInOneManagerBetweenTopPasses) {
  const GPUToROCDLPipelineOptions options;
  OpPassManager pm;
  buildLowerToROCDLPassPipeline(pm, options);

  EXPECT_TRUE(holdsPipeline(pm, rocdlDefaultSteps()));
  EXPECT_EQ(pm.getNumPasses(), kPasses);
  // The 22 passes make 19 entries, since the four device passes sit in one. The assertion guards
  // the access to entry 12 below.
  ASSERT_EQ(pm.getEntries().size(), 12u + 1u + 6u);
  for (size_t i = 0; i < pm.getEntries().size(); ++i)
    EXPECT_EQ(pm.getEntries()[i].getNested() != nullptr, i == 12) << "entry " << i;
  // Steps 1 to 12 fill entries 0 to 11, so the device manager is entry 12.
  const OpPassManager *device = pm.getEntries()[12].getNested();
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->getOpName().str(), "gpu.module");
  EXPECT_EQ(device->getNumPasses(), 4u);
  EXPECT_EQ(pm.getNumNestRequests(), 4u);
}

// The builder must append without clearing or reusing what the manager already holds. Between the
// two device blocks lie 6 closing passes of the first build and 12 opening passes of the second,
// so the blocks stay two separate nested entries, and the nest requests add up to 4 + 4 = 8.
TEST(ROCDLPipeline, RepeatedBuildsIntoOneManagerAppendTheFullListEachTime) {
  const GPUToROCDLPipelineOptions options;
  OpPassManager pm;
  buildLowerToROCDLPassPipeline(pm, options);
  buildLowerToROCDLPassPipeline(pm, options);

  EXPECT_TRUE(holdsPipeline(pm, twice(rocdlDefaultSteps())));
  EXPECT_EQ(pm.getNumPasses(), 2 * kPasses);
  EXPECT_EQ(pm.getNumNestRequests(), 8u);
}

// Reads the members directly, independent of how the record prints or what the builder does with
// the values.
TEST(ROCDLOptionsRecord, StartsWithTheInitialValuesInMemberOrder) {
  const GPUToROCDLPipelineOptions o;
  EXPECT_EQ(o.indexBitwidth.value, 64);
  EXPECT_EQ(o.triple.value, "amdgcn-amd-amdhsa");
  EXPECT_EQ(o.chip.value, "");
  EXPECT_EQ(o.features.value, "");
  EXPECT_EQ(o.binaryFormat.value, "fatbin");
  EXPECT_EQ(o.abi.value, "600");
  EXPECT_TRUE(o.wave64.value);
  EXPECT_EQ(o.optLevel.value, 2);
  EXPECT_EQ(o.rocdlCmdOptions.value, "");
  EXPECT_FALSE(o.kernelBarePtrCallingConvention.value);
  EXPECT_FALSE(o.hostBarePtrCallingConvention.value);
}

// Keeps apart two options that look alike from outside: chip and features are both empty at first,
// but only features has a recorded initial value. Giving chip an explicit empty initial value
// would leave the pass table unchanged and still fail here.
TEST(ROCDLOptionsRecord, ChipHasNoInitialValueOfItsOwnAndPrintsEmpty) {
  const GPUToROCDLPipelineOptions o;
  EXPECT_FALSE(o.chip.getDefault().valid);
  EXPECT_TRUE(o.features.getDefault().valid) << "an empty initial value is still recorded";
  EXPECT_EQ(vgp_catalogue::printed(o.chip), "chip=");
}

// Members and names correspond by position, for example &o.wave64 and "wave64" in seventh place,
// so an added option belongs at the same position in both lists.
TEST(ROCDLOptionsRecord, ListsItsOptionsInDeclarationOrder) {
  const GPUToROCDLPipelineOptions o;
  EXPECT_TRUE(listsOptionsInOrder(
      o,
      {&o.indexBitwidth, &o.triple, &o.chip, &o.features, &o.binaryFormat, &o.abi, &o.wave64,
       &o.optLevel, &o.rocdlCmdOptions, &o.kernelBarePtrCallingConvention,
       &o.hostBarePtrCallingConvention},
      {"index-bitwidth", "triple", "chip", "features", "binary-format", "abi", "wave64",
       "opt-level", "rocdl-cmd-options", "kernel-bare-ptr-calling-convention",
       "host-bare-ptr-calling-convention"}));
}

// The expected text includes chip, which has no recorded initial value, and the empty strings,
// each as a name followed by "=".
TEST(ROCDLOptionsRecord, DefaultRecordPrintsEveryOptionWithItsInitialValue) {
  EXPECT_EQ(vgp_catalogue::printed(GPUToROCDLPipelineOptions()),
            "index-bitwidth=64 triple=amdgcn-amd-amdhsa chip= features= binary-format=fatbin "
            "abi=600 wave64=true opt-level=2 rocdl-cmd-options= "
            "kernel-bare-ptr-calling-convention=false host-bare-ptr-calling-convention=false");
}

// Each row sets options on a fresh default record and names the fields that must differ from
// rocdlDefaultSteps. Steps 1, 7 and 13 take the chip, 10 and 13 the index width, 17 the calling
// conventions and 18 the output format. An unknown or empty format must arrive unchanged, so the
// builder neither rejects nor replaces it. For the index width, 4294967328 is 2^32 + 32, whose low
// 32 bits are 32, and that is what both records must hold.
const RecordVariation<GPUToROCDLPipelineOptions> rocdlVariations[] = {
    {"Defaults", [](GPUToROCDLPipelineOptions &) {}, {}},
    {"ChipReachesItsThreeRecords",
     [](GPUToROCDLPipelineOptions &o) { o.chip = "gfx942"; },
     {{1, "target-chip", "gfx942"}, {7, "target-chip", "gfx942"}, {13, "target-chip", "gfx942"}}},
    {"Wave32OnlyInAttachTarget",
     [](GPUToROCDLPipelineOptions &o) { o.wave64 = false; },
     {{7, "wave64-mode", false}}},
    {"KernelBarePointers",
     [](GPUToROCDLPipelineOptions &o) { o.kernelBarePtrCallingConvention = true; },
     {{13, "kernel-bare-ptr-convention", true}, {17, "kernel-bare-ptr-convention", true}}},
    {"HostBarePointers",
     [](GPUToROCDLPipelineOptions &o) { o.hostBarePtrCallingConvention = true; },
     {{17, "host-bare-ptr-convention", true}}},
    {"IndexBitwidth32",
     [](GPUToROCDLPipelineOptions &o) { o.indexBitwidth = 32; },
     {{10, "index-type-bitwidth", 32}, {13, "index-type-bitwidth", 32}}},
    {"IndexBitwidthBeyond32BitsKeepsLow32Bits",
     [](GPUToROCDLPipelineOptions &o) { o.indexBitwidth = (1L << 32) + 32; },
     {{10, "index-type-bitwidth", 32}, {13, "index-type-bitwidth", 32}}},
    {"BinaryFormatIsa",
     [](GPUToROCDLPipelineOptions &o) { o.binaryFormat = "isa"; },
     {{18, "output-format", "isa"}}},
    {"BinaryFormatUnknown",
     [](GPUToROCDLPipelineOptions &o) { o.binaryFormat = "no-such"; },
     {{18, "output-format", "no-such"}}},
    {"BinaryFormatEmpty",
     [](GPUToROCDLPipelineOptions &o) { o.binaryFormat = ""; },
     {{18, "output-format", ""}}},
    {"RocdlOptionsOnlyInModuleToBinary",
     [](GPUToROCDLPipelineOptions &o) { o.rocdlCmdOptions = "-O3 --save-temps"; },
     {{18, "downstream-compiler-options", "-O3 --save-temps"}}},
    {"OptLevelOnlyInAttachTarget",
     [](GPUToROCDLPipelineOptions &o) { o.optLevel = 3; },
     {{7, "optimization-level", 3}}},
    {"AbiOnlyInAttachTarget",
     [](GPUToROCDLPipelineOptions &o) { o.abi = "500"; },
     {{7, "abi-version", "500"}}},
    {"TripleAndFeaturesOnlyInAttachTarget",
     [](GPUToROCDLPipelineOptions &o) {
       // An empty triple must stay empty and not fall back to the initial one. The feature text
       // must leave "wave64-mode" at true, because the two options are passed on independently.
       o.triple = "";
       o.features = "+wavefrontsize64";
     },
     {{7, "target-triple", ""}, {7, "target-features", "+wavefrontsize64"}}},
};

// Passes the function that makes the default table, not a table, so each test builds its own copy
// before applying its changes. The prefix ROCDLOptions must differ from those of the other
// pipelines using this suite.
INSTANTIATE_TEST_SUITE_P(ROCDLOptions, PipelineVariation,
                         testing::ValuesIn(variationsOf(rocdlVariations, rocdlDefaultSteps)),
                         vgp_catalogue::CaseName());

} // namespace
} // namespace pipeline_tests

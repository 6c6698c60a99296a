//===- ROCDLPipelineTest.cpp - The AMD pipeline's passes and records ------===//
#include "PipelineVariation.h"

#include "PipelineCatalogue.h"
#include "TestNames.h"

#include "gpu_pipelines/Pipelines.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace pipeline_tests {
namespace {

using vorn::OpPassManager;
using vorn::gpu::buildLowerToROCDLPassPipeline;
using vorn::gpu::GPUToROCDLPipelineOptions;

TEST(ROCDLPipeline, DefaultRecordGivesTwelveTopPassesFourDevicePassesAndSixTopPasses) {
  const GPUToROCDLPipelineOptions options;
  OpPassManager pm;
  buildLowerToROCDLPassPipeline(pm, options);

  EXPECT_TRUE(holdsPipeline(pm, rocdlDefaultSteps()));
  EXPECT_EQ(pm.getNumPasses(), vgp_catalogue::ROCDL::kPasses);
  ASSERT_EQ(pm.getEntries().size(), 12u + 1u + 6u);
  for (size_t i = 0; i < pm.getEntries().size(); ++i)
    EXPECT_EQ(pm.getEntries()[i].getNested() != nullptr, i == 12) << "entry " << i;
  const OpPassManager *device = pm.getEntries()[12].getNested();
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->getOpName().str(), "gpu.module");
  EXPECT_EQ(device->getNumPasses(), 4u);
  EXPECT_EQ(pm.getNumNestRequests(), 4u);
}

TEST(ROCDLPipeline, TwoBuildsIntoOneManagerAppendTheFullListTwice) {
  const GPUToROCDLPipelineOptions options;
  OpPassManager pm;
  buildLowerToROCDLPassPipeline(pm, options);
  buildLowerToROCDLPassPipeline(pm, options);

  EXPECT_TRUE(holdsPipeline(pm, twice(rocdlDefaultSteps())));
  EXPECT_EQ(pm.getNumPasses(), 2 * vgp_catalogue::ROCDL::kPasses);
  EXPECT_EQ(pm.getNumNestRequests(), 8u);
}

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
       o.triple = "";
       o.features = "+wavefrontsize64";
     },
     {{7, "target-triple", ""}, {7, "target-features", "+wavefrontsize64"}}},
};

INSTANTIATE_TEST_SUITE_P(ROCDLOptions, PipelineVariation,
                         testing::ValuesIn(variationsOf<vgp_catalogue::ROCDL>(rocdlVariations,
                                                                              rocdlDefaultSteps)),
                         vgp_catalogue::CaseName());

} // namespace
} // namespace pipeline_tests

//===- NVVMPipelineTest.cpp - The NVIDIA pipeline's passes and records ----===//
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
using vorn::gpu::buildLowerToNVVMPassPipeline;
using vorn::gpu::GPUToNVVMPipelineOptions;

TEST(NVVMPipeline, DefaultRecordGivesThirteenTopPassesFourDevicePassesAndSixTopPasses) {
  const GPUToNVVMPipelineOptions options;
  OpPassManager pm;
  buildLowerToNVVMPassPipeline(pm, options);

  EXPECT_TRUE(holdsPipeline(pm, nvvmDefaultSteps()));
  EXPECT_EQ(pm.getNumPasses(), vgp_catalogue::NVVM::kPasses);
  ASSERT_EQ(pm.getEntries().size(), 13u + 1u + 6u);
  for (size_t i = 0; i < pm.getEntries().size(); ++i)
    EXPECT_EQ(pm.getEntries()[i].getNested() != nullptr, i == 13) << "entry " << i;
  const OpPassManager *device = pm.getEntries()[13].getNested();
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->getOpName().str(), "gpu.module");
  EXPECT_EQ(device->getNumPasses(), 4u);
  EXPECT_EQ(device->getNumNestRequests(), 0u);
  // One nest request per device pass, none kept and reused by the builder.
  EXPECT_EQ(pm.getNumNestRequests(), 4u);
}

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

INSTANTIATE_TEST_SUITE_P(NVVMOptions, PipelineVariation,
                         testing::ValuesIn(variationsOf<vgp_catalogue::NVVM>(nvvmVariations,
                                                                             nvvmDefaultSteps)),
                         vgp_catalogue::CaseName());

} // namespace
} // namespace pipeline_tests

//===- ROCDLPipeline.cpp - The AMD lowering pipeline ----------------------===//
#include "gpu_pipelines/Pipelines.h"

#include "gpu_pipelines/PipelineList.h"

#include "IndexBitwidth.h"
#include "PassPlacement.h"
#include "pass_options/PassPipelineRegistration.h"
#include "vorn/PassLibrary.h"

#include <cstdint>

using quor::cl::desc;
using quor::cl::init;

namespace vorn {
namespace gpu {

// Builds the ROCDL lowering from named options, in the same three stages as the NVVM one:
// preparation, device code, then host code and serialisation. The options declared here are read
// when a pipeline is built and copied into the records of the passes they configure. Unlike its
// neighbours, the chip option has no initial value, and the registration adds a hint that it is
// required. The remaining defaults give a 64-bit index, ABI 600, wave64 mode, optimisation level 2
// and fatbin output.
GPUToROCDLPipelineOptions::GPUToROCDLPipelineOptions()
    : indexBitwidth(*this, "index-bitwidth",
                    desc("Bitwidth of the index type for the host (warning this should be 64 "
                         "until the GPU layering is fixed)"),
                    init(64)),
      triple(*this, "triple", desc("AMDGPU target triple (e.g. amdgcn-amd-amdhsa)."),
             init("amdgcn-amd-amdhsa")),
      chip(*this, "chip",
           desc("AMDGPU target chip (e.g. gfx90a, gfx942, gfx1100). Required: AMDGCN binaries "
                "are not forward-compatible across chip families.")),
      features(*this, "features", desc("AMDGPU target features."), init("")),
      binaryFormat(*this, "binary-format",
                   desc("Final GPU binary emission format (e.g. fatbin, binary, isa, quor, "
                        "offloading)."),
                   init("fatbin")),
      abi(*this, "abi", desc("AMDHSA ABI version (e.g. \"500\", \"600\")."), init("600")),
      wave64(*this, "wave64",
             desc("Use Wave64 mode (default true; wave32 if false, appropriate for RDNA / gfx10+ "
                  "where supported)."),
             init(true)),
      optLevel(*this, "opt-level", desc("Optimization level for ROCDL/AMDGPU compilation."),
               init(2)),
      rocdlCmdOptions(*this, "rocdl-cmd-options",
                      desc("Command line options to pass to the downstream AMDGPU compiler."),
                      init("")),
      kernelBarePtrCallingConvention(*this, "kernel-bare-ptr-calling-convention",
                                     desc("Use bareptr calling convention for device kernels."),
                                     init(false)),
      hostBarePtrCallingConvention(*this, "host-bare-ptr-calling-convention",
                                   desc("Use bareptr calling convention for the host."),
                                   init(false)) {}

namespace {

// Gathers the compilation target, including the ABI version and the wave mode. The downstream
// compiler options are left out, because rocdlSerialization passes them on.
GpuROCDLAttachTargetOptions rocdlTarget(const GPUToROCDLPipelineOptions &options) {
  GpuROCDLAttachTargetOptions attachTarget;
  attachTarget.targetTriple = options.triple.value;
  attachTarget.targetChip = options.chip.value;
  attachTarget.targetFeatures = options.features.value;
  attachTarget.abiVersion = options.abi.value;
  attachTarget.optimizationLevel = options.optLevel.value;
  attachTarget.wave64Mode = options.wave64.value;
  return attachTarget;
}

// Pairs the output format with the downstream compiler options, so both take effect at
// serialisation rather than at target attachment.
GpuModuleToBinaryPassOptions rocdlSerialization(const GPUToROCDLPipelineOptions &options) {
  GpuModuleToBinaryPassOptions moduleToBinary;
  moduleToBinary.downstreamCompilerOptions = options.rocdlCmdOptions.value;
  moduleToBinary.outputFormat = options.binaryFormat.value;
  return moduleToBinary;
}

} // namespace

void buildLowerToROCDLPassPipeline(OpPassManager &pm, const GPUToROCDLPipelineOptions &options) {
  // Both conversions that take an index width use this one narrowed value, so they cannot
  // disagree: 32 stays 32 in each.
  const int32_t indexBitwidth = narrowIndexBitwidth(options.indexBitwidth.value);

  // Preparation: outline kernels, attach the AMDGPU target, lower common code.
  ConvertAMDGPUToROCDLPassOptions amdgpuToROCDL;
  // The chip goes into three records: this one, the attached target and the device conversion.
  // Keep them fed from the same option, or code could be lowered for one chip and compiled for
  // another.
  amdgpuToROCDL.targetChip = options.chip.value;
  pm.addPass(createConvertAMDGPUToROCDLPass(std::move(amdgpuToROCDL)));
  // Creates the gpu.module operations from inline launches. The target attachment and the nested
  // device passes work on those modules, so they have to follow.
  pm.addPass(createGpuKernelOutliningPass());
  pm.addPass(createConvertVectorToSCFPass(VectorTransferToSCFOptions()));
  pm.addPass(createSCFToControlFlowPass());
  pm.addPass(createConvertFuncToQUORPass());
  pm.addPass(memref::createExpandStridedMetadataPass());
  // Serialisation near the end compiles for the targets attached here.
  pm.addPass(createGpuROCDLAttachTarget(rocdlTarget(options)));
  pm.addPass(createLowerAffinePass());
  pm.addPass(createArithToQUORConversionPass());
  ConvertIndexToQUORPassOptions indexToQuor;
  indexToQuor.indexTypeBitwidth = indexBitwidth;
  pm.addPass(createConvertIndexToQUORPass(std::move(indexToQuor)));
  // Folds and merges what the conversions above left behind, before the device passes start.
  pm.addPass(createCanonicalizerPass());
  pm.addPass(createCSEPass());

  // Device code, on each gpu.module.
  ConvertGpuOpsToROCDLOpsOptions gpuToROCDL;
  gpuToROCDL.targetChip = options.chip.value;
  gpuToROCDL.indexTypeBitwidth = indexBitwidth;
  // Set from the same option as the launch record below, so that kernel and launch use one
  // convention for memref arguments.
  gpuToROCDL.kernelBarePtrConvention = options.kernelBarePtrCallingConvention.value;
  // Fixed for every pipeline built here; no option reaches this field.
  gpuToROCDL.setting = 1;
  addOnGpuModule(pm, createConvertGpuOpsToROCDLOps(std::move(gpuToROCDL)));
  addOnGpuModule(pm, createCanonicalizerPass());
  addOnGpuModule(pm, createCSEPass());
  // Runs after the device conversion and its clean-up, when paired casts between old and new types
  // can be cancelled.
  addOnGpuModule(pm, createReconcileUnrealizedCastsPass());

  // Host code and its launches, then serialisation of the device modules.
  GpuToQUORConversionPassOptions gpuToQuor;
  // The host convention is independent of the kernel one and may differ from it.
  gpuToQuor.hostBarePtrConvention = options.hostBarePtrCallingConvention.value;
  gpuToQuor.kernelBarePtrConvention = options.kernelBarePtrCallingConvention.value;
  pm.addPass(createGpuToQUORConversionPass(std::move(gpuToQuor)));
  // Turns the finished device modules into binaries, so a new device pass belongs above this line.
  pm.addPass(createGpuModuleToBinaryPass(rocdlSerialization(options)));
  // With the device modules already serialised, this conversion and the clean-up after it serve
  // the host code.
  pm.addPass(createConvertMathToQUORPass());
  pm.addPass(createCanonicalizerPass());
  pm.addPass(createCSEPass());
  pm.addPass(createReconcileUnrealizedCastsPass());
}

// The last field points at the registration function, so code that holds the listing can register
// the pipeline without naming it.
const PipelineListing rocdlPipelineListing = {
    "gpu-lower-to-rocdl-pipeline",
    "The default pipeline lowers main dialects (arith, memref, scf, vector, gpu) to ROCDL. It "
    "starts by lowering GPU code to the specified compilation target (default is fatbin) then "
    "lowers the host code.",
    registerGPUToROCDLPipeline};

void registerGPUToROCDLPipeline() {
  // The chip has two hints: one covers leaving it unset, the other describes known spellings,
  // where gfx90a is listed outright and also fits the gfxNNa pattern. The index-bitwidth hint
  // mirrors the narrowing at the top of the builder and should go if that narrowing goes.
  PassPipelineRegistration<GPUToROCDLPipelineOptions>(
      rocdlPipelineListing.name, rocdlPipelineListing.description, buildLowerToROCDLPassPipeline,
      {OptionHint::required("chip", "every chip field stays empty; the option's description calls "
                                    "the chip required (e.g. chip=gfx942)"),
       // AMD names a chip gfx and its generation, version and stepping:
       // gfx942, gfx90a, gfx1100.
       OptionHint::known("chip", "AMD chip", {"gfx90a", "gfx942", "gfx1100"},
                         {"gfxNNN", "gfxNNNN", "gfxNNa", "gfxNNc"}),
       OptionHint::known("binary-format", "", {"fatbin", "binary", "isa", "quor", "offloading"}),
       OptionHint::narrowedToInt32("index-bitwidth", "the index bit-width fields")});
}

} // namespace gpu
} // namespace vorn

//===- NVVMPipeline.cpp - The NVIDIA lowering pipeline --------------------===//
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

// Turns a set of named options into the NVVM pass sequence. The options constructed here carry the
// defaults: a 64-bit index, chip sm_75, optimisation level 2 and fatbin output. When a pipeline is
// built, the builder reads their values into small records, one per configured pass, and appends
// the passes in running order. Registration at the end ties the options, the builder and the hints
// together, and the hints find options by name, so a name changed here must change there too.
GPUToNVVMPipelineOptions::GPUToNVVMPipelineOptions()
    : indexBitwidth(*this, "index-bitwidth",
                    desc("Bitwidth of the index type for the host (warning this should be 64 "
                         "until the GPU layering is fixed)"),
                    init(64)),
      cubinTriple(*this, "cubin-triple", desc("Triple to use to serialize to cubin."),
                  init("nvptx64-nvidia-cuda")),
      cubinChip(*this, "cubin-chip", desc("Chip to use to serialize to cubin."), init("sm_75")),
      cubinFeatures(*this, "cubin-features", desc("Features to use to serialize to cubin."),
                    init("")),
      cubinFormat(*this, "cubin-format", desc("Compilation format to use to serialize to cubin."),
                  init("fatbin")),
      ptxasCmdOptions(*this, "ptxas-cmd-options",
                      desc("Command line options to pass to the downstream compiler."), init("")),
      optLevel(*this, "opt-level", desc("Optimization level for NVVM compilation"), init(2)),
      kernelBarePtrCallingConvention(
          *this, "kernel-bare-ptr-calling-convention",
          desc("Whether to use the bareptr calling convention on the kernel (warning this should "
               "be false until the GPU layering is fixed)"),
          init(false)),
      hostBarePtrCallingConvention(
          *this, "host-bare-ptr-calling-convention",
          desc("Whether to use the bareptr calling convention on the host (warning this should "
               "be false until the GPU layering is fixed)"),
          init(false)),
      allowPatternRollback(*this, "allow-pattern-rollback",
                           desc("Allow pattern rollback during dialect conversion"), init(true)) {}

namespace {

// Fills the record that decides what the kernels are compiled for. The output format is not part
// of it: cubinSerialization carries that to a later pass.
GpuNVVMAttachTargetOptions nvvmTarget(const GPUToNVVMPipelineOptions &options) {
  GpuNVVMAttachTargetOptions attachTarget;
  attachTarget.targetTriple = options.cubinTriple.value;
  attachTarget.targetChip = options.cubinChip.value;
  attachTarget.targetFeatures = options.cubinFeatures.value;
  attachTarget.optimizationLevel = options.optLevel.value;
  // The ptxas options travel with the target, and the serialisation record gets none; the ROCDL
  // builder does the reverse.
  attachTarget.downstreamCompilerOptions = options.ptxasCmdOptions.value;
  return attachTarget;
}

GpuModuleToBinaryPassOptions cubinSerialization(const GPUToNVVMPipelineOptions &options) {
  GpuModuleToBinaryPassOptions moduleToBinary;
  moduleToBinary.outputFormat = options.cubinFormat.value;
  return moduleToBinary;
}

} // namespace

void buildLowerToNVVMPassPipeline(OpPassManager &pm, const GPUToNVVMPipelineOptions &options) {
  // Narrowed once, so the index conversion and the device conversion get the same width: 64 stays
  // 64, while 4294967328 (2^32 + 32) becomes 32.
  const int32_t indexBitwidth = narrowIndexBitwidth(options.indexBitwidth.value);

  // Preparation: outline kernels, attach the NVVM target, lower common code.
  pm.addPass(createConvertNVGPUToNVVMPass());
  // Outlining moves launch bodies into gpu.module operations, so it must precede the target
  // attachment and the passes nested on gpu.module.
  pm.addPass(createGpuKernelOutliningPass());
  pm.addPass(createConvertVectorToSCFPass(VectorTransferToSCFOptions()));
  pm.addPass(createSCFToControlFlowPass());
  pm.addPass(createConvertNVVMToQUORPass());
  pm.addPass(createConvertFuncToQUORPass());
  pm.addPass(memref::createExpandStridedMetadataPass());
  // Targets have to be attached before the serialisation pass below, which compiles each module
  // for the targets it carries.
  pm.addPass(createGpuNVVMAttachTarget(nvvmTarget(options)));
  pm.addPass(createLowerAffinePass());
  pm.addPass(createArithToQUORConversionPass());
  ConvertIndexToQUORPassOptions indexToQuor;
  indexToQuor.indexTypeBitwidth = indexBitwidth;
  pm.addPass(createConvertIndexToQUORPass(std::move(indexToQuor)));
  pm.addPass(createCanonicalizerPass());
  pm.addPass(createCSEPass());

  // Device code, on each gpu.module.
  ConvertGpuOpsToNVVMOpsOptions gpuToNVVM;
  gpuToNVVM.indexTypeBitwidth = indexBitwidth;
  // The launch record below takes this same option, because a kernel and its launch must agree on
  // how memrefs are passed.
  gpuToNVVM.kernelBarePtrConvention = options.kernelBarePtrCallingConvention.value;
  // Rollback is configurable for this conversion alone; the other records here do not receive the
  // option.
  gpuToNVVM.enablePatternRollback = options.allowPatternRollback.value;
  addOnGpuModule(pm, createConvertGpuOpsToNVVMOps(std::move(gpuToNVVM)));
  addOnGpuModule(pm, createCanonicalizerPass());
  addOnGpuModule(pm, createCSEPass());
  // Closes the device stage, since casts between converted and unconverted types can cancel out
  // only once the conversions on both sides have run.
  addOnGpuModule(pm, createReconcileUnrealizedCastsPass());

  // Host code and its launches, then serialisation of the device modules.
  GpuToQUORConversionPassOptions gpuToQuor;
  gpuToQuor.hostBarePtrConvention = options.hostBarePtrCallingConvention.value;
  gpuToQuor.kernelBarePtrConvention = options.kernelBarePtrCallingConvention.value;
  pm.addPass(createGpuToQUORConversionPass(std::move(gpuToQuor)));
  // Device passes must come before this point, as serialisation replaces the gpu.module operations
  // with binaries.
  pm.addPass(createGpuModuleToBinaryPass(cubinSerialization(options)));
  pm.addPass(createConvertMathToQUORPass());
  pm.addPass(createCanonicalizerPass());
  pm.addPass(createCSEPass());
  pm.addPass(createReconcileUnrealizedCastsPass());
}

// Registration below reuses this name and description, so both places show the same text.
const PipelineListing nvvmPipelineListing = {
    "gpu-lower-to-nvvm-pipeline",
    "The default pipeline lowers main dialects (arith, memref, scf, vector, gpu, and nvgpu) to "
    "NVVM. It starts by lowering GPU code to the specified compilation target (default is "
    "fatbin) then lowers the host code.",
    registerGPUToNVVMPipeline};

void registerGPUToNVVMPipeline() {
  // The temporary is destroyed at the end of the statement, so registering is entirely its
  // constructor's work.
  PassPipelineRegistration<GPUToNVVMPipelineOptions>(
      nvvmPipelineListing.name, nvvmPipelineListing.description, buildLowerToNVVMPassPipeline,
      {OptionHint::narrowedToInt32("index-bitwidth", "the index bit-width fields"),
       // NVIDIA names a chip by its compute capability: sm_75, sm_90a, sm_100.
       OptionHint::known("cubin-chip", "NVIDIA chip", {}, {"sm_NN", "sm_NNa", "sm_NNN", "sm_NNNa"}),
       // The formats the serialisation pass writes.
       OptionHint::known("cubin-format", "", {"fatbin", "binary", "isa", "quor", "offloading"})});
}

} // namespace gpu
} // namespace vorn

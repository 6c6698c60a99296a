//===- Pipelines.h - The GPU lowering pipelines ---------------------------===//
//
// Ready-made GPU lowering pipelines. Each has an options record, a build
// function that appends the pipeline's passes to a pass manager, and a
// registration function that enters it into the pipeline registry by name.
// gpu_pipelines/PipelineList.h lists them, with their names and
// descriptions.
//
// A build function only reads its record and appends to the manager it is
// given; it checks nothing and reports nothing. Loading the library
// registers nothing: call the registration functions.
//
//===----------------------------------------------------------------------===//
#ifndef GPU_PIPELINES_PIPELINES_H
#define GPU_PIPELINES_PIPELINES_H

#include "pass_options/ListOption.h"
#include "pass_options/Option.h"
#include "vorn/PassManager.h"
#include "vorn/PassOptions.h"

#include <string>

#define GPU_PIPELINES_API __attribute__((visibility("default")))

namespace vorn {
namespace gpu {

/// Options of the NVVM pipeline, in option-text order.
struct GPU_PIPELINES_API GPUToNVVMPipelineOptions
    : public PassPipelineOptions<GPUToNVVMPipelineOptions> {
  GPUToNVVMPipelineOptions();

  PassOptions::Option<long> indexBitwidth;
  PassOptions::Option<std::string> cubinTriple;
  PassOptions::Option<std::string> cubinChip;
  PassOptions::Option<std::string> cubinFeatures;
  PassOptions::Option<std::string> cubinFormat;
  PassOptions::Option<std::string> ptxasCmdOptions;
  PassOptions::Option<int> optLevel;
  PassOptions::Option<bool> kernelBarePtrCallingConvention;
  PassOptions::Option<bool> hostBarePtrCallingConvention;
  PassOptions::Option<bool> allowPatternRollback;
};

/// Options of the ROCDL pipeline, in option-text order. `chip` starts empty
/// and has no default: set it for the target GPU.
struct GPU_PIPELINES_API GPUToROCDLPipelineOptions
    : public PassPipelineOptions<GPUToROCDLPipelineOptions> {
  GPUToROCDLPipelineOptions();

  PassOptions::Option<long> indexBitwidth;
  PassOptions::Option<std::string> triple;
  PassOptions::Option<std::string> chip;
  PassOptions::Option<std::string> features;
  PassOptions::Option<std::string> binaryFormat;
  PassOptions::Option<std::string> abi;
  PassOptions::Option<bool> wave64;
  PassOptions::Option<int> optLevel;
  PassOptions::Option<std::string> rocdlCmdOptions;
  PassOptions::Option<bool> kernelBarePtrCallingConvention;
  PassOptions::Option<bool> hostBarePtrCallingConvention;
};

/// Options of the XeVM pipeline, in option-text order.
struct GPU_PIPELINES_API GPUToXeVMPipelineOptions
    : public PassPipelineOptions<GPUToXeVMPipelineOptions> {
  GPUToXeVMPipelineOptions();

  PassOptions::Option<std::string> xegpuOpLevel;
  PassOptions::Option<bool> use64bitIndex;
  PassOptions::Option<bool> kernelBarePtrCallingConvention;
  PassOptions::Option<bool> hostBarePtrCallingConvention;
  PassOptions::Option<std::string> binaryFormat;
  PassOptions::Option<std::string> xevmModuleMatcher;
  PassOptions::Option<std::string> zebinTriple;
  PassOptions::Option<std::string> zebinChip;
  PassOptions::Option<unsigned> optLevel;
  PassOptions::Option<std::string> igcCmdOptions;
  PassOptions::ListOption<std::string> unsupportedSourceTypes;
  PassOptions::Option<std::string> supportedTargetTypes;
  PassOptions::ListOption<std::string> mathExtendExtraTypes;
};

/// Appends the 23 passes of the NVVM pipeline to `pm`, the top-level manager.
GPU_PIPELINES_API void buildLowerToNVVMPassPipeline(OpPassManager &pm,
                                                    const GPUToNVVMPipelineOptions &options);

/// Appends the 22 passes of the ROCDL pipeline to `pm`, the top-level manager.
GPU_PIPELINES_API void buildLowerToROCDLPassPipeline(OpPassManager &pm,
                                                     const GPUToROCDLPipelineOptions &options);

/// Appends the XeVM pipeline to `pm`, the top-level manager: 45 passes for
/// op level "workgroup", 37 for "subgroup", 25 for any other text.
GPU_PIPELINES_API void buildLowerToXeVMPassPipeline(OpPassManager &pm,
                                                    const GPUToXeVMPipelineOptions &options);

/// Registers "gpu-lower-to-nvvm-pipeline".
GPU_PIPELINES_API void registerGPUToNVVMPipeline();
/// Registers "gpu-lower-to-rocdl-pipeline".
GPU_PIPELINES_API void registerGPUToROCDLPipeline();
/// Registers "gpu-lower-to-xevm-pipeline".
GPU_PIPELINES_API void registerGPUToXeVMPipeline();

} // namespace gpu
} // namespace vorn

#endif

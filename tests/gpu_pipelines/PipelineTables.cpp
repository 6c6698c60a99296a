//===- PipelineTables.cpp - The pass tables of the three pipelines --------===//
//
// Each table lists a pipeline's steps in order as built from a default
// options record, every record field with the value it must carry. Step
// numbers are the positions in these tables; tests name steps by them.
//
//===----------------------------------------------------------------------===//
#include "ExpectedPipeline.h"

namespace pipeline_tests {

namespace {

const char *const GpuModule = "gpu.module";

Json noStrings() { return Json::array(); }

// Records that several pipelines pass.

Step vectorToSCF() {
  return top("createConvertVectorToSCFPass", "VectorTransferToSCFOptions",
             {{"setting", 1}, {"flag1", false}, {"flag2", false}, {"flag3", false}});
}

Step indexToQUOR(int bitwidth) {
  return top("createConvertIndexToQUORPass", "ConvertIndexToQUORPassOptions",
             {{"indexTypeBitwidth", bitwidth}});
}

Step gpuToQUOR() {
  return top("createGpuToQUORConversionPass", "GpuToQUORConversionPassOptions",
             {{"hostBarePtrConvention", false}, {"kernelBarePtrConvention", false}});
}

Step moduleToBinary() {
  return top("createGpuModuleToBinaryPass", "GpuModuleToBinaryPassOptions",
             {{"leadingString", ""},
              {"stringList", noStrings()},
              {"downstreamCompilerOptions", ""},
              {"outputFormat", "fatbin"},
              {"trailingString", ""}});
}

Step propagateLayout(const char *layoutKind) {
  return nested(GpuModule, "xegpu::createXeGPUPropagateLayout", "XeGPUPropagateLayoutOptions",
                {{"leadingFlag", false}, {"layoutKind", layoutKind}, {"indexTypeBitwidth", 64}});
}

} // namespace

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
          {{"leadingString", ""},
           {"targetTriple", "nvptx64-nvidia-cuda"},
           {"targetChip", "sm_75"},
           {"targetFeatures", ""},
           {"optimizationLevel", 2},
           {"flag1", false},
           {"flag2", false},
           {"flag3", false},
           {"stringList", noStrings()},
           {"downstreamCompilerOptions", ""},
           {"finalFlag", true}}),
      top("createLowerAffinePass"),
      top("createArithToQUORConversionPass"),
      indexToQUOR(64),
      top("createCanonicalizerPass"),
      top("createCSEPass"),
      // Device code (14-17).
      nested(GpuModule, "createConvertGpuOpsToNVVMOps", "ConvertGpuOpsToNVVMOpsOptions",
             {{"indexTypeBitwidth", 64},
              {"flag", false},
              {"kernelBarePtrConvention", false},
              {"enablePatternRollback", true},
              {"stringList", noStrings()}}),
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

Steps rocdlDefaultSteps() {
  return numbered({
      // Preparation, top level (1-12).
      top("createConvertAMDGPUToROCDLPass", "ConvertAMDGPUToROCDLPassOptions",
          {{"targetChip", ""}}),
      top("createGpuKernelOutliningPass"),
      vectorToSCF(),
      top("createSCFToControlFlowPass"),
      top("createConvertFuncToQUORPass"),
      top("memref::createExpandStridedMetadataPass"),
      top("createGpuROCDLAttachTarget", "GpuROCDLAttachTargetOptions",
          {{"leadingString", ""},
           {"targetTriple", "amdgcn-amd-amdhsa"},
           {"targetChip", ""},
           {"targetFeatures", ""},
           {"abiVersion", "600"},
           {"optimizationLevel", 2},
           {"wave64Mode", true},
           {"flag1", false},
           {"flag2", false},
           {"flag3", false},
           {"flag4", false},
           {"flag5", true},
           {"stringList", noStrings()}}),
      top("createLowerAffinePass"),
      top("createArithToQUORConversionPass"),
      indexToQUOR(64),
      top("createCanonicalizerPass"),
      top("createCSEPass"),
      // Device code (13-16).
      nested(GpuModule, "createConvertGpuOpsToROCDLOps", "ConvertGpuOpsToROCDLOpsOptions",
             {{"targetChip", ""},
              {"indexTypeBitwidth", 64},
              {"kernelBarePtrConvention", false},
              {"setting", 1},
              {"stringList", noStrings()}}),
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

Steps xevmDefaultSteps() {
  return numbered({
      // Prefix (1-6).
      top("createCSEPass"),
      vectorToSCF(),
      top("createGpuXeVMAttachTarget", "GpuXeVMAttachTargetOptions",
          {{"moduleMatcher", ""},
           {"targetTriple", "spirv64-unknown-unknown"},
           {"targetChip", "bmg"},
           {"optimizationLevel", 2},
           {"stringList", noStrings()},
           {"downstreamCompilerOptions", ""}}),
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
             {{"is64BitIndex", true}}),
      nested(GpuModule, "createConvertGpuOpsToQUORSPVOps", "ConvertGpuOpsToQUORSPVOpsOptions",
             {{"is64BitIndex", true}}),
      nested(GpuModule, "math::createMathExtendToSupportedTypes",
             "MathExtendToSupportedTypesOptions",
             {{"extraTypes", strings({"f16"})}, {"targetType", "f32"}}),
      nested(GpuModule, "arith::createArithEmulateUnsupportedFloats",
             "ArithEmulateUnsupportedFloatsOptions",
             {{"sourceTypes", strings({"bf16"})}, {"targetType", "f32"}}),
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

} // namespace pipeline_tests

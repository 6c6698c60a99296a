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

// Anchor op name for the device steps in all three tables. It has to equal the op the builders
// nest on, or every step written with it stops matching.
const char *const GpuModule = "gpu.module";

// An explicit empty array for record fields that hold a list of strings. Text fields with no
// content are written as "" instead, so the two kinds of empty value stay apart in the comparison.
Json noStrings() { return Json::array(); }

// Records that several pipelines pass.

Step vectorToSCF() {
  // Step 3 of the NVVM and ROCDL tables and step 2 of the XeVM one. The fields are the same in all
  // of them, so the helper takes no argument; a changed value here moves all three expectations
  // together.
  return top("createConvertVectorToSCFPass", "VectorTransferToSCFOptions",
             {{"setting", 1}, {"flag1", false}, {"flag2", false}, {"flag3", false}});
}

// The width is an argument because it follows the pipeline's index bitwidth option. Both default
// tables pass 64, at NVVM step 11 and ROCDL step 10; the XeVM table has no such step and shows its
// index width through the "is64-bit-index" fields.
Step indexToQUOR(int bitwidth) {
  return top("createConvertIndexToQUORPass", "ConvertIndexToQUORPassOptions",
             {{"index-type-bitwidth", bitwidth}});
}

// Host side of the bare pointer conventions, both off by default. It is step 18 for NVVM, 17 for
// ROCDL and 37 for XeVM, so a variation must name the number of its own pipeline.
Step gpuToQUOR() {
  return top("createGpuToQUORConversionPass", "GpuToQUORConversionPassOptions",
             {{"host-bare-ptr-convention", false}, {"kernel-bare-ptr-convention", false}});
}

// The serialising step: 19 for NVVM, 18 for ROCDL, and 45, the last one, for XeVM. The first two
// still have four host passes after it. All three pipelines share the "fatbin" default, so a
// pipeline that gets another default format needs an argument here.
Step moduleToBinary() {
  return top("createGpuModuleToBinaryPass", "GpuModuleToBinaryPassOptions",
             {{"leading-string", ""},
              {"string-list", noStrings()},
              {"downstream-compiler-options", ""},
              {"output-format", "fatbin"},
              {"trailing-string", ""}});
}

// The XeVM table uses this four times, differing just in the layout kind: "subgroup" at step 7,
// "inst" at 12, and "lane" at 15 and again at 18. The width of 64 is the same in all four.
Step propagateLayout(const char *layoutKind) {
  return nested(
      GpuModule, "xegpu::createXeGPUPropagateLayout", "XeGPUPropagateLayoutOptions",
      {{"leading-flag", false}, {"layout-kind", layoutKind}, {"index-type-bitwidth", 64}});
}

} // namespace

// Twenty-three steps, counted from 1 by their position in the list. Inserting or removing a step
// shifts every later number, so tests that name NVVM steps by number must be updated with it.
Steps nvvmDefaultSteps() {
  // Passes may repeat, and then the number alone tells them apart: the canonicalizer is step 12 at
  // top level, 15 on the device module and 21 after serialisation. The index width of 64 is
  // carried twice, at steps 11 and 14.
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

// Twenty-two steps: twelve at top level, four on the device module, six more at top level. The
// groups must stay contiguous as listed, since a step's place decides its number.
Steps rocdlDefaultSteps() {
  // The chip is empty in three records, at steps 1, 7 and 13, because the default options record
  // names no chip. The index width of 64 appears at steps 10 and 13, so an option may feed more
  // than one step.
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

// Forty-five steps. Unlike the other two tables, device steps come in two runs, 7-34 and 42-44,
// with the host lowering of 35-41 between them, and serialisation closes the list. Steps 5 and 6
// are nested on other ops, "func.func" and "builtin.module", so they are spelled out instead of
// using GpuModule.
Steps xevmDefaultSteps() {
  // The two type lists have one default element each and feed different steps: "f16" is the extra
  // type at step 31, "bf16" the unsupported source type at step 32, and both steps target "f32".
  // The 64-bit index choice shows up as true at steps 29 and 30. CSE recurs throughout, so its
  // occurrences have to be told apart by number.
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

} // namespace pipeline_tests

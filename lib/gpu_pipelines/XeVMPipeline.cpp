//===- XeVMPipeline.cpp - The Intel lowering pipeline ---------------------===//
#include "gpu_pipelines/Pipelines.h"

#include "gpu_pipelines/PipelineList.h"

#include "PassPlacement.h"
#include "pass_options/PassPipelineRegistration.h"
#include "quor/ArrayRef.h"
#include "vorn/PassLibrary.h"

#include <cstdint>

using quor::cl::desc;
using quor::cl::init;

namespace vorn {
namespace gpu {

namespace {

/// One initial element. The temporary string it refers to lives until the
/// option that takes it has been constructed.
quor::cl::list_initializer<std::string> listInit(const std::string &element) {
  // The ArrayRef stores the address of the element and a length of 1 without copying the string,
  // so the result must be used within the expression that creates it.
  return quor::cl::list_initializer<std::string>(quor::ArrayRef<std::string>(&element, 1));
}

/// The same layout record for both lane-layout steps of the subgroup stage.
xegpu::XeGPUPropagateLayoutOptions laneLayout(const GPUToXeVMPipelineOptions &options) {
  xegpu::XeGPUPropagateLayoutOptions layout;
  layout.leadingFlag = false;
  layout.layoutKind = "lane";
  // A flag selects the width, true giving 64 and false 32, so no narrowing of a free number is
  // needed as in the other two pipelines.
  layout.indexTypeBitwidth = options.use64bitIndex.value ? 64 : 32;
  return layout;
}

/// The workgroup stage's layout records always use a 64-bit index.
xegpu::XeGPUPropagateLayoutOptions workgroupLayout(const char *layoutKind) {
  xegpu::XeGPUPropagateLayoutOptions layout;
  layout.leadingFlag = false;
  // The builder asks for "subgroup" before distributing to subgroups and for "inst" before
  // blocking.
  layout.layoutKind = layoutKind;
  layout.indexTypeBitwidth = 64;
  return layout;
}

GpuXeVMAttachTargetOptions xevmTarget(const GPUToXeVMPipelineOptions &options) {
  GpuXeVMAttachTargetOptions attachTarget;
  // The matcher selects by name which gpu.module operations get the target.
  attachTarget.moduleMatcher = options.xevmModuleMatcher.value;
  attachTarget.targetTriple = options.zebinTriple.value;
  attachTarget.targetChip = options.zebinChip.value;
  // The option is wider than the field, so just its low 32 bits arrive: 2 stays 2, and 4294967298
  // (2^32 + 2) also becomes 2. The opt-level hint in the registration reports this narrowing.
  attachTarget.optimizationLevel = static_cast<int32_t>(options.optLevel.value);
  // The same options also go into the serialisation record, so a change to how they are passed has
  // to consider both places.
  attachTarget.downstreamCompilerOptions = options.igcCmdOptions.value;
  return attachTarget;
}

math::MathExtendToSupportedTypesOptions mathExtension(const GPUToXeVMPipelineOptions &options) {
  math::MathExtendToSupportedTypesOptions mathExtend;
  // A list option holds several elements, so they are copied as a range. The assign call replaces
  // whatever the record held, leaving f16 alone by default.
  mathExtend.extraTypes.assign(options.mathExtendExtraTypes.begin(),
                               options.mathExtendExtraTypes.end());
  // Math extension and float emulation share this target type, so both widen to the same type, f32
  // by default.
  mathExtend.targetType = options.supportedTargetTypes.value;
  return mathExtend;
}

arith::ArithEmulateUnsupportedFloatsOptions
floatEmulation(const GPUToXeVMPipelineOptions &options) {
  arith::ArithEmulateUnsupportedFloatsOptions emulateFloats;
  // By default this leaves bf16 as the one source type, whose arithmetic is then emulated in f32.
  emulateFloats.sourceTypes.assign(options.unsupportedSourceTypes.begin(),
                                   options.unsupportedSourceTypes.end());
  emulateFloats.targetType = options.supportedTargetTypes.value;
  return emulateFloats;
}

// The format and the compiler options are applied by the last pass of the pipeline.
GpuModuleToBinaryPassOptions xevmSerialization(const GPUToXeVMPipelineOptions &options) {
  GpuModuleToBinaryPassOptions moduleToBinary;
  moduleToBinary.outputFormat = options.binaryFormat.value;
  moduleToBinary.downstreamCompilerOptions = options.igcCmdOptions.value;
  return moduleToBinary;
}

} // namespace

// The defaults start at workgroup level, so a pipeline built without options runs both optional
// stages. The two list options take their initial element through listInit, whose temporary string
// lives just long enough for that option's constructor.
GPUToXeVMPipelineOptions::GPUToXeVMPipelineOptions()
    : xegpuOpLevel(*this, "xegpu-op-level",
                   desc("Granularity of XeGPU operations to target: workgroup | subgroup | lane"),
                   init("workgroup")),
      use64bitIndex(*this, "use-64bit-index", desc("Bitwidth of the index type (host & device)"),
                    init(true)),
      kernelBarePtrCallingConvention(*this, "kernel-bare-ptr-calling-convention",
                                     desc("Use bare pointer calling convention for device kernels"),
                                     init(false)),
      hostBarePtrCallingConvention(*this, "host-bare-ptr-calling-convention",
                                   desc("Use bare pointer calling convention for host launches"),
                                   init(false)),
      binaryFormat(*this, "binary-format", desc("Final GPU binary emission format (e.g. fatbin)"),
                   init("fatbin")),
      xevmModuleMatcher(*this, "xevm-module-matcher",
                        desc("Regex to match gpu.module names for XeVM target attach"), init("")),
      zebinTriple(*this, "zebin-triple", desc("Target triple for XeVM codegen"),
                  init("spirv64-unknown-unknown")),
      zebinChip(*this, "zebin-chip", desc("Target chip (e.g. pvc, bmg)"), init("bmg")),
      optLevel(*this, "opt-level", desc("Optimization level for attached target/codegen"), init(2)),
      igcCmdOptions(*this, "igc-cmd-options",
                    desc("Additional downstream compiler command line options"), init("")),
      unsupportedSourceTypes(*this, "unsupported-source-types",
                             desc("Floating-point source types without arithmetic/math support "
                                  "on the target (e.g. bf16)"),
                             listInit("bf16")),
      supportedTargetTypes(*this, "supported-target-types",
                           desc("Floating-point target type used to emulate the unsupported "
                                "source types via extf/truncf pairs"),
                           init("f32")),
      mathExtendExtraTypes(*this, "math-extend-extra-types",
                           desc("Extra floating-point types with math op support on the target, "
                                "in addition to f32 and f64 (maps to "
                                "math-extend-to-supported-types `extra-types`)"),
                           listInit("f16")) {}

// Appends the passes in running order, with the starting level deciding how many distribution
// stages come between the prefix and the device conversion. No outlining pass is added, so the
// device passes work on gpu.module operations that the input already has.
void buildLowerToXeVMPassPipeline(OpPassManager &pm, const GPUToXeVMPipelineOptions &options) {
  // Exact comparison: any other text, whatever its case or blanks, takes
  // neither stage and lowers as lane-level code.
  const std::string &opLevel = options.xegpuOpLevel.value;
  const bool runWorkgroupStage = opLevel == "workgroup";
  // Stages are cumulative, because workgroup code becomes subgroup code and still has to reach
  // lanes. The text "workgroup" gives true and true, "subgroup" gives false and true, and "lane"
  // gives false and false.
  const bool runSubgroupStage = runWorkgroupStage || opLevel == "subgroup";

  // Prefix: attach the XeVM target, lower common code.
  pm.addPass(createCSEPass());
  pm.addPass(createConvertVectorToSCFPass(VectorTransferToSCFOptions()));
  // Attached early, although the target is not used for compilation until the serialisation pass
  // at the very end.
  pm.addPass(createGpuXeVMAttachTarget(xevmTarget(options)));
  pm.addPass(createLowerAffinePass());
  // Works on functions, making the GPU operations in them asynchronous and linking them by tokens.
  addNested(pm, "func.func", createGpuAsyncRegionPass());
  // Nested, unlike the cse that opens the prefix: it runs on each module
  // inside the one being lowered, once the functions have their async
  // regions, and the pass tables place it so. It is not a duplicate of the
  // first step and must not be folded into it.
  addNested(pm, "builtin.module", createCSEPass());

  // Workgroup stage: distribute workgroup-level code to subgroups.
  if (runWorkgroupStage) {
    // Distribution splits operations by the layouts attached to them, so propagation must run
    // first.
    addOnGpuModule(pm, xegpu::createXeGPUPropagateLayout(workgroupLayout("subgroup")));
    addOnGpuModule(pm, xegpu::createXeGPUWgToSgDistribute());
    addOnGpuModule(pm, createCSEPass());
    // Lowers affine operations inside the device modules again, so that index arithmetic
    // introduced by the distribution does not stay in affine form.
    addOnGpuModule(pm, createLowerAffinePass());
    addOnGpuModule(pm, createCSEPass());
    // A second propagation, at the finer instruction level, gives the blocking pass the layouts it
    // uses to cut operations into pieces the hardware can take.
    addOnGpuModule(pm, xegpu::createXeGPUPropagateLayout(workgroupLayout("inst")));
    addOnGpuModule(pm, xegpu::createXeGPUBlocking());
    addOnGpuModule(pm, createCSEPass());
  }

  // Subgroup stage: distribute subgroup-level code to lanes.
  if (runSubgroupStage) {
    addOnGpuModule(pm, xegpu::createXeGPUPropagateLayout(laneLayout(options)));
    addOnGpuModule(pm, xegpu::createXeGPUPeepHoleOptimizer());
    addOnGpuModule(pm, createCSEPass());
    // Repeats the earlier lane propagation with an identical record, because the peephole pass may
    // have rewritten operations in between and the lane distribution next needs current layouts.
    addOnGpuModule(pm, xegpu::createXeGPUPropagateLayout(laneLayout(options)));
    addOnGpuModule(pm, xegpu::createXeGPUSgToLaneDistribute());
    addOnGpuModule(pm, createCanonicalizerPass());
    addOnGpuModule(pm, createCSEPass());
    // Moves computations that do not change between iterations out of loops; the cse after it can
    // then merge duplicates that have met outside.
    addOnGpuModule(pm, createLoopInvariantCodeMotionPass());
    addOnGpuModule(pm, createCSEPass());
    // Flattens multi-dimensional vectors to one dimension ahead of the device conversion.
    addOnGpuModule(pm, xegpu::createXeGPUVectorLinearize());
    addOnGpuModule(pm, createCanonicalizerPass());
    addOnGpuModule(pm, createCSEPass());
  }

  // Device conversion to XeVM.
  arith::ArithExpandOpsPassOptions expandOps;
  // Both flags are fixed here and cannot be set through the pipeline's options.
  expandOps.flag1 = false;
  expandOps.flag2 = true;
  addOnGpuModule(pm, arith::createArithExpandOpsPass(std::move(expandOps)));
  addOnGpuModule(pm, createConvertMathToXeVM());
  ConvertXeGPUToXeVMPassOptions xegpuToXeVM;
  // The GPU operation conversion below reads the same switch. The two must match, or index values
  // would have different widths within one module.
  xegpuToXeVM.is64BitIndex = options.use64bitIndex.value;
  addOnGpuModule(pm, createConvertXeGPUToXeVMPass(std::move(xegpuToXeVM)));
  ConvertGpuOpsToQUORSPVOpsOptions gpuToSPV;
  gpuToSPV.is64BitIndex = options.use64bitIndex.value;
  addOnGpuModule(pm, createConvertGpuOpsToQUORSPVOps(std::move(gpuToSPV)));
  // Math functions on unsupported types are widened first, and the emulation pass then deals with
  // plain arithmetic. With the defaults, a bf16 math call runs in f32 while an f16 one keeps its
  // type.
  addOnGpuModule(pm, math::createMathExtendToSupportedTypes(mathExtension(options)));
  addOnGpuModule(pm, arith::createArithEmulateUnsupportedFloats(floatEmulation(options)));
  addOnGpuModule(pm, createCSEPass());
  // Cancels the cast pairs left between the separate device conversions above.
  addOnGpuModule(pm, createReconcileUnrealizedCastsPass());

  // Host code and its launches.
  pm.addPass(createSCFToControlFlowPass());
  pm.addPass(memref::createExpandStridedMetadataPass());
  GpuToQUORConversionPassOptions gpuToQuor;
  gpuToQuor.hostBarePtrConvention = options.hostBarePtrCallingConvention.value;
  // Launches must pass memrefs the way the kernels expect them, so this value and the device side
  // have to be kept in step.
  gpuToQuor.kernelBarePtrConvention = options.kernelBarePtrCallingConvention.value;
  pm.addPass(createGpuToQUORConversionPass(std::move(gpuToQuor)));
  pm.addPass(createLowerAffinePass());
  pm.addPass(createConvertVectorToQUORPass());
  // Catches what the specific conversions before it have left, so it follows them.
  pm.addPass(createConvertToQUORPass());
  // Removes the casts of the host conversions once no further one is due at this level.
  pm.addPass(createReconcileUnrealizedCastsPass());

  // Final device clean-up, after the host lowering: the device modules are
  // tidied once more before their XeVM operations are lowered to quor and
  // serialised.
  addOnGpuModule(pm, createCanonicalizerPass());
  addOnGpuModule(pm, createCSEPass());
  // Must stay ahead of serialisation, which needs the device modules in quor form with no XeVM
  // operations left.
  addOnGpuModule(pm, createConvertXeVMToQUORPass());

  // Serialisation of the device modules.
  pm.addPass(createGpuModuleToBinaryPass(xevmSerialization(options)));
}

// Supplies the name and description that the registration below reads, so that text is edited here
// alone.
const PipelineListing xevmPipelineListing = {
    "gpu-lower-to-xevm-pipeline",
    "The default GPU to XeVM lowering pipeline. It starts by lowering GPU code to the specified "
    "compilation target (default is fatbin) then lowers the host code.",
    registerGPUToXeVMPipeline};

// The level hint lists the three texts the builder is meant for and says where others lead. A new
// level therefore needs a change both in the builder's comparisons and in this list. There is no
// index-width hint, because that option is a flag.
void registerGPUToXeVMPipeline() {
  PassPipelineRegistration<GPUToXeVMPipelineOptions>(
      xevmPipelineListing.name, xevmPipelineListing.description, buildLowerToXeVMPassPipeline,
      {OptionHint::oneOf("xegpu-op-level", {"workgroup", "subgroup", "lane"},
                         "the XeVM builder takes the lane path"),
       // Intel names a GPU by its code name.
       OptionHint::known("zebin-chip", "Intel chip", {"bmg", "pvc", "lnl", "ptl", "dg2", "mtl"}),
       OptionHint::known("binary-format", "", {"fatbin", "binary", "isa", "quor", "offloading"}),
       OptionHint::narrowedToInt32("opt-level", "the attach-target record")});
}

} // namespace gpu
} // namespace vorn

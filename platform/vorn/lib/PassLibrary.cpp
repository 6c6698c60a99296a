//===- PassLibrary.cpp - The pass constructors and their option records ---===//
//
// Two pass classes serve the whole library: PlainPass for passes without a
// record and RecordPass<Record>, which keeps a copy of its record and walks
// its fields. Each record lists its fields once, in visitFields.
//
//===----------------------------------------------------------------------===//
#include "vorn/PassLibrary.h"

#include "quor/ArrayRef.h"

#include <type_traits>

using quor::StringRef;

namespace vorn {

namespace {

quor::ArrayRef<std::string> asArray(const quor::SmallVectorImpl<std::string> &list) {
  return quor::ArrayRef<std::string>(list.data(), list.size());
}

void visitFields(const VectorTransferToSCFOptions &r, PassFieldVisitor &v) {
  v.visitField("setting", r.setting);
  v.visitField("flag1", r.flag1);
  v.visitField("flag2", r.flag2);
  v.visitField("flag3", r.flag3);
}

void visitFields(const ConvertIndexToQUORPassOptions &r, PassFieldVisitor &v) {
  v.visitField("indexTypeBitwidth", r.indexTypeBitwidth);
}

void visitFields(const GpuToQUORConversionPassOptions &r, PassFieldVisitor &v) {
  v.visitField("hostBarePtrConvention", r.hostBarePtrConvention);
  v.visitField("kernelBarePtrConvention", r.kernelBarePtrConvention);
}

void visitFields(const GpuModuleToBinaryPassOptions &r, PassFieldVisitor &v) {
  v.visitField("leadingString", StringRef(r.leadingString));
  v.visitField("stringList", asArray(r.stringList));
  v.visitField("downstreamCompilerOptions", StringRef(r.downstreamCompilerOptions));
  v.visitField("outputFormat", StringRef(r.outputFormat));
  v.visitField("trailingString", StringRef(r.trailingString));
}

void visitFields(const GpuNVVMAttachTargetOptions &r, PassFieldVisitor &v) {
  v.visitField("leadingString", StringRef(r.leadingString));
  v.visitField("targetTriple", StringRef(r.targetTriple));
  v.visitField("targetChip", StringRef(r.targetChip));
  v.visitField("targetFeatures", StringRef(r.targetFeatures));
  v.visitField("optimizationLevel", r.optimizationLevel);
  v.visitField("flag1", r.flag1);
  v.visitField("flag2", r.flag2);
  v.visitField("flag3", r.flag3);
  v.visitField("stringList", asArray(r.stringList));
  v.visitField("downstreamCompilerOptions", StringRef(r.downstreamCompilerOptions));
  v.visitField("finalFlag", r.finalFlag);
}

void visitFields(const ConvertGpuOpsToNVVMOpsOptions &r, PassFieldVisitor &v) {
  v.visitField("indexTypeBitwidth", r.indexTypeBitwidth);
  v.visitField("flag", r.flag);
  v.visitField("kernelBarePtrConvention", r.kernelBarePtrConvention);
  v.visitField("enablePatternRollback", r.enablePatternRollback);
  v.visitField("stringList", asArray(r.stringList));
}

void visitFields(const ConvertAMDGPUToROCDLPassOptions &r, PassFieldVisitor &v) {
  v.visitField("targetChip", StringRef(r.targetChip));
}

void visitFields(const GpuROCDLAttachTargetOptions &r, PassFieldVisitor &v) {
  v.visitField("leadingString", StringRef(r.leadingString));
  v.visitField("targetTriple", StringRef(r.targetTriple));
  v.visitField("targetChip", StringRef(r.targetChip));
  v.visitField("targetFeatures", StringRef(r.targetFeatures));
  v.visitField("abiVersion", StringRef(r.abiVersion));
  v.visitField("optimizationLevel", r.optimizationLevel);
  v.visitField("wave64Mode", r.wave64Mode);
  v.visitField("flag1", r.flag1);
  v.visitField("flag2", r.flag2);
  v.visitField("flag3", r.flag3);
  v.visitField("flag4", r.flag4);
  v.visitField("flag5", r.flag5);
  v.visitField("stringList", asArray(r.stringList));
}

void visitFields(const ConvertGpuOpsToROCDLOpsOptions &r, PassFieldVisitor &v) {
  v.visitField("targetChip", StringRef(r.targetChip));
  v.visitField("indexTypeBitwidth", r.indexTypeBitwidth);
  v.visitField("kernelBarePtrConvention", r.kernelBarePtrConvention);
  v.visitField("setting", r.setting);
  v.visitField("stringList", asArray(r.stringList));
}

void visitFields(const GpuXeVMAttachTargetOptions &r, PassFieldVisitor &v) {
  v.visitField("moduleMatcher", StringRef(r.moduleMatcher));
  v.visitField("targetTriple", StringRef(r.targetTriple));
  v.visitField("targetChip", StringRef(r.targetChip));
  v.visitField("optimizationLevel", r.optimizationLevel);
  v.visitField("stringList", asArray(r.stringList));
  v.visitField("downstreamCompilerOptions", StringRef(r.downstreamCompilerOptions));
}

void visitFields(const ConvertXeGPUToXeVMPassOptions &r, PassFieldVisitor &v) {
  v.visitField("is64BitIndex", r.is64BitIndex);
}

void visitFields(const ConvertGpuOpsToQUORSPVOpsOptions &r, PassFieldVisitor &v) {
  v.visitField("is64BitIndex", r.is64BitIndex);
}

void visitFields(const xegpu::XeGPUPropagateLayoutOptions &r, PassFieldVisitor &v) {
  v.visitField("leadingFlag", r.leadingFlag);
  v.visitField("layoutKind", StringRef(r.layoutKind));
  v.visitField("indexTypeBitwidth", r.indexTypeBitwidth);
}

void visitFields(const arith::ArithExpandOpsPassOptions &r, PassFieldVisitor &v) {
  v.visitField("flag1", r.flag1);
  v.visitField("flag2", r.flag2);
}

void visitFields(const arith::ArithEmulateUnsupportedFloatsOptions &r, PassFieldVisitor &v) {
  v.visitField("sourceTypes", asArray(r.sourceTypes));
  v.visitField("targetType", StringRef(r.targetType));
}

void visitFields(const math::MathExtendToSupportedTypesOptions &r, PassFieldVisitor &v) {
  v.visitField("extraTypes", asArray(r.extraTypes));
  v.visitField("targetType", StringRef(r.targetType));
}

class PlainPass final : public Pass {
public:
  PlainPass(StringRef argument, StringRef constructorName) : Pass(argument, constructorName) {}
};

// Records travel by rvalue reference from the constructor's by-value
// parameter into the pass: one move, not one per call level.
template <typename Record> class RecordPass final : public Pass {
public:
  RecordPass(StringRef argument, StringRef constructorName, StringRef recordName, Record &&record)
      : Pass(argument, constructorName, recordName), record(std::move(record)) {}

  void walkFields(PassFieldVisitor &visitor) const override { visitFields(record, visitor); }

private:
  Record record;
};

std::unique_ptr<Pass> makePass(StringRef argument, StringRef constructorName) {
  return std::make_unique<PlainPass>(argument, constructorName);
}

template <typename Record>
std::unique_ptr<Pass> makePass(StringRef argument, StringRef constructorName, StringRef recordName,
                               Record &&record) {
  static_assert(!std::is_reference_v<Record>, "the record is handed over as an rvalue");
  return std::make_unique<RecordPass<Record>>(argument, constructorName, recordName,
                                              std::move(record));
}

} // namespace

// Passes without a record.

std::unique_ptr<Pass> createArithToQUORConversionPass() {
  return makePass("arith-to-quor-conversion", "createArithToQUORConversionPass");
}
std::unique_ptr<Pass> createCSEPass() { return makePass("cse", "createCSEPass"); }
std::unique_ptr<Pass> createCanonicalizerPass() {
  return makePass("canonicalizer", "createCanonicalizerPass");
}
std::unique_ptr<Pass> createConvertFuncToQUORPass() {
  return makePass("convert-func-to-quor", "createConvertFuncToQUORPass");
}
std::unique_ptr<Pass> createConvertMathToQUORPass() {
  return makePass("convert-math-to-quor", "createConvertMathToQUORPass");
}
std::unique_ptr<Pass> createConvertMathToXeVM() {
  return makePass("convert-math-to-xevm", "createConvertMathToXeVM");
}
std::unique_ptr<Pass> createConvertNVGPUToNVVMPass() {
  return makePass("convert-nvgpu-to-nvvm", "createConvertNVGPUToNVVMPass");
}
std::unique_ptr<Pass> createConvertNVVMToQUORPass() {
  return makePass("convert-nvvm-to-quor", "createConvertNVVMToQUORPass");
}
std::unique_ptr<Pass> createConvertToQUORPass() {
  return makePass("convert-to-quor", "createConvertToQUORPass");
}
std::unique_ptr<Pass> createConvertVectorToQUORPass() {
  return makePass("convert-vector-to-quor", "createConvertVectorToQUORPass");
}
std::unique_ptr<Pass> createConvertXeVMToQUORPass() {
  return makePass("convert-xevm-to-quor", "createConvertXeVMToQUORPass");
}
std::unique_ptr<Pass> createGpuAsyncRegionPass() {
  return makePass("gpu-async-region", "createGpuAsyncRegionPass");
}
std::unique_ptr<Pass> createGpuKernelOutliningPass() {
  return makePass("gpu-kernel-outlining", "createGpuKernelOutliningPass");
}
std::unique_ptr<Pass> createLoopInvariantCodeMotionPass() {
  return makePass("loop-invariant-code-motion", "createLoopInvariantCodeMotionPass");
}
std::unique_ptr<Pass> createLowerAffinePass() {
  return makePass("lower-affine", "createLowerAffinePass");
}
std::unique_ptr<Pass> createReconcileUnrealizedCastsPass() {
  return makePass("reconcile-unrealized-casts", "createReconcileUnrealizedCastsPass");
}
std::unique_ptr<Pass> createSCFToControlFlowPass() {
  return makePass("scf-to-control-flow", "createSCFToControlFlowPass");
}

std::unique_ptr<Pass> memref::createExpandStridedMetadataPass() {
  return makePass("expand-strided-metadata", "memref::createExpandStridedMetadataPass");
}

std::unique_ptr<Pass> xegpu::createXeGPUBlocking() {
  return makePass("xegpu-blocking", "xegpu::createXeGPUBlocking");
}
std::unique_ptr<Pass> xegpu::createXeGPUPeepHoleOptimizer() {
  return makePass("xegpu-peep-hole-optimizer", "xegpu::createXeGPUPeepHoleOptimizer");
}
std::unique_ptr<Pass> xegpu::createXeGPUSgToLaneDistribute() {
  return makePass("xegpu-sg-to-lane-distribute", "xegpu::createXeGPUSgToLaneDistribute");
}
std::unique_ptr<Pass> xegpu::createXeGPUVectorLinearize() {
  return makePass("xegpu-vector-linearize", "xegpu::createXeGPUVectorLinearize");
}
std::unique_ptr<Pass> xegpu::createXeGPUWgToSgDistribute() {
  return makePass("xegpu-wg-to-sg-distribute", "xegpu::createXeGPUWgToSgDistribute");
}

// Passes with a record.

std::unique_ptr<Pass> createConvertVectorToSCFPass(const VectorTransferToSCFOptions &options) {
  return makePass("convert-vector-to-scf", "createConvertVectorToSCFPass",
                  "VectorTransferToSCFOptions", VectorTransferToSCFOptions(options));
}
std::unique_ptr<Pass> createConvertIndexToQUORPass(ConvertIndexToQUORPassOptions options) {
  return makePass("convert-index-to-quor", "createConvertIndexToQUORPass",
                  "ConvertIndexToQUORPassOptions", std::move(options));
}
std::unique_ptr<Pass> createGpuToQUORConversionPass(GpuToQUORConversionPassOptions options) {
  return makePass("gpu-to-quor-conversion", "createGpuToQUORConversionPass",
                  "GpuToQUORConversionPassOptions", std::move(options));
}
std::unique_ptr<Pass> createGpuModuleToBinaryPass(GpuModuleToBinaryPassOptions options) {
  return makePass("gpu-module-to-binary", "createGpuModuleToBinaryPass",
                  "GpuModuleToBinaryPassOptions", std::move(options));
}

std::unique_ptr<Pass> createGpuNVVMAttachTarget(GpuNVVMAttachTargetOptions options) {
  return makePass("gpu-nvvm-attach-target", "createGpuNVVMAttachTarget",
                  "GpuNVVMAttachTargetOptions", std::move(options));
}
std::unique_ptr<Pass> createConvertGpuOpsToNVVMOps(ConvertGpuOpsToNVVMOpsOptions options) {
  return makePass("convert-gpu-ops-to-nvvm-ops", "createConvertGpuOpsToNVVMOps",
                  "ConvertGpuOpsToNVVMOpsOptions", std::move(options));
}

std::unique_ptr<Pass> createGpuROCDLAttachTarget(GpuROCDLAttachTargetOptions options) {
  return makePass("gpu-rocdl-attach-target", "createGpuROCDLAttachTarget",
                  "GpuROCDLAttachTargetOptions", std::move(options));
}
std::unique_ptr<Pass> createConvertGpuOpsToROCDLOps(ConvertGpuOpsToROCDLOpsOptions options) {
  return makePass("convert-gpu-ops-to-rocdl-ops", "createConvertGpuOpsToROCDLOps",
                  "ConvertGpuOpsToROCDLOpsOptions", std::move(options));
}
std::unique_ptr<Pass> createConvertAMDGPUToROCDLPass(ConvertAMDGPUToROCDLPassOptions options) {
  return makePass("convert-amdgpu-to-rocdl", "createConvertAMDGPUToROCDLPass",
                  "ConvertAMDGPUToROCDLPassOptions", std::move(options));
}

std::unique_ptr<Pass> createGpuXeVMAttachTarget(GpuXeVMAttachTargetOptions options) {
  return makePass("gpu-xevm-attach-target", "createGpuXeVMAttachTarget",
                  "GpuXeVMAttachTargetOptions", std::move(options));
}
std::unique_ptr<Pass> createConvertXeGPUToXeVMPass(ConvertXeGPUToXeVMPassOptions options) {
  return makePass("convert-xegpu-to-xevm", "createConvertXeGPUToXeVMPass",
                  "ConvertXeGPUToXeVMPassOptions", std::move(options));
}
std::unique_ptr<Pass> createConvertGpuOpsToQUORSPVOps(ConvertGpuOpsToQUORSPVOpsOptions options) {
  return makePass("convert-gpu-ops-to-quor-spv-ops", "createConvertGpuOpsToQUORSPVOps",
                  "ConvertGpuOpsToQUORSPVOpsOptions", std::move(options));
}

std::unique_ptr<Pass> xegpu::createXeGPUPropagateLayout(XeGPUPropagateLayoutOptions options) {
  return makePass("xegpu-propagate-layout", "xegpu::createXeGPUPropagateLayout",
                  "XeGPUPropagateLayoutOptions", std::move(options));
}

std::unique_ptr<Pass> arith::createArithExpandOpsPass(ArithExpandOpsPassOptions options) {
  return makePass("arith-expand-ops", "arith::createArithExpandOpsPass",
                  "ArithExpandOpsPassOptions", std::move(options));
}
std::unique_ptr<Pass>
arith::createArithEmulateUnsupportedFloats(ArithEmulateUnsupportedFloatsOptions options) {
  return makePass("arith-emulate-unsupported-floats", "arith::createArithEmulateUnsupportedFloats",
                  "ArithEmulateUnsupportedFloatsOptions", std::move(options));
}

std::unique_ptr<Pass>
math::createMathExtendToSupportedTypes(MathExtendToSupportedTypesOptions options) {
  return makePass("math-extend-to-supported-types", "math::createMathExtendToSupportedTypes",
                  "MathExtendToSupportedTypesOptions", std::move(options));
}

} // namespace vorn

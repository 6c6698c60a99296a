//===- PassLibrary.cpp - The pass constructors and their option records ---===//
//
// Two pass classes serve the whole library: PlainPass for passes without a
// record and RecordPass<Record>, which keeps a copy of its record and walks
// its fields by the record's table in RecordFieldTables.h.
//
//===----------------------------------------------------------------------===//
#include "vorn/PassLibrary.h"

#include "RecordFieldTables.h"

#include <type_traits>

using quor::StringRef;

namespace vorn {

namespace {

class PlainPass final : public Pass {
public:
  PlainPass(StringRef argument, StringRef constructorName) : Pass(argument, constructorName) {}

  std::unique_ptr<Pass> clone() const override {
    return std::make_unique<PlainPass>(getArgument(), getConstructorName());
  }
};

// Records travel by rvalue reference from the constructor's by-value
// parameter into the pass: one move, not one per call level.
template <typename Record> class RecordPass final : public Pass {
public:
  RecordPass(StringRef argument, StringRef constructorName, StringRef recordName, Record &&record)
      : Pass(argument, constructorName, recordName), record(std::move(record)) {}

  void walkFields(PassFieldVisitor &visitor) const override {
    detail::walkRecordFields(record, visitor);
  }

  std::unique_ptr<Pass> clone() const override {
    return std::make_unique<RecordPass>(getArgument(), getConstructorName(), getRecordName(),
                                        Record(record));
  }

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
  // Record is never a reference, as asserted: the move is the hand-over.
  return std::make_unique<RecordPass<Record>>(
      argument, constructorName, recordName,
      std::move(record)); // NOLINT(bugprone-move-forwarding-reference)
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

//===- AcmePlugin.cpp - A pipeline and a pass of a compiler team's own ----===//
//
// A plugin for every host of the framework (the vorn-gpu-pipelines tool, the
// Python module, a C++ program calling vorn::loadPlugin): it registers the
// pass `acme-fold`, with an options record of two typed fields, and the
// pipeline `acme-nvvm-pipeline`, with three options, which composes the pass
// library's passes with acme-fold inside a gpu.module nesting.
//
//===----------------------------------------------------------------------===//
#include "pass_options/Option.h"
#include "pass_options/PassPipelineRegistration.h"
#include "vorn/Pass.h"
#include "vorn/PassLibrary.h"
#include "vorn/PassManager.h"
#include "vorn/PassRegistry.h"
#include "vorn/Plugin.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace acme {

/// The options record of acme-fold: fields in declaration order, defaults
/// as member initializers, as the pass library's records are.
struct AcmeFoldOptions {
  // Nested constant expressions deeper than this are left to the canonicalizer.
  int32_t depth = 2;
  // Folds through calls too, which may grow code size.
  bool aggressive = false;
};

/// The pass carries a copy of its record and walks its fields under their
/// option names, in declaration order.
class AcmeFoldPass final : public vorn::Pass {
public:
  explicit AcmeFoldPass(AcmeFoldOptions options)
      : Pass("acme-fold", "acme::createAcmeFoldPass", "AcmeFoldOptions"), options(options) {}

  void walkFields(vorn::PassFieldVisitor &visitor) const override {
    visitor.visitField("depth", options.depth);
    visitor.visitField("aggressive", options.aggressive);
  }

  std::unique_ptr<vorn::Pass> clone() const override {
    return std::make_unique<AcmeFoldPass>(options);
  }

private:
  AcmeFoldOptions options;
};

std::unique_ptr<vorn::Pass> createAcmeFoldPass(AcmeFoldOptions options) {
  return std::make_unique<AcmeFoldPass>(options);
}

/// The pipeline's options, in option-text order.
struct AcmeNVVMPipelineOptions : public vorn::PassPipelineOptions<AcmeNVVMPipelineOptions> {
  PassOptions::Option<std::string> chip{
      *this, "chip", quor::cl::desc("NVIDIA chip to compile for."), quor::cl::init("sm_80")};
  PassOptions::Option<int> foldDepth{*this, "fold-depth",
                                     quor::cl::desc("Depth of constant folding in kernels."),
                                     quor::cl::init(2)};
  PassOptions::Option<bool> aggressiveFold{*this, "aggressive-fold",
                                           quor::cl::desc("Fold through calls in kernels."),
                                           quor::cl::init(false)};
};

void buildAcmeNVVMPipeline(vorn::OpPassManager &pm, const AcmeNVVMPipelineOptions &options) {
  // Host side: kernels into functions of their own.
  pm.addPass(vorn::createGpuKernelOutliningPass());
  // Kernels: acme's folding ahead of the NVVM lowering.
  vorn::OpPassManager &kernels = pm.nest("gpu.module");
  AcmeFoldOptions fold;
  fold.depth = options.foldDepth.value;
  fold.aggressive = options.aggressiveFold.value;
  kernels.addPass(createAcmeFoldPass(fold));
  kernels.addPass(vorn::createConvertGpuOpsToNVVMOps(vorn::ConvertGpuOpsToNVVMOpsOptions()));
  kernels.addPass(vorn::createCSEPass());
  // Target and binary.
  vorn::GpuNVVMAttachTargetOptions target;
  target.targetChip = options.chip.value;
  pm.addPass(vorn::createGpuNVVMAttachTarget(target));
  pm.addPass(vorn::createReconcileUnrealizedCastsPass());
  pm.addPass(vorn::createGpuModuleToBinaryPass(vorn::GpuModuleToBinaryPassOptions()));
}

/// acme-fold for the pass registry: its names, its fields with the
/// record's defaults, and how to make the pass from field values.
vorn::PassDefinition acmeFoldDefinition() {
  const AcmeFoldOptions defaults;
  vorn::PassDefinition definition;
  definition.name = "acme-fold";
  definition.summary = "Folds nested constant expressions in kernels.";
  definition.constructorName = "acme::createAcmeFoldPass";
  definition.recordName = "AcmeFoldOptions";
  definition.fields = {{"depth", defaults.depth}, {"aggressive", defaults.aggressive}};
  definition.create = [](const std::vector<vorn::PassField> &fields) {
    AcmeFoldOptions options;
    options.depth = std::get<int32_t>(fields[0].value);
    options.aggressive = std::get<bool>(fields[1].value);
    return createAcmeFoldPass(options);
  };
  return definition;
}

bool registerAcmePlugin() {
  std::string error;
  if (quor::failed(vorn::registerPass(acmeFoldDefinition(), error)))
    return false; // the loader reports `error`: it was staged with the refusal
  vorn::PassPipelineRegistration<AcmeNVVMPipelineOptions>(
      "acme-nvvm-pipeline", "Lowers GPU code to NVVM with acme's kernel folding.",
      buildAcmeNVVMPipeline);
  return true;
}

} // namespace acme

VORN_PLUGIN_EXPORT const VornPluginDescriptor *vornGetPluginDescriptor() {
  static const VornPluginDescriptor descriptor = {VORN_PLUGIN_INTERFACE_VERSION, "acme-gpu",
                                                  "1.2.0", &acme::registerAcmePlugin};
  return &descriptor;
}

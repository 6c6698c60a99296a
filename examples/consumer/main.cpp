//===- main.cpp - Using the installed GPU lowering pipelines --------------===//
//
// Prints the version it was built against, builds the NVVM pipeline from an
// options record filled by option text, then registers the package's
// pipelines and builds the ROCDL one by name, printing each pass manager it
// built, and last builds the pipeline text given as the argument (an XeVM
// pipeline by default) and prints its number of passes. All of that needs
// only the package's pipelines component. Built with the inspection
// component too (CMakeLists.txt then defines CONSUMER_WITH_INSPECTION), it
// also prints that pipeline's fingerprint and edits the NVVM pipeline as a
// value. Exits with 1 when option text is rejected; the error is on standard
// error.
//
//===----------------------------------------------------------------------===//
#include "gpu_pipelines/PipelineList.h"
#include "gpu_pipelines/Pipelines.h"
#include "gpu_pipelines/Version.h"
#include "quor/raw_ostream.h"
#include "vorn/PassManager.h"
#include "vorn/PassManagerPrinter.h"
#include "vorn/PipelineRegistry.h"

#include <cstdint>
#include <memory>

#ifdef CONSUMER_WITH_INSPECTION
#include "inspection/Fingerprint.h"
#include "inspection/PipelineEdit.h"
#include "inspection/PipelineReading.h"
#endif

namespace {

// Direct build: fill an options record, then call its build function.
bool buildNVVMDirectly() {
  vorn::gpu::GPUToNVVMPipelineOptions options;
  if (quor::failed(options.parseFromString("cubin-chip=sm_90 opt-level=3", quor::errs())))
    return false;
  options.hostBarePtrCallingConvention = true;

  vorn::OpPassManager pm("builtin.module");
  vorn::gpu::buildLowerToNVVMPassPipeline(pm, options);

  quor::outs() << "direct: " << pm.getNumPasses() << " passes\n";
  vorn::printPassManager(pm, quor::outs());
  return true;
}

// By name: register the library's pipelines once, then build one from its
// name and option text, as a tool reading a pipeline from its command line
// does. A program that wants only one pipeline calls only its register
// function (vorn::gpu::registerGPUToROCDLPipeline, say).
bool buildByName(const char *pipelineText) {
  vorn::gpu::registerLibraryPipelines();
  for (const auto &info : vorn::PassPipelineInfo::getAll())
    quor::outs() << "registered: " << info->getPassArgument() << '\n';

  // The name and the option text apart ...
  std::shared_ptr<const vorn::PassPipelineInfo> rocdl =
      vorn::PassPipelineInfo::lookup("gpu-lower-to-rocdl-pipeline");
  if (!rocdl)
    return false;
  vorn::OpPassManager pm("builtin.module");
  // For pipelines that leave reporting to their caller; the library's own
  // write errors in option text to quor::errs() themselves.
  auto reportError = [](const quor::Twine &message) {
    quor::errs() << "error: " << message.str() << '\n';
    return quor::failure();
  };
  if (quor::failed(rocdl->addToPipeline(pm, "chip=gfx90a wave64=false", reportError)))
    return false;
  quor::outs() << "by name: " << pm.getNumPasses() << " passes\n";
  vorn::printPassManager(pm, quor::outs());

  // ... or together, as NAME{option text}.
  vorn::OpPassManager fromText("builtin.module");
  if (quor::failed(vorn::parsePassPipeline(pipelineText, fromText, quor::errs())))
    return false;
  quor::outs() << "by pipeline text: " << fromText.getNumPasses() << " passes\n";
  return true;
}

#ifdef CONSUMER_WITH_INSPECTION
// Inspection: read the pipeline text once, then ask for its fingerprint, a
// stable cache key for what it builds. A refusal comes back as data.
bool printFingerprint(const char *pipelineText) {
  vorn::gpu::registerLibraryPipelines();
  vgp::ReadPipeline pipeline;
  vgp::PipelineTextFailure failure;
  if (!vgp::readPipeline(pipelineText, pipeline, failure)) {
    quor::errs() << failure.report();
    return false;
  }
  quor::outs() << "fingerprint: " << vgp::fingerprint(*pipeline.manager) << '\n';
  return true;
}

// Editing: a read pipeline is a value. Each edit returns a new value, or
// says why it was refused and leaves the value as it was.
bool editPipeline() {
  vorn::gpu::registerLibraryPipelines();
  vgp::EditResult<vgp::EditablePipeline> nvvm =
      vgp::EditablePipeline::read("gpu-lower-to-nvvm-pipeline{cubin-chip=sm_90}");
  if (!nvvm)
    return false;
  const vgp::EditablePipeline &original = nvvm.value();

  vgp::EditResult<vgp::EditablePipeline> edited =
      original.without({vgp::StepSelector::pass("cse")});
  if (edited)
    edited = edited.value().withFields(vgp::StepSelector::pass("gpu-nvvm-attach-target"),
                                       {{"optimization-level", std::int64_t{3}}});
  if (edited)
    edited = edited.value().insertAfter(vgp::StepSelector::step(2), "loop-invariant-code-motion");
  if (!edited) {
    quor::errs() << "error: " << edited.error().message << '\n';
    return false;
  }
  quor::outs() << "edit: " << original.passCount() << " steps, " << edited.value().passCount()
               << " after the edits\n";

  vgp::EditResult<vgp::EditablePipeline> refused = edited.value().withFields(
      vgp::StepSelector::pass("gpu-nvvm-attach-target"), {{"target-chp", std::string("sm_80")}});
  if (!refused)
    quor::outs() << "edit refused: " << refused.error().message << '\n';

  // The edited value builds into a manager like any pipeline text.
  vorn::OpPassManager pm("builtin.module");
  if (edited.value().appendTo(pm))
    return false;
  quor::outs() << "edit: " << pm.getNumPasses() << " passes appended\n";
  return true;
}
#endif

} // namespace

int main(int argc, char **argv) {
  const char *pipelineText =
      argc > 1 ? argv[1] : "gpu-lower-to-xevm-pipeline{xegpu-op-level=lane zebin-chip=pvc}";
  quor::outs() << "built against vorn-gpu-pipelines " VORN_GPU_PIPELINES_VERSION_STRING "\n";
  bool ok = buildNVVMDirectly() && buildByName(pipelineText);
#ifdef CONSUMER_WITH_INSPECTION
  ok = ok && printFingerprint(pipelineText) && editPipeline();
#endif
  quor::outs().flush();
  return ok ? 0 : 1;
}

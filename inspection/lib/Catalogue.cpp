//===- Catalogue.cpp - The pipelines this package provides ----------------===//
#include "inspection/Catalogue.h"

#include "gpu_pipelines/PipelineList.h"

#include <mutex>

namespace vgp {

void registerGpuPipelines() {
  // A function-local flag: nothing is registered before the first call.
  static std::once_flag registered;
  std::call_once(registered, [] {
    for (const vorn::gpu::PipelineListing *pipeline : vorn::gpu::LibraryPipelines::listings)
      pipeline->registerPipeline();
  });
}

} // namespace vgp

//===- PipelineList.cpp - Registering every pipeline of the library -------===//
#include "gpu_pipelines/PipelineList.h"

#include <mutex>

namespace vorn {
namespace gpu {

void registerLibraryPipelines() {
  // A function-local flag: nothing is registered before the first call.
  static std::once_flag registered;
  std::call_once(registered, [] {
    for (const PipelineListing *pipeline : LibraryPipelines::listings)
      pipeline->registerPipeline();
  });
}

} // namespace gpu
} // namespace vorn

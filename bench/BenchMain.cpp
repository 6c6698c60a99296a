//===- BenchMain.cpp - Registers the pipelines, then runs the benchmarks --===//
#include "BenchCommon.h"

#include "gpu_pipelines/PipelineList.h"

#include <cstdio>
#include <malloc.h>

namespace {

/// The count is only meaningful if the shared libraries allocate through the
/// bench binary's operator new; a pass manager filled by the library shows it.
bool allocationsAreCounted() {
  std::size_t before = vgp_bench::allocationCount();
  vorn::OpPassManager manager;
  vorn::gpu::forEachPipeline([&](auto pipeline) {
    using Pipeline = decltype(pipeline);
    Pipeline::build(manager, typename Pipeline::Record());
  });
  return vgp_bench::allocationCount() - before >= manager.getNumPasses();
}

} // namespace

int main(int argc, char **argv) {
  // Steady state: what one iteration frees, the next reuses. Without this,
  // glibc hands the large blocks of the 100 KiB parses back to the kernel
  // after each batch and the next batch pays page faults for them again.
  mallopt(M_TRIM_THRESHOLD, 16 << 20);
  mallopt(M_MMAP_THRESHOLD, 16 << 20);
  if (!allocationsAreCounted()) {
    std::fprintf(stderr, "error: the shared libraries do not allocate through the counting "
                         "operator new of this binary\n");
    return 1;
  }
  for (const vorn::gpu::PipelineListing *pipeline : vorn::gpu::LibraryPipelines::listings)
    pipeline->registerPipeline();
  vgp_bench::registerPipelineBenchmarks();
  vgp_bench::registerParseScalingBenchmarks();
  vgp_bench::registerPipelineTextBenchmarks();

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

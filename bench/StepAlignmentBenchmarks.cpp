//===- StepAlignmentBenchmarks.cpp - diff's alignment against pipeline size ===//
//
// alignSteps of two built pipelines, N copies of a named pipeline on each
// side, in three shapes: one pass in front of B (the alignment's band is
// two diagonals wide), a stage fewer in every copy of B (the band grows
// with N), and the other vendor's pipeline (past the cell budget for the
// larger N). "steps" is the steps of A; peak memory is the tool's to show
// (`/usr/bin/time -v vorn-gpu-pipelines diff ...`).
//
//   StepAlignment/one-pass-in-front/N
//   StepAlignment/stage-removed/N
//   StepAlignment/other-vendor/N
//
//===----------------------------------------------------------------------===//
#include "gpu_pipelines/PipelineList.h"
#include "inspection/PipelineDiff.h"
#include "inspection/PipelineReading.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

std::vector<vgp::PipelineStep> stepsOf(const std::string &text) {
  vorn::gpu::registerLibraryPipelines();
  vgp::ReadPipeline read;
  vgp::PipelineTextFailure failure;
  if (!vgp::readPipeline(text, read, failure))
    return {};
  return vgp::collectSteps(*read.manager);
}

std::string copies(const std::string &pipeline, int count) {
  std::string text = pipeline;
  for (int copy = 1; copy < count; ++copy)
    text += "," + pipeline;
  return text;
}

void alignBoth(benchmark::State &state, const std::string &textA, const std::string &textB) {
  std::vector<vgp::PipelineStep> a = stepsOf(textA), b = stepsOf(textB);
  if (a.empty() || b.empty()) {
    state.SkipWithError("a pipeline text does not read");
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(vgp::alignSteps(a, b));
  state.counters["steps"] = static_cast<double>(a.size());
}

constexpr const char *kXevm = "gpu-lower-to-xevm-pipeline";

void onePassInFront(benchmark::State &state) {
  std::string a = copies(kXevm, static_cast<int>(state.range(0)));
  alignBoth(state, a, "cse," + a);
}

void stageRemoved(benchmark::State &state) {
  int count = static_cast<int>(state.range(0));
  alignBoth(state, copies(kXevm, count),
            copies("gpu-lower-to-xevm-pipeline{xegpu-op-level=subgroup}", count));
}

void otherVendor(benchmark::State &state) {
  int count = static_cast<int>(state.range(0));
  alignBoth(state, copies(kXevm, count), copies("gpu-lower-to-nvvm-pipeline", count));
}

} // namespace

BENCHMARK(onePassInFront)
    ->Name("StepAlignment/one-pass-in-front")
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(stageRemoved)
    ->Name("StepAlignment/stage-removed")
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(otherVendor)
    ->Name("StepAlignment/other-vendor")
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);

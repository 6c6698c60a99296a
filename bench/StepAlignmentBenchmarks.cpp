//===- StepAlignmentBenchmarks.cpp - diff's alignment against pipeline size ===//
//
// alignSteps of two built pipelines, N copies of a named pipeline on each
// side, in three shapes: one pass in front of B (the alignment's band is
// two diagonals wide), a stage fewer in every copy of B (the band grows
// with N), and the other vendor's pipeline (past the cell budget for the
// larger N). "steps" is the steps of A; peak memory is the tool's to show
// (`/usr/bin/time -v vorn-gpu-pipelines diff ...`, bench/memory-runs.sh).
// The Comparison rows time what the tool does instead: a PipelineComparison
// of the built managers, which reads the passes in place, and a walk over
// its differences.
//
//   StepAlignment/one-pass-in-front/N
//   StepAlignment/stage-removed/N
//   StepAlignment/other-vendor/N
//   Comparison/one-pass-in-front/N (and the other two)
//
//===----------------------------------------------------------------------===//
#include "gpu_pipelines/PipelineList.h"
#include "inspection/PipelineDiff.h"
#include "inspection/PipelineReading.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<vorn::OpPassManager> managerOf(const std::string &text) {
  vorn::gpu::registerLibraryPipelines();
  vgp::ReadPipeline read;
  vgp::PipelineTextFailure failure;
  if (!vgp::readPipeline(text, read, failure))
    return nullptr;
  return std::move(read.manager);
}

std::vector<vgp::PipelineStep> stepsOf(const std::string &text) {
  std::unique_ptr<vorn::OpPassManager> manager = managerOf(text);
  return manager ? vgp::collectSteps(*manager) : std::vector<vgp::PipelineStep>();
}

std::string copies(const std::string &pipeline, int count) {
  std::string text = pipeline;
  for (int copy = 1; copy < count; ++copy)
    text += "," + pipeline;
  return text;
}

/// The two sides of a shape, N copies each.
struct Sides {
  std::string a, b;
};

constexpr const char *kXevm = "gpu-lower-to-xevm-pipeline";

Sides onePassInFront(int count) {
  std::string a = copies(kXevm, count);
  return {a, "cse," + a};
}

Sides stageRemoved(int count) {
  return {copies(kXevm, count),
          copies("gpu-lower-to-xevm-pipeline{xegpu-op-level=subgroup}", count)};
}

Sides otherVendor(int count) {
  return {copies(kXevm, count), copies("gpu-lower-to-nvvm-pipeline", count)};
}

template <Sides (*Shape)(int)> void alignBoth(benchmark::State &state) {
  const Sides sides = Shape(static_cast<int>(state.range(0)));
  std::vector<vgp::PipelineStep> a = stepsOf(sides.a), b = stepsOf(sides.b);
  if (a.empty() || b.empty()) {
    state.SkipWithError("a pipeline text does not read");
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(vgp::alignSteps(a, b));
  state.counters["steps"] = static_cast<double>(a.size());
}

template <Sides (*Shape)(int)> void compareBoth(benchmark::State &state) {
  const Sides sides = Shape(static_cast<int>(state.range(0)));
  std::unique_ptr<vorn::OpPassManager> a = managerOf(sides.a), b = managerOf(sides.b);
  if (!a || !b) {
    state.SkipWithError("a pipeline text does not read");
    return;
  }
  size_t differences = 0;
  for (auto _ : state) {
    const vgp::PipelineComparison comparison(*a, *b);
    comparison.forEachDifference([&](const vgp::StepDifference &) { ++differences; });
    benchmark::DoNotOptimize(differences);
  }
  state.counters["steps"] = static_cast<double>(vgp::collectSteps(*a).size());
}

/// Each shape at each N, timed both ways.
int registerAll() {
  const std::pair<const char *, void (*)(benchmark::State &)> runs[] = {
      {"StepAlignment/one-pass-in-front", alignBoth<onePassInFront>},
      {"StepAlignment/stage-removed", alignBoth<stageRemoved>},
      {"StepAlignment/other-vendor", alignBoth<otherVendor>},
      {"Comparison/one-pass-in-front", compareBoth<onePassInFront>},
      {"Comparison/stage-removed", compareBoth<stageRemoved>},
      {"Comparison/other-vendor", compareBoth<otherVendor>},
  };
  for (const auto &[name, run] : runs)
    benchmark::RegisterBenchmark(name, run)
        ->Arg(10)
        ->Arg(100)
        ->Arg(1000)
        ->Unit(benchmark::kMillisecond);
  return 0;
}

const int registered = registerAll();

} // namespace

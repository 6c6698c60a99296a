//===- BenchCommon.h - What the benchmark files share ---------------------===//
#ifndef VGP_BENCH_BENCHCOMMON_H
#define VGP_BENCH_BENCHCOMMON_H

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>

namespace vgp_bench {

void registerPipelineBenchmarks();
void registerParseScalingBenchmarks();
void registerPipelineTextBenchmarks();

/// About how much text one iteration of a scaling benchmark reads, into a
/// batch of records or managers, whatever the size of one text.
constexpr std::size_t kBatchBytes = std::size_t{64} * 1024;

/// Reports the allocations made since `before` as allocations per iteration.
inline void reportAllocations(benchmark::State &state, std::size_t before) {
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocationCount() - before),
                                                benchmark::Counter::kAvgIterations);
}

/// Times `measure` on each of a batch of fresh records, leaving their
/// construction and destruction out of the time (the benchmark must be
/// registered with UseManualTime). An iteration is one batch; the "records"
/// counter gives its size, "allocs" is per record. `measure` returns false
/// to stop the benchmark with an error.
template <typename Record, typename Measure>
void runOnFreshRecords(benchmark::State &state, std::size_t batch, Measure measure) {
  using Clock = std::chrono::steady_clock;
  std::unique_ptr<std::optional<Record>[]> records(new std::optional<Record>[batch]);
  std::size_t allocations = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < batch; ++i)
      records[i].emplace();
    std::size_t before = allocationCount();
    bool ok = true;
    auto start = Clock::now();
    for (std::size_t i = 0; i < batch; ++i)
      ok &= measure(*records[i]);
    auto stop = Clock::now();
    allocations += allocationCount() - before;
    for (std::size_t i = 0; i < batch; ++i)
      records[i].reset();
    if (!ok) {
      state.SkipWithError("the option text did not parse");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
  }
  state.counters["records"] = static_cast<double>(batch);
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(batch),
                         benchmark::Counter::kAvgIterations);
}

} // namespace vgp_bench

#endif

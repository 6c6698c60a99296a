//===- PipelineTextBenchmarks.cpp - Printed pipelines read back -----------===//
//
// The text printPassManager writes for each configuration's built pipeline,
// read back into a fresh pass manager by parsePassPipeline (reader, pass
// registry, scratch manager, merge, destruction of the manager), with F of
// that manager beside it; and the same text at 1, 10 and 100 times its
// elements, for the scaling.
//
//   ParsePrinted/C            parsePassPipeline(printed text of C)
//   ParsePrintedScaling/K     the XeVM workgroup text with its elements K times,
//                             timed on batches of about 64 KiB of text
//                             ("records" per batch, times are per text)
//   ReadingMemory/S           text of shape S read into one manager:
//                             "heap_per_byte" is the heap the read manager
//                             holds per byte of text, "heap_per_pass" per
//                             pass it holds. Shapes: printed-xevm, 10 MiB of
//                             the XeVM workgroup text, its elements repeated;
//                             xevm-names, 1 MiB of the pipeline's bare name
//                             repeated, each expanding to its passes (the
//                             manager grows with its passes, not its text:
//                             10 MiB of it would hold 2.5 GB)
//
//===----------------------------------------------------------------------===//
#include "AllocationFloor.h"
#include "BenchCommon.h"
#include "HeapMeasurement.h"

#include "vorn/PassManagerPrinter.h"
#include "vorn/PipelineRegistry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using vorn::OpPassManager;

namespace vgp_bench {

namespace {

std::string printedPipeline(const std::string &pipelineText) {
  OpPassManager manager;
  if (quor::failed(vorn::parsePassPipeline(pipelineText, manager, quor::errs())))
    std::abort();
  std::string printed;
  quor::raw_string_ostream os(printed);
  vorn::printPassManager(manager, os);
  os.flush();
  return printed;
}

void registerParsePrinted(const std::string &label, const std::string &pipelineText) {
  const std::string printed = printedPipeline(pipelineText);
  OpPassManager built;
  if (quor::failed(vorn::parsePassPipeline(printed, built, quor::errs())))
    std::abort();
  const std::size_t floor = AllocationFloor::of(built).size();
  benchmark::RegisterBenchmark(
      ("ParsePrinted/" + label).c_str(), [printed, floor](benchmark::State &state) {
        std::size_t before = allocationCount();
        for (auto _ : state) {
          OpPassManager manager;
          if (quor::failed(vorn::parsePassPipeline(printed, manager, quor::errs()))) {
            state.SkipWithError("the printed pipeline did not read back");
            return;
          }
          benchmark::DoNotOptimize(&manager);
        }
        reportAllocations(state, before);
        state.counters["F"] = static_cast<double>(floor);
        state.counters["bytes"] = static_cast<double>(printed.size());
      });
}

/// `builtin.module(E,E,...)` with the elements E of `printed` `times` times.
std::string repeatedElements(const std::string &printed, std::size_t times) {
  const std::size_t open = printed.find('(');
  const std::size_t close = printed.rfind(')');
  std::string elements = printed.substr(open + 1, close - open - 1);
  // The printed form ends its last element with a comma too; the copies are
  // joined by one comma each.
  const std::size_t last = elements.find_last_not_of(" \t\n");
  elements.erase(last == std::string::npos ? 0 : last + 1);
  if (!elements.empty() && elements.back() == ',')
    elements.pop_back();
  std::string text = printed.substr(0, open + 1);
  for (std::size_t i = 0; i < times; ++i) {
    if (i != 0)
      text += ',';
    text += elements;
  }
  return text + ")\n";
}

constexpr std::size_t kMemoryTextBytes = std::size_t{10} << 20;
constexpr std::size_t kNamesTextBytes = std::size_t{1} << 20;

void registerReadingMemory(const std::string &shape, const std::string &text) {
  benchmark::RegisterBenchmark(("ReadingMemory/" + shape).c_str(), [text](benchmark::State &state) {
    std::size_t held = 0;
    std::size_t passes = 0;
    for (auto _ : state) {
      OpPassManager manager;
      const std::size_t before = heapBytesInUse();
      if (quor::failed(vorn::parsePassPipeline(text, manager, quor::errs()))) {
        state.SkipWithError("the text did not read");
        return;
      }
      held = heapBytesInUse() - before;
      passes = manager.getNumPasses();
      benchmark::DoNotOptimize(&manager);
    }
    state.counters["heap_per_byte"] = static_cast<double>(held) / static_cast<double>(text.size());
    state.counters["heap_per_pass"] = static_cast<double>(held) / static_cast<double>(passes);
    state.counters["bytes"] = static_cast<double>(text.size());
  })->Unit(benchmark::kMillisecond);
}

} // namespace

void registerPipelineTextBenchmarks() {
  registerParsePrinted("nvvm", "gpu-lower-to-nvvm-pipeline{cubin-chip=sm_90 cubin-features=+ptx80 "
                               "opt-level=3}");
  registerParsePrinted("rocdl",
                       "gpu-lower-to-rocdl-pipeline{chip=gfx90a wave64=false opt-level=3 abi=500}");
  const char *const xevmOptions =
      "zebin-chip=pvc opt-level=3 unsupported-source-types={bf16,f8E4M3FN}";
  for (const char *level : {"workgroup", "subgroup", "lane"})
    registerParsePrinted(std::string("xevm-") + level, std::string("gpu-lower-to-xevm-pipeline{") +
                                                           "xegpu-op-level=" + level + " " +
                                                           xevmOptions + "}");

  const std::string printed = printedPipeline(
      std::string("gpu-lower-to-xevm-pipeline{xegpu-op-level=workgroup ") + xevmOptions + "}");
  for (std::size_t times : {1, 10, 100}) {
    const std::string text = repeatedElements(printed, times);
    // As the option-text scaling does: each iteration reads about 64 KiB of
    // text into managers that live until the batch ends, so that at every
    // size the batch's managers leave the cache alike and the ratios show
    // the reader's cost.
    const std::size_t batch = std::max<std::size_t>(1, kBatchBytes / text.size());
    benchmark::RegisterBenchmark(
        ("ParsePrintedScaling/" + std::to_string(times)).c_str(),
        [text, batch](benchmark::State &state) {
          std::vector<std::optional<OpPassManager>> managers(batch);
          std::size_t before = allocationCount();
          for (auto _ : state) {
            for (std::optional<OpPassManager> &manager : managers) {
              manager.emplace();
              if (quor::failed(vorn::parsePassPipeline(text, *manager, quor::errs()))) {
                state.SkipWithError("the repeated pipeline did not read back");
                return;
              }
            }
            benchmark::DoNotOptimize(managers.data());
            for (std::optional<OpPassManager> &manager : managers)
              manager.reset();
          }
          state.counters["allocs"] = benchmark::Counter(
              static_cast<double>(allocationCount() - before) / static_cast<double>(batch),
              benchmark::Counter::kAvgIterations);
          state.counters["records"] = static_cast<double>(batch);
          state.counters["bytes"] = static_cast<double>(text.size());
        });
  }

  const std::size_t open = printed.find('(');
  const std::size_t copies = kMemoryTextBytes / (printed.size() - open);
  registerReadingMemory("printed-xevm", repeatedElements(printed, copies));
  registerReadingMemory("xevm-names",
                        repeatedToSize("gpu-lower-to-xevm-pipeline", kNamesTextBytes));
}

} // namespace vgp_bench

//===- ParseScalingBenchmarks.cpp - Parse time against option-text size ---===//
//
// parseFromString of XeVM option texts of 1 KiB, 10 KiB and 100 KiB, in two
// shapes: one long value (a braced group of command-line words) and one long
// list (short elements, every eighth one braced with a space inside). Each
// text is exactly its size. Parsing is timed on fresh records, in batches of
// about 64 KiB of text whatever the size, so that at every size the batch's
// records stay in the cache as they would for one parse: the ratios show the
// parser's cost, not the cache's capacity. "bytes" is the size of the text.
//
//   ParseScaling/long-value/N
//   ParseScaling/long-list/N
//
//===----------------------------------------------------------------------===//
#include "BenchCommon.h"

#include "gpu_pipelines/Pipelines.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace vgp_bench {

namespace {

constexpr std::size_t kSizes[] = {1024, 10240, 102400};

/// `igc-cmd-options={-opt-0 -opt-1 ...}`, padded to `size` bytes.
std::string longValueText(std::size_t size) {
  const std::string head = "igc-cmd-options={";
  std::string text = head;
  for (std::size_t i = 0;; ++i) {
    std::string word = "-ze-opt-" + std::to_string(i) + " ";
    if (text.size() + word.size() + 1 > size)
      break;
    text += word;
  }
  text.append(size - 1 - text.size(), 'x');
  text += '}';
  return text;
}

/// `unsupported-source-types={t0,t1,...,{v 7},...}`, padded to `size` bytes.
std::string longListText(std::size_t size) {
  std::string text = "unsupported-source-types={";
  for (std::size_t i = 0;; ++i) {
    std::string element = i % 8 == 7 ? "{v " + std::to_string(i) + "}" : "t" + std::to_string(i);
    if (i != 0)
      element.insert(element.begin(), ',');
    // Room for the element, one padding character and the closing brace.
    if (text.size() + element.size() + 3 > size)
      break;
    text += element;
  }
  text += ",t";
  text.append(size - 1 - text.size(), 'x');
  text += '}';
  return text;
}

void registerShape(const char *shape, std::string (*makeText)(std::size_t)) {
  for (std::size_t size : kSizes) {
    std::string text = makeText(size);
    if (text.size() != size) {
      std::fprintf(stderr, "error: %s text is %zu bytes, not %zu\n", shape, text.size(), size);
      std::abort();
    }
    std::string name = std::string("ParseScaling/") + shape + "/" + std::to_string(size);
    benchmark::RegisterBenchmark(name.c_str(), [text](benchmark::State &state) {
      const std::size_t batch = text.size() < kBatchBytes ? kBatchBytes / text.size() : 1;
      runOnFreshRecords<vorn::gpu::GPUToXeVMPipelineOptions>(
          state, batch, [&](vorn::gpu::GPUToXeVMPipelineOptions &options) {
            return quor::succeeded(options.parseFromString(text, quor::errs()));
          });
      state.counters["bytes"] = static_cast<double>(text.size());
    })->UseManualTime();
  }
}

} // namespace

void registerParseScalingBenchmarks() {
  registerShape("long-value", longValueText);
  registerShape("long-list", longListText);
}

} // namespace vgp_bench

//===- WritingMemoryBenchmarks.cpp - The heap a command's output takes ----===//
//
// What writing each of the tool's large documents of a read pipeline holds
// on the heap beyond the pipeline itself, at its most, per pass written.
// The documents are written to a stream that keeps nothing, so the figure
// is the writer's own: written as they come, they hold a pass's worth at a
// time, where a whole tree or string held hundreds of bytes per pass.
//
//   WritingMemory/DOC  DOC of 256 KiB of the XeVM pipeline's name repeated
//                      (about half a million passes): "peak_heap_per_pass" is
//                      the most heap in use above what the read pipeline
//                      holds, per pass; "output_per_pass" the bytes written
//                      per pass. DOC: build-json, build-dot, canonical,
//                      fingerprint, diff-json (against `cse`), diff-text;
//                      and, held whole before they are written, as the
//                      tool once wrote them, build-json-held and
//                      canonical-held.
//
//===----------------------------------------------------------------------===//
#include "HeapMeasurement.h"

#include "gpu_pipelines/PipelineList.h"
#include "inspection/Fingerprint.h"
#include "inspection/Notes.h"
#include "inspection/PipelineDiff.h"
#include "inspection/PipelineDiffJson.h"
#include "inspection/PipelineDot.h"
#include "inspection/PipelineJson.h"
#include "inspection/PipelineReading.h"
#include "inspection/TextFormat.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <ostream>
#include <streambuf>
#include <string>

using vgp_bench::heapBytesInUse;
using vgp_bench::repeatedToSize;

namespace {

/// Keeps nothing of what is written; samples the heap in use now and then.
class SamplingSink final : public std::streambuf {
public:
  std::size_t written = 0;
  std::size_t peakHeap = 0;

  void sample() { peakHeap = std::max(peakHeap, heapBytesInUse()); }

protected:
  int_type overflow(int_type c) override {
    count(1);
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char *, std::streamsize size) override {
    count(static_cast<std::size_t>(size));
    return size;
  }

private:
  void count(std::size_t size) {
    written += size;
    // mallinfo2 walks the heap's free lists, so it samples now and then, and
    // at every large write, where a document held whole shows.
    if (++writes % 16384 == 0 || size >= kLargeWrite)
      sample();
  }

  static constexpr std::size_t kLargeWrite = std::size_t{64} << 10;
  std::size_t writes = 0;
};

using Document =
    std::function<void(std::ostream &, const vgp::ReadPipeline &, const vgp::ReadPipeline &other)>;

void registerWritingMemory(const char *name, Document write) {
  benchmark::RegisterBenchmark(
      (std::string("WritingMemory/") + name).c_str(),
      [write](benchmark::State &state) {
        vorn::gpu::registerLibraryPipelines();
        const std::string text = repeatedToSize("gpu-lower-to-xevm-pipeline", std::size_t{1} << 20);
        vgp::ReadPipeline read, other;
        vgp::PipelineTextFailure failure;
        if (!vgp::readPipeline(text, read, failure) || !vgp::readPipeline("cse", other, failure)) {
          state.SkipWithError("the text did not read");
          return;
        }
        SamplingSink sink;
        for (auto _ : state) {
          sink = SamplingSink();
          std::ostream out(&sink);
          const std::size_t before = heapBytesInUse();
          sink.peakHeap = before;
          write(out, read, other);
          sink.sample();
          sink.peakHeap -= before;
        }
        const auto passes = static_cast<double>(read.manager->getNumPasses());
        state.counters["peak_heap_per_pass"] = static_cast<double>(sink.peakHeap) / passes;
        state.counters["output_per_pass"] = static_cast<double>(sink.written) / passes;
      })
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
}

/// The diff as the tool makes it: each difference made as it is written.
vgp::PipelineComparison diffWithOther(const vgp::ReadPipeline &read,
                                      const vgp::ReadPipeline &other) {
  return vgp::PipelineComparison(*read.manager, *other.manager);
}

int registerAll() {
  registerWritingMemory("build-json",
                        [](std::ostream &out, const vgp::ReadPipeline &read,
                           const vgp::ReadPipeline &) { vgp::writePipelineJson(out, read); });
  registerWritingMemory(
      "build-dot", [](std::ostream &out, const vgp::ReadPipeline &read, const vgp::ReadPipeline &) {
        vgp::writePipelineDot(out, *read.manager, "title");
      });
  registerWritingMemory(
      "canonical", [](std::ostream &out, const vgp::ReadPipeline &read, const vgp::ReadPipeline &) {
        vgp::writeCanonicalForm(*read.manager, out);
      });
  registerWritingMemory("fingerprint",
                        [](std::ostream &out, const vgp::ReadPipeline &read,
                           const vgp::ReadPipeline &) { out << vgp::fingerprint(*read.manager); });
  // The diff's own steps and alignment are part of what it holds.
  registerWritingMemory("diff-json", [](std::ostream &out, const vgp::ReadPipeline &read,
                                        const vgp::ReadPipeline &other) {
    vgp::writePipelineDiffJson(out, diffWithOther(read, other), vgp::pipelineNotes(read),
                               vgp::pipelineNotes(other));
  });
  registerWritingMemory("diff-text", [](std::ostream &out, const vgp::ReadPipeline &read,
                                        const vgp::ReadPipeline &other) {
    vgp::writeDiffText(out, diffWithOther(read, other), "a", "b", vgp::DiffMarks());
  });
  // The whole document held first, as the tool once wrote them: the
  // figures to compare with.
  registerWritingMemory("build-json-held", [](std::ostream &out, const vgp::ReadPipeline &read,
                                              const vgp::ReadPipeline &) {
    out << vgp::dumpJson(vgp::pipelineJson(read));
  });
  registerWritingMemory("canonical-held", [](std::ostream &out, const vgp::ReadPipeline &read,
                                             const vgp::ReadPipeline &) {
    out << vgp::canonicalJson(vgp::canonicalTree(*read.manager));
  });
  return 0;
}

const int registered = registerAll();

} // namespace

//===- BuildCallBenchmarks.cpp - What the Python module's build() costs in C++ -===//
//
// The C++ twin of `vorn_gpu_pipelines.build()`: the inspection library's
// calls that build one pipeline into a held result, with the notes the tool
// prints for it, made directly from C++. bench/report-python.sh times the
// Python call of each case next to this one.
//
//   BuildCall/P-defaults    readPipeline("NAME") and its notes:
//                           build("NAME") in Python
//   BuildCall/P-keyword     a default record with one option set as a typed
//                           value, buildNamedPipeline and its notes:
//                           build("NAME", option=value) in Python
//
// Each iteration also destroys its result, as a Python caller that drops
// the pass manager does.
//
//===----------------------------------------------------------------------===//
#include "gpu_pipelines/PipelineList.h"
#include "inspection/Notes.h"
#include "inspection/OptionValues.h"
#include "inspection/PipelineReading.h"
#include "inspection/TextFormat.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

/// One pipeline built with its defaults and with one string option set.
struct BuildCase {
  const char *label;
  const char *pipeline;
  const char *option;
  const char *value;
};

// Keep in step with the cases bench/python_costs.py times in Python.
constexpr BuildCase kCases[] = {
    {"nvvm", "gpu-lower-to-nvvm-pipeline", "cubin-chip", "sm_90"},
    {"rocdl", "gpu-lower-to-rocdl-pipeline", "chip", "gfx90a"},
    {"xevm", "gpu-lower-to-xevm-pipeline", "zebin-chip", "pvc"},
};

[[noreturn]] void fail(const std::string &message) {
  std::fprintf(stderr, "error: %s\n", message.c_str());
  std::abort();
}

std::vector<std::string> noteMessages(const vgp::ReadPipeline &read) {
  std::vector<std::string> messages;
  for (const vgp::OptionNote &note : vgp::pipelineNotes(read))
    messages.push_back(vgp::noteMessage(note));
  return messages;
}

void buildDefaults(benchmark::State &state, const BuildCase &build) {
  const std::string text = build.pipeline;
  for (auto _ : state) {
    vgp::ReadPipeline read;
    vgp::PipelineTextFailure failure;
    if (!vgp::readPipeline(text, read, failure))
      fail(failure.message);
    std::vector<std::string> notes = noteMessages(read);
    benchmark::DoNotOptimize(read.manager.get());
    benchmark::DoNotOptimize(notes.data());
  }
}

void buildWithKeyword(benchmark::State &state, const BuildCase &build) {
  for (auto _ : state) {
    std::shared_ptr<const vorn::PassPipelineInfo> info =
        vorn::PassPipelineInfo::lookup(build.pipeline);
    if (!info)
      fail(std::string("pipeline '") + build.pipeline + "' is not registered");
    std::shared_ptr<vgp::OptionsRecord> record = info->createDefaultOptions();
    vgp::OptionBase *option = vgp::findOption(*record, build.option);
    std::optional<vgp::OptionKind> kind = option ? vgp::findOptionKind(*option) : std::nullopt;
    vgp::OptionValue value = std::string(build.value);
    if (!kind || !vgp::setOptionValue(*option, value))
      fail(std::string("option '") + build.option + "' takes no string");
    std::optional<std::string> printed = vgp::formatOptionValue(*kind, value);
    std::string optionText = std::string(build.option) + "=" + printed.value_or("");
    vgp::ReadPipeline read =
        vgp::buildNamedPipeline(std::move(info), std::move(record), std::move(optionText));
    std::vector<std::string> notes = noteMessages(read);
    benchmark::DoNotOptimize(read.manager.get());
    benchmark::DoNotOptimize(notes.data());
  }
}

} // namespace

int main(int argc, char **argv) {
  vorn::gpu::registerLibraryPipelines();
  for (const BuildCase &build : kCases) {
    benchmark::RegisterBenchmark((std::string("BuildCall/") + build.label + "-defaults").c_str(),
                                 buildDefaults, build);
    benchmark::RegisterBenchmark((std::string("BuildCall/") + build.label + "-keyword").c_str(),
                                 buildWithKeyword, build);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

//===- PipelineBenchmarks.cpp - From option text to a filled pass manager -===//
//
// For each pipeline and configuration, the steps a tool takes and the whole
// path through the registry, next to the allocation-floor twin of the
// result. Every benchmark reports allocations per iteration ("allocs").
//
//   ConstructRecord/P    a default options record, built and destroyed
//   PrintRecord/P        the record, after the typical text, as option text
//   Parse/C              parseFromString of the typical text, timed on
//                        batches of fresh records ("records" per batch)
//   Build/C              the build function into a fresh pass manager
//   Invoke/C             PassPipelineInfo::addToPipeline: record + parse +
//                        build + destruction of the manager; lookup excluded
//   InvokeByName/C       parsePassPipeline("NAME{text}"): split, lookup, invoke
//   Floor/C              the floor twin of Invoke/C's result
//   WalkPassManager/C    every entry and field of the built manager
//   PrintPassManager/C   the built manager as nested text
//
//===----------------------------------------------------------------------===//
#include "AllocationFloor.h"
#include "BenchCommon.h"

#include "gpu_pipelines/Pipelines.h"
#include "vorn/PassManagerPrinter.h"
#include "vorn/PipelineRegistry.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

using quor::StringRef;
using vorn::OpPassManager;

namespace vgp_bench {

namespace {

// Records parsed per timed iteration. One option text is short, so timing a batch keeps the cost
// of the two clock reads small beside the parsing.
constexpr std::size_t kParseBatch = 64;

// Error handler for addToPipeline that drops the message and reports failure. The callers print or
// record a message of their own.
quor::LogicalResult rejectAll(const quor::Twine &) { return quor::failure(); }

// Needs the pipelines to be registered already, which main does before it registers the
// benchmarks. A missing one ends the program, since no benchmark of it could run.
std::shared_ptr<const vorn::PassPipelineInfo> lookupOrDie(StringRef name) {
  std::shared_ptr<const vorn::PassPipelineInfo> info = vorn::PassPipelineInfo::lookup(name);
  if (!info) {
    std::fprintf(stderr, "error: pipeline '%s' is not registered\n", name.str().c_str());
    std::abort();
  }
  return info;
}

/// Sums what a walk sees, so that the walk cannot be optimised away.
class FieldSummer final : public vorn::PassFieldVisitor {
public:
  void visitField(StringRef name, bool value) override { total += name.size() + value; }
  // A negative value converts to a large unsigned one and the sum wraps, which is well defined: -1
  // lowers the total by one. The total is a sink, not a meaningful number.
  void visitField(StringRef name, int32_t value) override {
    total += name.size() + static_cast<std::size_t>(value);
  }
  void visitField(StringRef name, uint32_t value) override { total += name.size() + value; }
  void visitField(StringRef name, StringRef value) override { total += name.size() + value.size(); }
  // Adds the length of the field name and of the elements, so the walk touches the list's contents
  // and not just its size.
  void visitField(StringRef name, quor::ArrayRef<std::string> value) override {
    total += name.size();
    for (const std::string &element : value)
      total += element.size();
  }

  // Visits depth first and adds to the same total throughout, nested managers included. A fresh
  // summer is needed for a total that starts at zero.
  void walk(const OpPassManager &manager) {
    total += manager.getOpName().size();
    for (const OpPassManager::Entry &entry : manager.getEntries()) {
      // An entry holds either a nested manager or a pass, and a null result here means it is a
      // pass.
      if (const OpPassManager *nested = entry.getNested()) {
        walk(*nested);
      } else {
        const vorn::Pass &pass = *entry.getPass();
        total += pass.getArgument().size() + pass.getConstructorName().size();
        // Reports the pass's fields back through the visitField overloads above.
        pass.walkFields(*this);
      }
    }
  }

  std::size_t total = 0;
};

// Ties a registered name to its build function through the options type, so a build function that
// takes another record does not compile.
template <typename Options> struct Pipeline {
  const char *label;
  // The key for the registry lookup and the head of the text that InvokeByName parses, so it must
  // match the registered name exactly.
  const char *name;
  void (*build)(OpPassManager &, const Options &);
};

struct Configuration {
  const char *label;
  /// Three or four options, as a tool passes them; one list for XeVM.
  const char *optionText;
};

// Runs once per pipeline, because these two benchmarks depend on the record type and not on a
// configuration.
template <typename Options>
void registerRecordBenchmarks(const Pipeline<Options> &pipeline, const char *optionText) {
  benchmark::RegisterBenchmark((std::string("ConstructRecord/") + pipeline.label).c_str(),
                               [](benchmark::State &state) {
                                 // Read once before the loop. reportAllocations takes the
                                 // difference afterwards and averages it over the iterations.
                                 std::size_t before = allocationCount();
                                 for (auto _ : state) {
                                   Options options;
                                   // Letting the address escape keeps the compiler from removing a
                                   // record that nothing else reads.
                                   benchmark::DoNotOptimize(&options);
                                 }
                                 reportAllocations(state, before);
                               });

  // The benchmark body runs long after this function has returned, so it captures a string of its
  // own.
  std::string text = optionText;
  benchmark::RegisterBenchmark((std::string("PrintRecord/") + pipeline.label).c_str(),
                               [text](benchmark::State &state) {
                                 Options options;
                                 // Parsed once, outside the timed loop, so the measurement covers
                                 // printing alone.
                                 if (quor::failed(options.parseFromString(text, quor::errs()))) {
                                   state.SkipWithError("the option text did not parse");
                                   return;
                                 }
                                 // Shared by the iterations. Clearing a string normally keeps its
                                 // buffer, so its growth in the first iteration is spread over the
                                 // whole run and hardly shows in the average.
                                 std::string printed;
                                 quor::raw_string_ostream os(printed);
                                 std::size_t before = allocationCount();
                                 for (auto _ : state) {
                                   // Without this the output would be appended, and later
                                   // iterations would write into an ever longer string.
                                   printed.clear();
                                   options.print(os);
                                   benchmark::DoNotOptimize(printed.data());
                                 }
                                 reportAllocations(state, before);
                               });
}

// Registers the benchmarks of one configuration and also builds its pipeline once right away,
// because the floor and the walks need a finished manager to work on.
template <typename Options>
void registerConfiguration(const Pipeline<Options> &pipeline, const Configuration &config) {
  const std::string label = config.label;
  const std::string text = config.optionText;
  // Looked up once at registration, which is why Invoke does not include the lookup. The captured
  // shared pointer keeps the entry alive until the benchmark has run.
  std::shared_ptr<const vorn::PassPipelineInfo> info = lookupOrDie(pipeline.name);
  // Copied out so that the lambda does not refer to the pipeline parameter, a local of the caller
  // that is gone by the time the benchmark runs.
  auto build = pipeline.build;

  benchmark::RegisterBenchmark(("Parse/" + label).c_str(), [text](benchmark::State &state) {
    // Parsing changes the record, so each parse gets a default one. Their construction and
    // destruction stay outside the measured interval.
    runOnFreshRecords<Options>(state, kParseBatch, [&](Options &options) {
      return quor::succeeded(options.parseFromString(text, quor::errs()));
    });
  })->UseManualTime();

  benchmark::RegisterBenchmark(("Build/" + label).c_str(), [text, build](benchmark::State &state) {
    // One parsed record serves the whole run. The build function takes it by const reference.
    Options options;
    if (quor::failed(options.parseFromString(text, quor::errs()))) {
      state.SkipWithError("the option text did not parse");
      return;
    }
    // Read after parsing, so the allocations of the option text are not charged to the build.
    std::size_t before = allocationCount();
    for (auto _ : state) {
      // Declared inside the loop, so the timing covers destroying the manager as well as filling
      // it.
      OpPassManager manager;
      build(manager, options);
      benchmark::DoNotOptimize(&manager);
    }
    reportAllocations(state, before);
  });

  benchmark::RegisterBenchmark(("Invoke/" + label).c_str(), [info, text](benchmark::State &state) {
    std::size_t before = allocationCount();
    for (auto _ : state) {
      OpPassManager manager;
      // Works from the text each time, so option parsing is part of the cost, unlike in Build.
      // Comparing the two shows what the record and the parsing add.
      if (quor::failed(info->addToPipeline(manager, text, rejectAll))) {
        state.SkipWithError("the option text did not parse");
        return;
      }
      benchmark::DoNotOptimize(&manager);
    }
    reportAllocations(state, before);
  });

  // For the first configuration this gives gpu-lower-to-nvvm-pipeline{cubin-chip=sm_90
  // cubin-features=+ptx80 opt-level=3}.
  const std::string pipelineText = std::string(pipeline.name) + "{" + text + "}";
  benchmark::RegisterBenchmark(
      ("InvokeByName/" + label).c_str(), [pipelineText](benchmark::State &state) {
        std::size_t before = allocationCount();
        for (auto _ : state) {
          OpPassManager manager;
          // Starts from the name, so unlike Invoke it pays for splitting the text and for the
          // registry lookup in each iteration.
          if (quor::failed(vorn::parsePassPipeline(pipelineText, manager, quor::errs()))) {
            state.SkipWithError("the pipeline text did not parse");
            return;
          }
          benchmark::DoNotOptimize(&manager);
        }
        reportAllocations(state, before);
      });

  // The built result, for the floor twin and the walks.
  auto built = std::make_shared<OpPassManager>();
  // The same call with the same text as in Invoke, so the floor describes that benchmark's result.
  // A bad text ends the program here, during registration, before any benchmark has run.
  if (quor::failed(info->addToPipeline(*built, text, rejectAll))) {
    std::fprintf(stderr, "error: '%s' does not parse for %s\n", text.c_str(), pipeline.name);
    std::abort();
  }
  // Held by shared pointer because the lambda's captures are const while allocateAndFree writes to
  // the floor's slots. Copies of the lambda then share one floor.
  auto floor = std::make_shared<AllocationFloor>(AllocationFloor::of(*built));

  benchmark::RegisterBenchmark(("Floor/" + label).c_str(), [floor](benchmark::State &state) {
    // The loop body allocates F blocks per iteration, so "allocs" here can be checked against the
    // "F" counter below.
    std::size_t before = allocationCount();
    for (auto _ : state)
      floor->allocateAndFree();
    reportAllocations(state, before);
    const AllocationFloor::Breakdown &kinds = floor->breakdown();
    // A property of the result, not of the run, so it is set as a plain value and not averaged
    // over the iterations. The five counters after it add up to it.
    state.counters["F"] = static_cast<double>(floor->size());
    state.counters["F_passes"] = static_cast<double>(kinds.passes);
    state.counters["F_nested"] = static_cast<double>(kinds.nestedManagers);
    state.counters["F_storage"] = static_cast<double>(kinds.entryStorage);
    state.counters["F_strings"] = static_cast<double>(kinds.strings);
    state.counters["F_lists"] = static_cast<double>(kinds.lists);
  });

  benchmark::RegisterBenchmark(("WalkPassManager/" + label).c_str(),
                               [built](benchmark::State &state) {
                                 std::size_t before = allocationCount();
                                 for (auto _ : state) {
                                   // A new summer per iteration starts from zero. It holds just a
                                   // number and allocates nothing, so heap use seen here comes
                                   // from walking the manager.
                                   FieldSummer summer;
                                   summer.walk(*built);
                                   // Consuming the total makes the reads of the walk count as
                                   // used.
                                   benchmark::DoNotOptimize(summer.total);
                                 }
                                 reportAllocations(state, before);
                               });

  benchmark::RegisterBenchmark(("PrintPassManager/" + label).c_str(),
                               [built](benchmark::State &state) {
                                 std::string printed;
                                 quor::raw_string_ostream os(printed);
                                 std::size_t before = allocationCount();
                                 for (auto _ : state) {
                                   // Reuses the buffer as PrintRecord does, so the steady cost is
                                   // that of the printer and not of growing the output.
                                   printed.clear();
                                   vorn::printPassManager(*built, os);
                                   benchmark::DoNotOptimize(printed.data());
                                 }
                                 reportAllocations(state, before);
                               });
}

} // namespace

// Must run after the pipelines have been registered, because registerConfiguration looks them up
// and builds them immediately.
void registerPipelineBenchmarks() {
  using namespace vorn::gpu;
  // The options type given here selects the record that the templates below construct, parse and
  // print.
  const Pipeline<GPUToNVVMPipelineOptions> nvvm{"nvvm", "gpu-lower-to-nvvm-pipeline",
                                                buildLowerToNVVMPassPipeline};
  const Pipeline<GPUToROCDLPipelineOptions> rocdl{"rocdl", "gpu-lower-to-rocdl-pipeline",
                                                  buildLowerToROCDLPassPipeline};
  const Pipeline<GPUToXeVMPipelineOptions> xevm{"xevm", "gpu-lower-to-xevm-pipeline",
                                                buildLowerToXeVMPassPipeline};

  const char *nvvmText = "cubin-chip=sm_90 cubin-features=+ptx80 opt-level=3";
  const char *rocdlText = "chip=gfx90a wave64=false opt-level=3 abi=500";
  // Leaves xegpu-op-level at its default, since it serves the record benchmarks. The three XeVM
  // configurations below set it explicitly.
  const char *xevmText = "zebin-chip=pvc opt-level=3 unsupported-source-types={bf16,f8E4M3FN}";

  // The literals outlive this function, and the registered lambdas hold string copies anyway.
  registerRecordBenchmarks(nvvm, nvvmText);
  registerRecordBenchmarks(rocdl, rocdlText);
  registerRecordBenchmarks(xevm, xevmText);

  registerConfiguration(nvvm, {"nvvm", nvvmText});
  registerConfiguration(rocdl, {"rocdl", rocdlText});
  // The three XeVM configurations differ only in xegpu-op-level, so differences between their
  // results come from that option. Their labels must stay distinct, as they form the benchmark
  // names.
  registerConfiguration(xevm,
                        {"xevm-workgroup", "xegpu-op-level=workgroup zebin-chip=pvc opt-level=3 "
                                           "unsupported-source-types={bf16,f8E4M3FN}"});
  registerConfiguration(xevm,
                        {"xevm-subgroup", "xegpu-op-level=subgroup zebin-chip=pvc opt-level=3 "
                                          "unsupported-source-types={bf16,f8E4M3FN}"});
  registerConfiguration(xevm, {"xevm-lane", "xegpu-op-level=lane zebin-chip=pvc opt-level=3 "
                                            "unsupported-source-types={bf16,f8E4M3FN}"});
}

} // namespace vgp_bench

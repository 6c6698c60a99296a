//===- PipelineCatalogue.h - The pipelines that tests, fuzzers and benchmarks drive ===//
//
// The one list of the registered pipelines outside the library. Each entry
// names its options record, builder and registration function, the name and
// description it registers, a short id for test names, an option text that
// moves several options off their initial values, and how many passes its
// builder appends.
// Everything that drives "every pipeline" walks this list, so a new pipeline
// is one entry here and nothing else in the test, fuzz and bench trees.
//
// This header needs only the library's public header, so the fuzz targets
// and the benchmarks include it without linking the test support library.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_TESTS_SUPPORT_PIPELINECATALOGUE_H
#define VGP_TESTS_SUPPORT_PIPELINECATALOGUE_H

#include "gpu_pipelines/Pipelines.h"
#include "vorn/PassManager.h"

#include <cstddef>
#include <string>
#include <type_traits>

namespace vgp_catalogue {

struct NVVM {
  using Record = vorn::gpu::GPUToNVVMPipelineOptions;
  static constexpr const char *kId = "NVVM";
  static constexpr const char *kName = "gpu-lower-to-nvvm-pipeline";
  static constexpr const char *kDescription =
      "The default pipeline lowers main dialects (arith, memref, scf, vector, gpu, and nvgpu) to "
      "NVVM. It starts by lowering GPU code to the specified compilation target (default is "
      "fatbin) then lowers the host code.";
  static constexpr const char *kSampleOptions =
      "cubin-chip=sm_90 opt-level=3 ptxas-cmd-options={-v -O3}";
  static constexpr std::size_t kPasses = 23;

  static void registerPipeline() { vorn::gpu::registerGPUToNVVMPipeline(); }
  static void build(vorn::OpPassManager &pm, const Record &record) {
    vorn::gpu::buildLowerToNVVMPassPipeline(pm, record);
  }
  static std::size_t expectedPasses(const Record &) { return kPasses; }
};

struct ROCDL {
  using Record = vorn::gpu::GPUToROCDLPipelineOptions;
  static constexpr const char *kId = "ROCDL";
  static constexpr const char *kName = "gpu-lower-to-rocdl-pipeline";
  static constexpr const char *kDescription =
      "The default pipeline lowers main dialects (arith, memref, scf, vector, gpu) to ROCDL. It "
      "starts by lowering GPU code to the specified compilation target (default is fatbin) then "
      "lowers the host code.";
  static constexpr const char *kSampleOptions = "chip=gfx90a wave64=false abi=500";
  static constexpr std::size_t kPasses = 22;

  static void registerPipeline() { vorn::gpu::registerGPUToROCDLPipeline(); }
  static void build(vorn::OpPassManager &pm, const Record &record) {
    vorn::gpu::buildLowerToROCDLPassPipeline(pm, record);
  }
  static std::size_t expectedPasses(const Record &) { return kPasses; }
};

struct XeVM {
  using Record = vorn::gpu::GPUToXeVMPipelineOptions;
  static constexpr const char *kId = "XeVM";
  static constexpr const char *kName = "gpu-lower-to-xevm-pipeline";
  static constexpr const char *kDescription =
      "The default GPU to XeVM lowering pipeline. It starts by lowering GPU code to the specified "
      "compilation target (default is fatbin) then lowers the host code.";
  static constexpr const char *kSampleOptions =
      "xegpu-op-level=subgroup zebin-chip=pvc unsupported-source-types={bf16,f16}";
  /// The op level chooses the stages: "workgroup" adds both distribution
  /// stages, "subgroup" only the second, any other text neither.
  static constexpr std::size_t kWorkgroupPasses = 45;
  static constexpr std::size_t kSubgroupPasses = 37;
  static constexpr std::size_t kOtherLevelPasses = 25;

  static void registerPipeline() { vorn::gpu::registerGPUToXeVMPipeline(); }
  static void build(vorn::OpPassManager &pm, const Record &record) {
    vorn::gpu::buildLowerToXeVMPassPipeline(pm, record);
  }
  static std::size_t expectedPasses(const Record &record) {
    const std::string &level = record.xegpuOpLevel.value;
    if (level == "workgroup")
      return kWorkgroupPasses;
    return level == "subgroup" ? kSubgroupPasses : kOtherLevelPasses;
  }
};

template <typename... Entries> struct EntryList {
  static constexpr std::size_t kSize = sizeof...(Entries);
};

/// Every pipeline, in the order tests list them.
using Pipelines = EntryList<NVVM, ROCDL, XeVM>;

constexpr std::size_t kPipelineCount = Pipelines::kSize;

namespace detail {
template <typename... Entries, typename Visit> void visitAll(EntryList<Entries...>, Visit &visit) {
  (visit(Entries()), ...);
}

template <typename Entry> struct Identity { using type = Entry; };

/// Reached only when no entry matched.
template <typename Record, typename... Entries> struct FindByRecord {
  static_assert(sizeof(Record) == 0, "no catalogue entry has this record type");
};
template <typename Record, typename First, typename... Rest>
struct FindByRecord<Record, First, Rest...> {
  using type = typename std::conditional_t<std::is_same<typename First::Record, Record>::value,
                                           Identity<First>, FindByRecord<Record, Rest...>>::type;
};

template <typename Record, typename List> struct EntryOfRecord;
template <typename Record, typename... Entries>
struct EntryOfRecord<Record, EntryList<Entries...>> {
  using type = typename FindByRecord<Record, Entries...>::type;
};
} // namespace detail

/// Calls `visit(Entry())` for every entry, in catalogue order.
template <typename Visit> void forEachPipeline(Visit visit) {
  detail::visitAll(Pipelines(), visit);
}

/// Calls `visit(Entry())` for the entry at `index` (taken modulo the number
/// of entries), so a fuzzer's byte can choose one.
template <typename Visit> void withPipelineAt(std::size_t index, Visit visit) {
  std::size_t position = 0;
  const std::size_t chosen = index % kPipelineCount;
  forEachPipeline([&](auto entry) {
    if (position++ == chosen)
      visit(entry);
  });
}

/// The entry whose options record is `Record`.
template <typename Record> using EntryOf = typename detail::EntryOfRecord<Record, Pipelines>::type;

/// Registers every pipeline of the catalogue.
inline void registerAllPipelines() {
  forEachPipeline([](auto entry) { decltype(entry)::registerPipeline(); });
}

} // namespace vgp_catalogue

#endif

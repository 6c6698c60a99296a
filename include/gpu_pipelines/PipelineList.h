//===- PipelineList.h - The library's pipelines, as one list --------------===//
//
// The one list of the pipelines this library provides. Programs walk it at
// run time through each pipeline's listing (name, description, registration
// function); code that is generic over options records walks it at compile
// time (record type and builder), so that tests can be typed over it. Each
// pipeline's source file states its name and description; this header only
// refers to them. Nothing here runs at load time. The list is sorted by name,
// the order in which the registry, and so every list a program shows, holds
// the pipelines.
//
//   vorn::gpu::registerLibraryPipelines();   // all of them, once
//
//   for (const vorn::gpu::PipelineListing *pipeline : vorn::gpu::LibraryPipelines::listings)
//     std::cout << pipeline->name << '\n';
//
//   vorn::gpu::forEachPipeline([&](auto pipeline) {
//     using Pipeline = decltype(pipeline);
//     typename Pipeline::Record record;
//     Pipeline::build(pm, record);
//   });
//
//===----------------------------------------------------------------------===//
#ifndef GPU_PIPELINES_PIPELINELIST_H
#define GPU_PIPELINES_PIPELINELIST_H

#include "gpu_pipelines/Pipelines.h"

#include <array>
#include <cstddef>
#include <type_traits>

namespace vorn {
namespace gpu {

/// What a program needs to offer a pipeline before it registers it.
struct PipelineListing {
  /// The name the pipeline registers under.
  const char *name;
  /// The description it registers with.
  const char *description;
  void (*registerPipeline)();
};

// Each defined in its pipeline's source file.
GPU_PIPELINES_API extern const PipelineListing nvvmPipelineListing;
GPU_PIPELINES_API extern const PipelineListing rocdlPipelineListing;
GPU_PIPELINES_API extern const PipelineListing xevmPipelineListing;

/// One pipeline as code that is generic over options records reaches it.
template <typename Options, void (*Builder)(OpPassManager &, const Options &),
          const PipelineListing &Listing>
struct ListedPipeline {
  using Record = Options;
  static constexpr void (*build)(OpPassManager &, const Record &) = Builder;
  static constexpr const PipelineListing &listing = Listing;
};

template <typename... Pipelines> struct PipelineTypeList {
  static constexpr std::size_t size = sizeof...(Pipelines);
  /// The pipelines' listings, in list order.
  static constexpr std::array<const PipelineListing *, sizeof...(Pipelines)> listings = {
      &Pipelines::listing...};
};

/// Every pipeline of the library, sorted by name: the order of the registry,
/// which lists show (a test checks it).
using LibraryPipelines = PipelineTypeList<
    ListedPipeline<GPUToNVVMPipelineOptions, buildLowerToNVVMPassPipeline, nvvmPipelineListing>,
    ListedPipeline<GPUToROCDLPipelineOptions, buildLowerToROCDLPassPipeline, rocdlPipelineListing>,
    ListedPipeline<GPUToXeVMPipelineOptions, buildLowerToXeVMPassPipeline, xevmPipelineListing>>;

/// Registers every pipeline of LibraryPipelines with the pipeline registry,
/// exactly once per process however often and from however many threads it
/// is called; later calls return after the first one has finished. Programs
/// that offer the library's pipelines by name (the tool, the Python module)
/// call it instead of each registration function, so a new pipeline reaches
/// them by itself.
GPU_PIPELINES_API void registerLibraryPipelines();

template <typename Visit, typename... Pipelines>
void forEachPipeline(PipelineTypeList<Pipelines...>, Visit &&visit) {
  (visit(Pipelines()), ...);
}

/// Calls `visit(Pipeline())` for each pipeline of LibraryPipelines, in order.
template <typename Visit> void forEachPipeline(Visit &&visit) {
  forEachPipeline(LibraryPipelines(), visit);
}

template <typename Pipeline> struct FoundPipeline { using type = Pipeline; };
/// Reached only when no pipeline of the list has the record.
template <typename Options, typename... Pipelines> struct ListedPipelineSearch {
  static_assert(sizeof(Options) == 0, "no listed pipeline has this options record");
};
template <typename Options, typename First, typename... Rest>
struct ListedPipelineSearch<Options, First, Rest...> {
  using type = typename std::conditional_t<std::is_same<typename First::Record, Options>::value,
                                           FoundPipeline<First>,
                                           ListedPipelineSearch<Options, Rest...>>::type;
};
template <typename Options, typename List> struct ListedPipelineOf;
template <typename Options, typename... Pipelines>
struct ListedPipelineOf<Options, PipelineTypeList<Pipelines...>> {
  using type = typename ListedPipelineSearch<Options, Pipelines...>::type;
};

/// The pipeline of LibraryPipelines whose options record is `Options`.
template <typename Options>
using PipelineOf = typename ListedPipelineOf<Options, LibraryPipelines>::type;

} // namespace gpu
} // namespace vorn

#endif

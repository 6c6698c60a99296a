//===- PipelineCatalogue.h - What tests state about the library's pipelines ===//
//
// The library lists its pipelines (gpu_pipelines/PipelineList.h): name,
// description, registration, options record and builder. The test catalogue
// holds only what tests state about each one, keyed by its name: an option
// text that moves several options off their initial values, and how many
// passes the builder appends. Each pipeline's table test registers them
// (TestFactsOf below); the agreement tests fail for a listed pipeline
// without them and for facts of a pipeline the library does not list.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_TESTS_SUPPORT_PIPELINECATALOGUE_H
#define VGP_TESTS_SUPPORT_PIPELINECATALOGUE_H

#include "gpu_pipelines/PipelineList.h"
#include "quor/StringRef.h"
#include "vorn/PassOptions.h"

#include <cstddef>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace vgp_catalogue {

struct PipelineTestFacts {
  /// Option text that moves several options off their initial values; the
  /// builder must build something else from it than from a default record.
  std::string sampleOptions;
  /// The passes the builder appends for `record`, a record of the pipeline.
  std::function<std::size_t(const vorn::detail::PassOptions &record)> expectedPasses;
};

/// Keeps `facts` for the pipeline registered as `name`; a second call for one
/// name is a fault of the test binary, which the agreement tests report.
void registerTestFacts(const char *name, PipelineTestFacts facts);

/// The facts kept for `name`, or null.
const PipelineTestFacts *findTestFacts(quor::StringRef name);

/// Every name that facts were registered for, as often as they were.
std::vector<std::string> namesWithTestFacts();

/// Registers the facts of the pipeline whose options record is `Record`
/// when the test binary starts; a table test holds one:
///
///   const vgp_catalogue::TestFactsOf<GPUToFooPipelineOptions> fooFacts(
///       "binary-format=isa", [](const GPUToFooPipelineOptions &) -> std::size_t { return 8; });
template <typename Record> struct TestFactsOf {
  TestFactsOf(const char *sampleOptions, std::size_t (*expectedPasses)(const Record &)) {
    registerTestFacts(vorn::gpu::PipelineOf<Record>::listing.name,
                      {sampleOptions, [expectedPasses](const vorn::detail::PassOptions &record) {
                         // The record base is virtual: only a dynamic cast reaches the record.
                         return expectedPasses(dynamic_cast<const Record &>(record));
                       }});
  }
};

/// A short name for test names, from the record's type: the name without
/// "GPUTo" and "PipelineOptions" (GPUToXeVMPipelineOptions gives XeVM).
std::string idFromRecordName(const std::type_info &record);
template <typename Record> std::string pipelineId() { return idFromRecordName(typeid(Record)); }

/// Registers every pipeline the library lists, again on every call.
void registerAllPipelines();

} // namespace vgp_catalogue

#endif

//===- CataloguedPipeline.cpp - The library's pipelines as data, for table-driven tests ===//
#include "CataloguedPipeline.h"

namespace vgp_catalogue {

namespace {

// Holds the concrete record by value, so option text parsed through options() changes the same
// object that build() hands to Pipeline::build.
template <typename Pipeline> class TypedRecord final : public AnyRecord {
public:
  vorn::detail::PassOptions &options() override { return record; }
  const vorn::detail::PassOptions &options() const override { return record; }
  void build(vorn::OpPassManager &pm) const override { Pipeline::build(pm, record); }

private:
  typename Pipeline::Record record;
};

template <typename Pipeline> std::unique_ptr<AnyRecord> makeTypedRecord() {
  return std::make_unique<TypedRecord<Pipeline>>();
}

} // namespace

const std::vector<CataloguedPipeline> &cataloguedPipelines() {
  // Filled once, on the first call; C++ makes other threads wait for that initialisation. The
  // vector never changes afterwards, so pointers to its entries stay valid.
  static const std::vector<CataloguedPipeline> pipelines = [] {
    std::vector<CataloguedPipeline> all;
    // The argument matters only for its type, from which decltype reaches the static listing, the
    // record type and the builder.
    vorn::gpu::forEachPipeline([&](auto pipeline) {
      using Pipeline = decltype(pipeline);
      const vorn::gpu::PipelineListing &listing = Pipeline::listing;
      all.push_back({pipelineId<typename Pipeline::Record>(), listing.name, listing.description,
                     listing.registerPipeline, &makeTypedRecord<Pipeline>,
                     findTestFacts(listing.name)});
    });
    return all;
  }();
  return pipelines;
}

// Scans the list in order and compares the text of the names, not the pointers.
const CataloguedPipeline *findCataloguedPipeline(quor::StringRef name) {
  for (const CataloguedPipeline &pipeline : cataloguedPipelines())
    if (name == pipeline.name)
      return &pipeline;
  return nullptr;
}

} // namespace vgp_catalogue

//===- CataloguedPipeline.cpp - The catalogue as data, for table-driven tests ===//
#include "CataloguedPipeline.h"

namespace vgp_catalogue {

const std::vector<CataloguedPipeline> &cataloguedPipelines() {
  static const std::vector<CataloguedPipeline> pipelines = [] {
    std::vector<CataloguedPipeline> all;
    forEachPipeline([&](auto entry) { all.push_back(kCatalogued<decltype(entry)>); });
    return all;
  }();
  return pipelines;
}

const CataloguedPipeline *findCataloguedPipeline(quor::StringRef name) {
  for (const CataloguedPipeline &pipeline : cataloguedPipelines())
    if (name == pipeline.name)
      return &pipeline;
  return nullptr;
}

} // namespace vgp_catalogue

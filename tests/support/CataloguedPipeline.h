//===- CataloguedPipeline.h - The library's pipelines as data, for table-driven tests ===//
//
// Each pipeline of the library's list turned into a plain value, with the
// facts its table test states, so a test table can hold "a pipeline" as a
// field and a TEST_P can run over all of them. A record made through an
// entry is reached through its framework base and builds with its own
// builder.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_TESTS_SUPPORT_CATALOGUEDPIPELINE_H
#define VGP_TESTS_SUPPORT_CATALOGUEDPIPELINE_H

#include "PipelineCatalogue.h"

#include "quor/StringRef.h"
#include "vorn/PassManager.h"
#include "vorn/PassOptions.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace vgp_catalogue {

/// One options record of any listed pipeline.
class AnyRecord {
public:
  virtual ~AnyRecord() = default;
  virtual vorn::detail::PassOptions &options() = 0;
  virtual const vorn::detail::PassOptions &options() const = 0;
  /// Appends the pipeline built from this record.
  virtual void build(vorn::OpPassManager &pm) const = 0;
};

struct CataloguedPipeline {
  /// Short and made of letters only, for test names.
  std::string id;
  /// The name and description it registers.
  const char *name;
  const char *description;
  void (*registerPipeline)();
  std::unique_ptr<AnyRecord> (*makeRecord)();
  /// What its table test states; null when it states nothing, which the
  /// agreement tests report.
  const PipelineTestFacts *facts;

  /// Test output shows the id, never the bytes of the function pointers.
  friend void PrintTo(const CataloguedPipeline &pipeline, std::ostream *os) { *os << pipeline.id; }
};

/// Every pipeline of the library's list, in list order. The facts are
/// those the test binary registered before its first call.
const std::vector<CataloguedPipeline> &cataloguedPipelines();

/// The entry that registers `name`, or null.
const CataloguedPipeline *findCataloguedPipeline(quor::StringRef name);

} // namespace vgp_catalogue

#endif

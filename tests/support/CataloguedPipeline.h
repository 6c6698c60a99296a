//===- CataloguedPipeline.h - The catalogue as data, for table-driven tests ===//
//
// The typed entries of PipelineCatalogue.h turned into plain values, so a
// test table can hold "a pipeline" as a field and a TEST_P can run over all
// of them. A record made through an entry is reached through its framework
// base and builds with its own builder.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_TESTS_SUPPORT_CATALOGUEDPIPELINE_H
#define VGP_TESTS_SUPPORT_CATALOGUEDPIPELINE_H

#include "PipelineCatalogue.h"

#include "quor/StringRef.h"
#include "vorn/PassManager.h"
#include "vorn/PassOptions.h"

#include <cstddef>
#include <memory>
#include <ostream>
#include <vector>

namespace vgp_catalogue {

/// One options record of any catalogued pipeline.
class AnyRecord {
public:
  virtual ~AnyRecord() = default;
  virtual vorn::detail::PassOptions &options() = 0;
  virtual const vorn::detail::PassOptions &options() const = 0;
  /// Appends the pipeline built from this record.
  virtual void build(vorn::OpPassManager &pm) const = 0;
  /// The passes that build() appends for the record's current values.
  virtual std::size_t expectedPasses() const = 0;
};

struct CataloguedPipeline {
  /// Short and made of letters only, for test names.
  const char *id;
  /// The name and description it registers.
  const char *name;
  const char *description;
  const char *sampleOptions;
  void (*registerPipeline)();
  std::unique_ptr<AnyRecord> (*makeRecord)();

  /// Test output shows the id, never the bytes of the function pointers.
  friend void PrintTo(const CataloguedPipeline &pipeline, std::ostream *os) { *os << pipeline.id; }
};

namespace detail {
template <typename Entry> class TypedRecord final : public AnyRecord {
public:
  vorn::detail::PassOptions &options() override { return record; }
  const vorn::detail::PassOptions &options() const override { return record; }
  void build(vorn::OpPassManager &pm) const override { Entry::build(pm, record); }
  std::size_t expectedPasses() const override { return Entry::expectedPasses(record); }

private:
  typename Entry::Record record;
};

template <typename Entry> std::unique_ptr<AnyRecord> makeTypedRecord() {
  return std::make_unique<TypedRecord<Entry>>();
}
} // namespace detail

/// The data form of one typed entry.
template <typename Entry>
inline constexpr CataloguedPipeline kCatalogued = {Entry::kId,
                                                   Entry::kName,
                                                   Entry::kDescription,
                                                   Entry::kSampleOptions,
                                                   &Entry::registerPipeline,
                                                   &detail::makeTypedRecord<Entry>};

/// Every entry, in catalogue order.
const std::vector<CataloguedPipeline> &cataloguedPipelines();

/// The entry that registers `name`, or null.
const CataloguedPipeline *findCataloguedPipeline(quor::StringRef name);

} // namespace vgp_catalogue

#endif

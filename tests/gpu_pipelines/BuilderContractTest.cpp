//===- BuilderContractTest.cpp - What every builder promises --------------===//
//
// Builders only append, keep nothing of the options record, and ask for one
// nesting per nested pass. Each pipeline's own table test says what the
// passes are; these tests compare a builder against itself.
//
//===----------------------------------------------------------------------===//
#include "ExpectedPipeline.h"

#include "CataloguedPipeline.h"
#include "TestNames.h"

#include "quor/raw_ostream.h"
#include "vorn/PassLibrary.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace pipeline_tests {
namespace {

using vgp_catalogue::CataloguedPipeline;
using vorn::OpPassManager;

class EveryBuilder : public testing::TestWithParam<CataloguedPipeline> {
protected:
  void SetUp() override { ASSERT_NE(GetParam().facts, nullptr) << GetParam().name; }

  const char *sampleOptions() const { return GetParam().facts->sampleOptions.c_str(); }

  /// Builds from a default record on the heap, then reads the sample option
  /// text into the record and destroys it before returning: a pass that
  /// refers into the record sees other values, or (under the address
  /// sanitizer) freed memory.
  void buildFromDiscardedRecord(OpPassManager &pm) const {
    std::unique_ptr<vgp_catalogue::AnyRecord> record = GetParam().makeRecord();
    record->build(pm);
    std::string errors;
    quor::raw_string_ostream errorStream(errors);
    ASSERT_TRUE(quor::succeeded(record->options().parseFromString(sampleOptions(), errorStream)))
        << errors;
  }

  /// What a default record that outlives the manager builds.
  Json builtFromKeptRecord() const {
    std::unique_ptr<vgp_catalogue::AnyRecord> record = GetParam().makeRecord();
    OpPassManager pm;
    record->build(pm);
    return toJson(pm);
  }

  static size_t passesInNestedManagers(const OpPassManager &pm) {
    size_t passes = 0;
    for (const OpPassManager::Entry &entry : pm.getEntries())
      if (const OpPassManager *nested = entry.getNested())
        passes += nested->getNumPasses();
    return passes;
  }
};

TEST_P(EveryBuilder, SampleOptionsChangeThePipeline) {
  // Otherwise the discarded-record test below could not tell a pass that
  // keeps a reference from one that keeps a copy.
  std::unique_ptr<vgp_catalogue::AnyRecord> record = GetParam().makeRecord();
  std::string errors;
  quor::raw_string_ostream errorStream(errors);
  ASSERT_TRUE(quor::succeeded(record->options().parseFromString(sampleOptions(), errorStream)))
      << errors;
  OpPassManager pm;
  record->build(pm);
  EXPECT_NE(toJson(pm), builtFromKeptRecord());
}

TEST_P(EveryBuilder, PassesKeepTheirValuesAfterTheOptionsRecordIsGone) {
  OpPassManager pm;
  buildFromDiscardedRecord(pm);
  EXPECT_EQ(toJson(pm), builtFromKeptRecord());
  EXPECT_EQ(pm.getNumPasses(),
            GetParam().facts->expectedPasses(GetParam().makeRecord()->options()));
}

TEST_P(EveryBuilder, EveryNestedPassComesThroughItsOwnNestRequest) {
  OpPassManager pm;
  buildFromDiscardedRecord(pm);
  const size_t nestedPasses = passesInNestedManagers(pm);
  EXPECT_GT(nestedPasses, 0u);
  EXPECT_EQ(pm.getNumNestRequests(), nestedPasses);
  for (const OpPassManager::Entry &entry : pm.getEntries()) {
    if (const OpPassManager *nested = entry.getNested()) {
      EXPECT_EQ(nested->getNumNestRequests(), 0u) << nested->getOpName().str();
    }
  }
}

TEST_P(EveryBuilder, AppendsAfterWhatTheManagerHoldsAndAgainOnASecondBuild) {
  OpPassManager once;
  buildFromDiscardedRecord(once);
  const Steps prefix = {top("createCanonicalizerPass"), nested("gpu.module", "createCSEPass")};

  OpPassManager pm;
  pm.addPass(vorn::createCanonicalizerPass());
  pm.nest("gpu.module").addPass(vorn::createCSEPass());
  buildFromDiscardedRecord(pm);
  buildFromDiscardedRecord(pm);

  const Json built = toJson(once);
  Json expected = toJson(prefix);
  for (int copy = 0; copy < 2; ++copy)
    for (const Json &entry : built["passes"])
      expected["passes"].push_back(entry);
  EXPECT_EQ(toJson(pm), expected);
  EXPECT_EQ(pm.getNumPasses(), 2 + 2 * once.getNumPasses());
  EXPECT_EQ(pm.getNumNestRequests(), 1 + 2 * once.getNumNestRequests());
}

INSTANTIATE_TEST_SUITE_P(Pipelines, EveryBuilder,
                         testing::ValuesIn(vgp_catalogue::cataloguedPipelines()),
                         vgp_catalogue::PipelineId());

} // namespace
} // namespace pipeline_tests

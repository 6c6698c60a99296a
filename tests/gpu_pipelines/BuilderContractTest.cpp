//===- BuilderContractTest.cpp - What all three builders promise ----------===//
//
// Builders only append, keep nothing of the options record, and ask for one
// nesting per nested pass.
//
//===----------------------------------------------------------------------===//
#include "ExpectedPipeline.h"

#include "gpu_pipelines/Pipelines.h"
#include "vorn/PassLibrary.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace pipeline_tests {
namespace {

using namespace vorn::gpu;
using vorn::OpPassManager;

struct Builder {
  const char *name;
  /// Builds from a default record on the heap, then overwrites the record's
  /// values and destroys it before returning.
  std::function<void(OpPassManager &)> buildFromDiscardedRecord;
  std::function<Steps()> expectedSteps;

  friend void PrintTo(const Builder &builder, std::ostream *os) { *os << builder.name; }
};

const Builder builders[] = {
    {"NVVM",
     [](OpPassManager &pm) {
       auto options = std::make_unique<GPUToNVVMPipelineOptions>();
       buildLowerToNVVMPassPipeline(pm, *options);
       options->cubinTriple = "overwritten";
       options->cubinChip = "overwritten";
       options->cubinFormat = "overwritten";
       options->indexBitwidth = 7;
     },
     nvvmDefaultSteps},
    {"ROCDL",
     [](OpPassManager &pm) {
       auto options = std::make_unique<GPUToROCDLPipelineOptions>();
       buildLowerToROCDLPassPipeline(pm, *options);
       options->chip = "overwritten";
       options->triple = "overwritten";
       options->binaryFormat = "overwritten";
       options->abi = "overwritten";
     },
     rocdlDefaultSteps},
    {"XeVM",
     [](OpPassManager &pm) {
       auto options = std::make_unique<GPUToXeVMPipelineOptions>();
       buildLowerToXeVMPassPipeline(pm, *options);
       options->zebinChip = "overwritten";
       options->supportedTargetTypes = "overwritten";
       options->unsupportedSourceTypes = {"overwritten"};
       options->mathExtendExtraTypes = {"overwritten"};
     },
     xevmDefaultSteps},
};

class EveryBuilder : public testing::TestWithParam<Builder> {};

// Under the address sanitizer this also shows that no pass refers into the
// destroyed record.
TEST_P(EveryBuilder, PassesKeepTheirValuesAfterTheOptionsRecordIsGone) {
  OpPassManager pm;
  GetParam().buildFromDiscardedRecord(pm);
  EXPECT_TRUE(holdsPipeline(pm, GetParam().expectedSteps()));
}

TEST_P(EveryBuilder, EveryNestedPassComesThroughItsOwnNestRequest) {
  OpPassManager pm;
  GetParam().buildFromDiscardedRecord(pm);
  const size_t nestedPasses = countNested(GetParam().expectedSteps());
  EXPECT_EQ(pm.getNumNestRequests(), nestedPasses);

  size_t passesInNestedManagers = 0;
  for (const OpPassManager::Entry &entry : pm.getEntries())
    if (const OpPassManager *nested = entry.getNested())
      passesInNestedManagers += nested->getNumPasses();
  EXPECT_EQ(passesInNestedManagers, nestedPasses);
}

TEST_P(EveryBuilder, AppendsAfterWhatTheManagerHoldsAndAgainOnASecondBuild) {
  OpPassManager pm;
  pm.addPass(vorn::createCanonicalizerPass());
  pm.nest("gpu.module").addPass(vorn::createCSEPass());
  GetParam().buildFromDiscardedRecord(pm);
  GetParam().buildFromDiscardedRecord(pm);

  Steps expected = {top("createCanonicalizerPass"), nested("gpu.module", "createCSEPass")};
  const Steps built = twice(GetParam().expectedSteps());
  expected.insert(expected.end(), built.begin(), built.end());
  EXPECT_TRUE(holdsPipeline(pm, expected));
  EXPECT_EQ(pm.getNumNestRequests(), 1 + countNested(built));
}

INSTANTIATE_TEST_SUITE_P(Pipelines, EveryBuilder, testing::ValuesIn(builders),
                         [](const testing::TestParamInfo<Builder> &info) {
                           return std::string(info.param.name);
                         });

} // namespace
} // namespace pipeline_tests

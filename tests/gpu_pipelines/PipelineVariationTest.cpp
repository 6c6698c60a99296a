//===- PipelineVariationTest.cpp - One option changed, exactly its fields change ===//
#include "PipelineVariation.h"

namespace pipeline_tests {

// Every option reaches exactly the record fields it feeds: the whole
// pipeline must equal the default one with only the listed fields changed.
TEST_P(PipelineVariation, ChangesExactlyTheFieldsTheOptionFeeds) {
  vorn::OpPassManager pm;
  GetParam().buildVaried(pm);
  EXPECT_TRUE(holdsPipeline(pm, withChanges(GetParam().defaultSteps(), GetParam().changes)));
}

} // namespace pipeline_tests

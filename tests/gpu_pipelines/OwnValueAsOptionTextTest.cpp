//===- OwnValueAsOptionTextTest.cpp - A record reading one of its values --===//
//
// The first item replaces cubin-features, the very string the text lives
// in; AddressSanitizer reports a reading that goes on in the freed string.
//
//===----------------------------------------------------------------------===//
#include "gpu_pipelines/Pipelines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(OwnValueAsOptionText, AnNVVMRecordReadsTextHeldInItsOwnField) {
  vorn::gpu::GPUToNVVMPipelineOptions o;
  o.cubinFeatures = "cubin-features=a cubin-chip=b opt-level=3";
  std::string errors;
  quor::raw_string_ostream os(errors);
  ASSERT_TRUE(quor::succeeded(o.parseFromString(o.cubinFeatures.value, os))) << errors;
  EXPECT_EQ(errors, "");
  EXPECT_EQ(o.cubinFeatures.value, "a");
  EXPECT_EQ(o.cubinChip.value, "b");
  EXPECT_EQ(o.optLevel.value, 3);
}

} // namespace

//===- OwnValueAsOptionTextTest.cpp - A record reading one of its values --===//
//
// The first item replaces the very string the text lives in. A list's first
// occurrence drops its elements, freeing that string; AddressSanitizer
// reports a reading that goes on in it.
//
//===----------------------------------------------------------------------===//
#include "gpu_pipelines/Pipelines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST(OwnValueAsOptionText, AnXeVMRecordReadsTextHeldInAnElementOfTheListItReplaces) {
  vorn::gpu::GPUToXeVMPipelineOptions o;
  o.unsupportedSourceTypes = {
      "unsupported-source-types=f16,bf16 zebin-chip=pvc math-extend-extra-types={x y},z"};
  std::string errors;
  quor::raw_string_ostream os(errors);
  ASSERT_TRUE(quor::succeeded(o.parseFromString(o.unsupportedSourceTypes.storage[0], os)))
      << errors;
  EXPECT_EQ(errors, "");
  EXPECT_EQ(
      std::vector<std::string>(o.unsupportedSourceTypes.begin(), o.unsupportedSourceTypes.end()),
      (std::vector<std::string>{"f16", "bf16"}));
  EXPECT_EQ(o.zebinChip.value, "pvc");
  EXPECT_EQ(std::vector<std::string>(o.mathExtendExtraTypes.begin(), o.mathExtendExtraTypes.end()),
            (std::vector<std::string>{"x y", "z"}));
}

} // namespace

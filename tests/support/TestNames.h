//===- TestNames.h - Test names from the case, never from its bytes -------===//
//
// A parameterised test is named by its case's `name` field, so the name
// reads as the behaviour and stays the same from build to build.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_TESTS_SUPPORT_TESTNAMES_H
#define VGP_TESTS_SUPPORT_TESTNAMES_H

#include <gtest/gtest.h>

#include <string>

namespace vgp_catalogue {

/// Name generator for tables whose cases carry a `name`.
struct CaseName {
  template <typename Case> std::string operator()(const testing::TestParamInfo<Case> &info) const {
    return std::string(info.param.name);
  }
};

/// Name generator for tables of catalogued pipelines: the pipeline's id.
struct PipelineId {
  template <typename Case> std::string operator()(const testing::TestParamInfo<Case> &info) const {
    return std::string(info.param.id);
  }
};

} // namespace vgp_catalogue

#endif

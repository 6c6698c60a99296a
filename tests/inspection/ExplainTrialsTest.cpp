//===- ExplainTrialsTest.cpp - Trial values and what they reach -----------===//
#include "inspection/Catalogue.h"
#include "inspection/Explain.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using vgp::OptionKind;
using vgp::OptionValue;
using Values = std::vector<OptionValue>;

struct TrialCase {
  const char *name;
  OptionKind kind;
  OptionValue current;
  Values expected;

  friend void PrintTo(const TrialCase &c, std::ostream *os) { *os << c.name; }
};

class TrialValues : public testing::TestWithParam<TrialCase> {};

TEST_P(TrialValues, StayInsideTheKindsRange) {
  const TrialCase &c = GetParam();
  EXPECT_EQ(vgp::trialValues(c.kind, c.current, ""), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TrialValues,
    testing::Values(
        TrialCase{"BoolFlips", OptionKind::Bool, true, {false}},
        TrialCase{
            "IntGoesUp", OptionKind::Int, std::int64_t{2}, {std::int64_t{3}, std::int64_t{4}}},
        TrialCase{"IntAtTopGoesDown",
                  OptionKind::Int,
                  std::int64_t{2147483647},
                  {std::int64_t{2147483646}, std::int64_t{2147483645}}},
        TrialCase{"UintAtTopGoesDown",
                  OptionKind::Uint,
                  std::uint64_t{4294967295u},
                  {std::uint64_t{4294967294u}, std::uint64_t{4294967293u}}},
        TrialCase{"LongAtTopGoesDown",
                  OptionKind::Long,
                  std::int64_t{INT64_MAX},
                  {std::int64_t{INT64_MAX - 1}, std::int64_t{INT64_MAX - 2}}},
        TrialCase{"ListEmptiedReplacedExtended",
                  OptionKind::List,
                  std::vector<std::string>{"a"},
                  {std::vector<std::string>{}, std::vector<std::string>{"probe1", "probe2"},
                   std::vector<std::string>{"a", "probe"}}},
        TrialCase{"EmptyListNotRepeated",
                  OptionKind::List,
                  std::vector<std::string>{},
                  {std::vector<std::string>{"probe1", "probe2"}}}),
    [](const testing::TestParamInfo<TrialCase> &info) { return std::string(info.param.name); });

TEST(TrialValues, AStringTriesTheWordsOfItsDescriptionOnce) {
  Values values = vgp::trialValues(OptionKind::String, std::string("lane"),
                                   "Level: workgroup | subgroup | lane. Or subgroup.");
  EXPECT_EQ(values,
            (Values{std::string("lane-probe1"), std::string("lane-probe2"), std::string("Level"),
                    std::string("workgroup"), std::string("subgroup"), std::string("Or")}));
}

class ExplainReach : public testing::Test {
protected:
  static void SetUpTestSuite() { vgp::registerGpuPipelines(); }

  static nlohmann::ordered_json explain(const char *pipeline, const char *option) {
    nlohmann::ordered_json result;
    vgp::PipelineTextFailure failure;
    EXPECT_TRUE(vgp::explainOption(pipeline, option, result, failure)) << failure.report();
    return result;
  }

  static std::vector<std::string> fieldsReached(const nlohmann::ordered_json &result) {
    std::vector<std::string> fields;
    for (const auto &field : result["fields"])
      fields.push_back(field["field"].get<std::string>());
    return fields;
  }
};

TEST_F(ExplainReach, AnotherOptionsValueHoldingBracesDoesNotSeemReached) {
  // The trials copy the record and set only opt-level, so cubin-features
  // keeps its value {x} in every build.
  nlohmann::ordered_json result =
      explain("gpu-lower-to-nvvm-pipeline{cubin-features={{x}}}", "opt-level");
  EXPECT_EQ(fieldsReached(result), (std::vector<std::string>{"optimization-level"}));
}

TEST_F(ExplainReach, TrialsAtTheTopOfTheRangeReportWhatTheFieldsReceive) {
  nlohmann::ordered_json result =
      explain("gpu-lower-to-nvvm-pipeline{opt-level=2147483647}", "opt-level");
  ASSERT_EQ(result["trials"].size(), 2u);
  EXPECT_EQ(result["trials"][0]["value"], "2147483646");
  EXPECT_EQ(result["trials"][1]["value"], "2147483645");
  ASSERT_EQ(result["fields"].size(), 1u);
  EXPECT_EQ(result["fields"][0]["value"], 2147483647);
  EXPECT_EQ(result["fields"][0]["trials"][0]["fieldValue"], 2147483646);
}

TEST_F(ExplainReach, AnUnknownOptionIsRefusedAsAnUnknownName) {
  nlohmann::ordered_json result;
  vgp::PipelineTextFailure failure;
  EXPECT_FALSE(vgp::explainOption("gpu-lower-to-nvvm-pipeline", "cubin-chp", result, failure));
  EXPECT_TRUE(failure.unknownName);
  EXPECT_EQ(failure.message, "gpu-lower-to-nvvm-pipeline has no option 'cubin-chp'");
}

} // namespace

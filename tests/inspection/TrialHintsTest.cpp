//===- TrialHintsTest.cpp - Trial values from what is known of an option --===//
//
// Besides its type's probes, an option is tried at the words of its
// description when its type is textual, and at the values it is known to
// take, whatever its type, as long as they belong to its kind and range.
//
//===----------------------------------------------------------------------===//
#include "TestNames.h"

#include "inspection/TrialValues.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using vgp::OptionKind;
using vgp::OptionValue;
using Values = std::vector<OptionValue>;

/// The trials beyond those the description alone gives.
Values addedByKnownValues(OptionKind kind, const OptionValue &current, std::string_view description,
                          Values known) {
  Values without = vgp::trialValues(kind, current, description);
  Values with = vgp::trialValues(kind, current, vgp::TrialHints{description, std::move(known)});
  EXPECT_GE(with.size(), without.size());
  EXPECT_EQ(Values(with.begin(), with.begin() + static_cast<long>(without.size())), without)
      << "known values come after the others";
  return Values(with.begin() + static_cast<long>(without.size()), with.end());
}

struct KnownCase {
  const char *name;
  OptionKind kind;
  OptionValue current;
  Values known;
  Values added;
};

class KnownValues : public testing::TestWithParam<KnownCase> {};

TEST_P(KnownValues, AreTriedWhenTheyBelongToTheKindAndRange) {
  const KnownCase &c = GetParam();
  EXPECT_EQ(addedByKnownValues(c.kind, c.current, "", c.known), c.added);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KnownValues,
    testing::Values(KnownCase{"StringValues",
                              OptionKind::String,
                              std::string("workgroup"),
                              {std::string("subgroup"), std::string("lane")},
                              {std::string("subgroup"), std::string("lane")}},
                    KnownCase{"TheCurrentValueIsNoTrial",
                              OptionKind::String,
                              std::string("lane"),
                              {std::string("lane"), std::string("subgroup")},
                              {std::string("subgroup")}},
                    KnownCase{"AProbeIsNotRepeated",
                              OptionKind::Uint,
                              std::uint64_t{2},
                              {std::uint64_t{3}, std::uint64_t{0}},
                              {std::uint64_t{0}}},
                    KnownCase{"OutsideTheRangeLeftOut",
                              OptionKind::Int,
                              std::int64_t{2},
                              {std::int64_t{1} << 40, std::int64_t{-1}},
                              {std::int64_t{-1}}},
                    KnownCase{"AnotherKindLeftOut",
                              OptionKind::Long,
                              std::int64_t{64},
                              {std::string("32"), std::uint64_t{32}, std::int64_t{32}},
                              {std::int64_t{32}}},
                    KnownCase{"Lists",
                              OptionKind::List,
                              std::vector<std::string>{"f16"},
                              {std::vector<std::string>{"bf16", "f16"}, std::string("bf16")},
                              {std::vector<std::string>{"bf16", "f16"}}}),
    vgp_catalogue::CaseName());

TEST(DescriptionWords, AreTriedOnlyForATextualType) {
  const char *description = "Bitwidth: 32 or 64.";
  EXPECT_EQ(vgp::trialValues(OptionKind::Long, std::int64_t{64}, description),
            (Values{std::int64_t{65}, std::int64_t{66}}));
  Values strings = vgp::trialValues(OptionKind::String, std::string("64"), description);
  EXPECT_EQ(strings, (Values{std::string("64-probe1"), std::string("64-probe2"),
                             std::string("Bitwidth"), std::string("32"), std::string("or")}));
}

TEST(TrialValues, AValueOfAnotherKindHasNoTrials) {
  EXPECT_EQ(vgp::trialValues(OptionKind::Bool, std::string("true"), vgp::TrialHints{"", {true}}),
            Values{});
}

} // namespace

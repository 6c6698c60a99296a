//===- TrialHintsTest.cpp - Trial values from what is known of an option --===//
//
// Besides its type's probes, an option is tried at the values it is known to
// take, whatever its type, as long as they belong to its kind and range;
// never at the words of its description.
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

/// The trials beyond those of the type alone.
Values addedByKnownValues(OptionKind kind, const OptionValue &current, Values known) {
  // The same call without hints gives the baseline. The hinted result must start with exactly that
  // baseline, and what follows it is returned, so a hint that reorders or replaces a type's own
  // trial fails here and not in the table.
  Values without = vgp::trialValues(kind, current);
  Values with = vgp::trialValues(kind, current, vgp::TrialHints{std::move(known)});
  // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
  // value.
  EXPECT_GE(with.size(), without.size());
  EXPECT_EQ(Values(with.begin(), with.begin() + static_cast<long>(without.size())), without)
      << "known values come after the others";
  return Values(with.begin() + static_cast<long>(without.size()), with.end());
}

// `known` is what the hints offer and `added` what must survive of it, in order. `current` has to
// hold the C++ type that goes with `kind`, or there are no trials at all.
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
  // Vectors are compared, so order and repeats count as well as membership.
  EXPECT_EQ(addedByKnownValues(c.kind, c.current, c.known), c.added);
}

// With 2 as current value, 3 is already among the trials of the type, so only 0 is added. 1 << 40
// is 1099511627776, beyond the range of Int, while -1 stays. For Long, the string "32" and the
// unsigned 32 are dropped though they read as the same number: the held type decides. A list
// counts as one value, so {"bf16", "f16"} is kept whole and the bare string is not taken for a
// list of one.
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

// The hint `true` would suit Bool, yet the result is empty: a current value of the wrong type
// rules out the probes and the hints together.
TEST(TrialValues, AValueOfAnotherKindHasNoTrials) {
  EXPECT_EQ(vgp::trialValues(OptionKind::Bool, std::string("true"), vgp::TrialHints{{true}}),
            Values{});
}

// In `known` the first list holds literal words and the second holds patterns; `values` is what
// the literal words become once read as `kind`.
struct KnownTextCase {
  const char *name;
  OptionKind kind;
  vgp::KnownValues known;
  Values values;
};

class KnownTrialValues : public testing::TestWithParam<KnownTextCase> {};

TEST_P(KnownTrialValues, AreTheListedValuesAsTheKindReadsThem) {
  const KnownTextCase &c = GetParam();
  // This step comes before trialValues: it turns words into typed values and knows no current
  // value, so nothing is dropped here for being current or already probed.
  EXPECT_EQ(vgp::knownTrialValues(c.kind, c.known), c.values);
}

// For Uint, "3" gives 3 and "0x10" gives 16, so a hexadecimal prefix is understood, while "-1" and
// "x" are dropped without failing the rest. sm_NN is a pattern and no value to try, so it gives
// nothing. List options get none even where the word "a,b" could be split.
INSTANTIATE_TEST_SUITE_P(
    Table, KnownTrialValues,
    testing::Values(KnownTextCase{"Strings",
                                  OptionKind::String,
                                  {{"fatbin", "isa"}, {}, ""},
                                  {std::string("fatbin"), std::string("isa")}},
                    KnownTextCase{
                        "PatternsGiveNone", OptionKind::String, {{}, {"sm_NN"}, "chip"}, {}},
                    KnownTextCase{"IntegersReadAsTheKind",
                                  OptionKind::Uint,
                                  {{"3", "-1", "x", "0x10"}, {}, ""},
                                  {std::uint64_t{3}, std::uint64_t{16}}},
                    KnownTextCase{"ListsGiveNone", OptionKind::List, {{"a,b"}, {}, ""}, {}}),
    vgp_catalogue::CaseName());

} // namespace

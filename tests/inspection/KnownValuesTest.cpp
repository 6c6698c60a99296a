//===- KnownValuesTest.cpp - Values a pipeline knows an option to take ----===//
#include "inspection/KnownValues.h"

#include "TestNames.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Checks how a value is matched against patterns and how a misspelt value leads to one suggested
// spelling. Both tables feed parameterised tests that read one row at a time through GetParam:
// rows of this type carry a pattern, a value and the expected verdict, while the suggestion rows
// point at the KnownValues constants shared below. The last test takes another route and gathers
// KnownValues from a list of option hints.
struct PatternCase {
  const char *name;
  const char *pattern;
  const char *value;
  bool matches;

  // GoogleTest finds this friend by argument-dependent lookup, so a failing case is shown by its
  // name rather than as raw bytes.
  friend void PrintTo(const PatternCase &c, std::ostream *os) { *os << c.name; }
};

class ValuePattern : public testing::TestWithParam<PatternCase> {};

// A placeholder takes exactly one digit, so the lengths must agree: sm_NN accepts sm_90 but
// neither sm_9 nor sm_100. Literal characters compare with case, which is why GFX942 fails gfxNNN.
TEST_P(ValuePattern, NStandsForOneDigitAndAllElseForItself) {
  const PatternCase &c = GetParam();
  EXPECT_EQ(vgp::matchesValuePattern(c.pattern, c.value), c.matches);
}

INSTANTIATE_TEST_SUITE_P(Table, ValuePattern,
                         testing::Values(PatternCase{"Digits", "sm_NN", "sm_90", true},
                                         PatternCase{"TooFewDigits", "sm_NN", "sm_9", false},
                                         PatternCase{"TooManyDigits", "sm_NN", "sm_100", false},
                                         PatternCase{"LetterForDigit", "sm_NN", "sm_9a", false},
                                         PatternCase{"LiteralSuffix", "sm_NNa", "sm_90a", true},
                                         PatternCase{"OtherSuffix", "sm_NNa", "sm_90f", false},
                                         PatternCase{"LiteralsAreExact", "gfxNNN", "GFX942", false},
                                         PatternCase{"NoPlaceholder", "pvc", "pvc", true},
                                         PatternCase{"Empty", "sm_NN", "", false}),
                         vgp_catalogue::CaseName());

// sm_75 is listed and also fits sm_NN, so sm75 reaches the same candidate by two routes, which
// must not count as a tie.
const vgp::KnownValues kChips{{"sm_75"}, {"sm_NN", "sm_NNa", "sm_NNN"}, "NVIDIA chip"};
// With no listed values, a suggestion for this set has to come from a pattern and the digits of
// the text itself.
const vgp::KnownValues kAmdChips{{}, {"gfxNNN", "gfxNNNN", "gfxNNa"}, "AMD chip"};
const vgp::KnownValues kFormats{{"fatbin", "binary", "isa"}, {}, ""};
// At 303 characters it is far longer than the patterns above, and the expected result is simply no
// suggestion.
const std::string kLongChip = "sm_" + std::string(300, '9');

struct SuggestionCase {
  const char *name;
  // Borrowed from the constants above, whose namespace scope keeps them alive as long as the rows.
  const vgp::KnownValues *known;
  const char *value;
  bool contained;
  /// "" for none.
  const char *suggestion;

  friend void PrintTo(const SuggestionCase &c, std::ostream *os) { *os << c.name; }
};

class Suggestion : public testing::TestWithParam<SuggestionCase> {};

TEST_P(Suggestion, IsTheOneKnownValueCloseToTheValue) {
  const SuggestionCase &c = GetParam();
  EXPECT_EQ(c.known->contains(c.value), c.contained);
  EXPECT_EQ(c.known->suggestion(c.value), c.suggestion);
}

// SM_8 gets the listed sm_75, while gfx9 gets nothing: a pattern does not supply digits that the
// text lacks. gfx94200 is one dropped digit away from both gfx9420 and gfx9400, so neither is
// offered.
INSTANTIATE_TEST_SUITE_P(
    Table, Suggestion,
    testing::Values(SuggestionCase{"ListedValue", &kFormats, "isa", true, ""},
                    SuggestionCase{"ListedValueMisspelt", &kFormats, "fatbn", false, "fatbin"},
                    SuggestionCase{"ListedValueInCapitals", &kFormats, "BINARY", false, "binary"},
                    SuggestionCase{"NothingClose", &kFormats, "elf", false, ""},
                    SuggestionCase{"PatternMatch", &kChips, "sm_120", true, ""},
                    SuggestionCase{"MissingSeparator", &kChips, "sm90", false, "sm_90"},
                    SuggestionCase{"OtherSeparator", &kChips, "sm-90a", false, "sm_90a"},
                    SuggestionCase{"Capitals", &kChips, "SM_86", false, "sm_86"},
                    SuggestionCase{"ListedAndPatternAgree", &kChips, "sm75", false, "sm_75"},
                    SuggestionCase{"ClosestWins", &kChips, "SM_8", false, "sm_75"},
                    SuggestionCase{"StrayCharacter", &kAmdChips, "gfx-942", false, "gfx942"},
                    SuggestionCase{"SwappedNeighbours", &kAmdChips, "gxf90a", false, "gfx90a"},
                    SuggestionCase{"NoDigitIsMadeUp", &kAmdChips, "gfx9", false, ""},
                    SuggestionCase{"TwoEquallyClose", &kAmdChips, "gfx94200", false, ""},
                    SuggestionCase{"UnknownAltogether", &kChips, "volta", false, ""},
                    SuggestionCase{"FarLongerThanAnyPattern", &kChips, kLongChip.c_str(), false,
                                   ""}),
    vgp_catalogue::CaseName());

TEST(KnownValues, GatherEveryHintOnTheOptionAndNoOther) {
  std::vector<vorn::OptionHint> hints = {
      vorn::OptionHint::oneOf("level", {"a", "b"}, "the builder takes b"),
      vorn::OptionHint::known("chip", "test chip", {"x1"}, {"xN"}),
      vorn::OptionHint::known("level", "", {"b", "c"}),
      vorn::OptionHint::required("chip", "nothing"),
      vorn::OptionHint::narrowedToInt32("width", "the fields"),
  };
  // Two hints name level, with {a, b} and {b, c}. They merge in order of first appearance and the
  // shared b is kept once.
  vgp::KnownValues level = vgp::knownValues(hints, "level");
  EXPECT_EQ(level.values, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(level.patterns.empty());
  EXPECT_EQ(level.noun, "");
  vgp::KnownValues chip = vgp::knownValues(hints, "chip");
  EXPECT_EQ(chip.values, std::vector<std::string>{"x1"});
  EXPECT_EQ(chip.patterns, std::vector<std::string>{"xN"});
  EXPECT_EQ(chip.noun, "test chip");
  // width does carry a hint, but a narrowing hint lists no values, so the result is as empty as
  // for an option without hints.
  EXPECT_TRUE(vgp::knownValues(hints, "width").empty());
}

} // namespace

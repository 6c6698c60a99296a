//===- OptionValuesTest.cpp - Typed access to the options of a record -----===//
#include "EveryKindRecord.h"
#include "TestNames.h"
#include "TestRecord.h"

#include "inspection/OptionValues.h"
#include "inspection/TrialValues.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using inspection_tests::EveryKindRecord;
using pass_options_tests::PassOptions;
using pass_options_tests::TestRecord;
using vgp::OptionBase;
using vgp::OptionKind;
using vgp::OptionValue;
using Strings = std::vector<std::string>;

/// The kind an option is declared with: its value type's.
template <typename T> OptionKind declaredKind(const PassOptions::Option<T> &) {
  // The kind comes from the static type T that the compiler deduces, so the expected side of the
  // test does not depend on findOptionKind, which it checks.
  return quor::cl::OptionValueType<T>::kind;
}
// A list option is declared with its element type but holds a vector, so the kind is looked up for
// std::vector<T> rather than for T.
template <typename T> OptionKind declaredKind(const PassOptions::ListOption<T> &) {
  return quor::cl::OptionValueType<std::vector<T>>::kind;
}

TEST(OptionKinds, EachOptionHasTheKindOfItsDeclaredType) {
  TestRecord record;
  // Each option is paired with its own kind by address, so the order of this table does not
  // matter.
  const std::pair<const OptionBase *, OptionKind> declared[] = {
      {&record.flag, declaredKind(record.flag)},
      {&record.level, declaredKind(record.level)},
      {&record.count, declaredKind(record.count)},
      {&record.offset, declaredKind(record.offset)},
      {&record.chip, declaredKind(record.chip)},
      {&record.features, declaredKind(record.features)},
      {&record.types, declaredKind(record.types)},
      {&record.extras, declaredKind(record.extras)}};
  // Fails when TestRecord gains an option that has no row here, which would otherwise go
  // unchecked.
  ASSERT_EQ(record.getOptions().size(), std::size(declared));
  for (const auto &[option, kind] : declared)
    EXPECT_EQ(vgp::findOptionKind(*option), kind) << option->getOption()->ArgStr.str();
}

TEST(OptionKinds, AnOptionOfEveryValueTypeIsRecognisedWithItsKind) {
  EveryKindRecord record;
  std::vector<vgp::OptionInfo> described = vgp::describeOptions(record);
  std::vector<OptionKind> kinds = vgp::optionKinds();
  // Guards the loop below, which uses one index for the descriptions, the kinds and the record's
  // options, and so also relies on all three having the same order.
  ASSERT_EQ(described.size(), kinds.size());
  for (size_t i = 0; i < kinds.size(); ++i) {
    EXPECT_EQ(described[i].kind, kinds[i]);
    // The options of EveryKindRecord are named after their kinds. Later tests depend on this when
    // they pass a kind's name to findOption or write it in front of "=".
    EXPECT_EQ(described[i].name, vgp::optionKindName(kinds[i]));
    EXPECT_EQ(vgp::optionKind(*record.getOptions()[i]), kinds[i]);
  }
  // A null result means that no option in the record lacks a kind.
  EXPECT_EQ(vgp::firstOptionWithoutKind(record), nullptr);
}

/// For each kind: the option starts at the kind's zero value, and each of
/// its trial values sets, formats as option text and reads back from that
/// text to the same value.
TEST(OptionKinds, EveryKindsTrialValuesSetFormatAndReadBack) {
  for (OptionKind kind : vgp::optionKinds()) {
    SCOPED_TRACE(vgp::optionKindName(kind));
    EveryKindRecord record;
    OptionBase *option = vgp::findOption(record, vgp::optionKindName(kind));
    ASSERT_NE(option, nullptr);
    const OptionValue initial = vgp::optionValue(*option);
    // Declared without a default: the option holds its kind's zero value,
    // and a list's default is its (empty) list of initial elements.
    const std::optional<OptionValue> declared =
        vgp::describeOptions(record)[static_cast<size_t>(kind)].defaultValue;
    // The default was picked with the numeric value of the kind as index, so the record's options
    // must stay in the order of the enumerators. An option without a declared default gives
    // nullopt, and value_or then lets the check pass.
    EXPECT_EQ(declared.value_or(initial), initial);
    std::vector<OptionValue> trials = vgp::trialValues(kind, initial);
    // Without this, a kind with no trial values would skip the loop and pass unnoticed.
    EXPECT_FALSE(trials.empty());
    for (const OptionValue &value : trials) {
      std::optional<std::string> text = vgp::formatOptionValue(kind, value);
      ASSERT_TRUE(text.has_value());
      // One record takes the value directly and another reads it from text. Keeping them apart
      // means that neither route can pass on the strength of what the other left behind.
      EveryKindRecord set;
      EXPECT_TRUE(vgp::setOptionValue(*vgp::findOption(set, vgp::optionKindName(kind)), value));
      EveryKindRecord read;
      quor::cl::TextError error;
      // The text is read as name=value, with the kind's name as the option name. The assertion
      // stops here on a parse error, since the value read afterwards would mean nothing.
      ASSERT_TRUE(quor::succeeded(
          read.parseFromString(std::string(vgp::optionKindName(kind)) + "=" + *text, error)))
          << *text << ": " << error.message;
      EXPECT_EQ(vgp::optionValue(*vgp::findOption(read, vgp::optionKindName(kind))), value)
          << *text;
      EXPECT_EQ(vgp::optionValue(*vgp::findOption(set, vgp::optionKindName(kind))), value);
    }
  }
}

TEST(OptionKinds, EachKindIsFoundByItsName) {
  std::set<std::string> names;
  for (OptionKind kind : vgp::optionKinds()) {
    names.insert(vgp::optionKindName(kind));
    EXPECT_EQ(vgp::optionKindNamed(vgp::optionKindName(kind)), kind);
  }
  // A set drops duplicates, so equal sizes prove that the names are distinct and a lookup by name
  // is unambiguous.
  EXPECT_EQ(names.size(), vgp::optionKinds().size());
  EXPECT_EQ(vgp::optionKindNamed("list<string>"), std::nullopt) << "a listing name is no kind";
  EXPECT_EQ(vgp::optionKindNamed(""), std::nullopt);
}

// A kind has a name for lookup and a spelling for listings. In this table the two differ for
// lists, where "list" is shown as "list<string>".
struct TypeNameCase {
  const char *name;
  const char *kind;
  const char *listed;
};

class OptionTypeNames : public testing::TestWithParam<TypeNameCase> {};

TEST_P(OptionTypeNames, ListingsSpellEachKind) {
  std::optional<OptionKind> kind = vgp::optionKindNamed(GetParam().kind);
  // The kind is dereferenced next, so an unknown name has to end the test here.
  ASSERT_TRUE(kind.has_value());
  EXPECT_EQ(vgp::optionTypeName(*kind), GetParam().listed);
}

INSTANTIATE_TEST_SUITE_P(Table, OptionTypeNames,
                         testing::Values(TypeNameCase{"Bool", "bool", "bool"},
                                         TypeNameCase{"Int", "int32", "int32"},
                                         TypeNameCase{"Uint", "uint32", "uint32"},
                                         TypeNameCase{"Long", "int64", "int64"},
                                         TypeNameCase{"String", "string", "string"},
                                         TypeNameCase{"ListOfStrings", "list", "list<string>"}),
                         vgp_catalogue::CaseName());

// The lower bound is signed and the upper one unsigned, so one pair type can hold both INT64_MIN
// and 4294967295. A kind that is not an integer has nullopt.
struct RangeCase {
  const char *name;
  const char *kind;
  std::optional<std::pair<std::int64_t, std::uint64_t>> range;
};

class IntegerRanges : public testing::TestWithParam<RangeCase> {};

TEST_P(IntegerRanges, AreTheRangesOfTheOptionTypes) {
  std::optional<OptionKind> kind = vgp::optionKindNamed(GetParam().kind);
  ASSERT_TRUE(kind.has_value());
  std::optional<vgp::IntegerRange> range = vgp::integerRange(*kind);
  // Once both sides agree on having a range, testing one of them is enough to dereference both.
  ASSERT_EQ(range.has_value(), GetParam().range.has_value());
  if (range) {
    EXPECT_EQ(range->min, GetParam().range->first);
    EXPECT_EQ(range->max, GetParam().range->second);
  }
}

// The literal 2147483648 does not fit a 32-bit int, so the lower bound is written as -2147483647 -
// 1. The doubled braces build the optional around the pair.
INSTANTIATE_TEST_SUITE_P(
    Table, IntegerRanges,
    testing::Values(RangeCase{"Int32", "int32", {{-2147483647 - 1, 2147483647u}}},
                    RangeCase{"Uint32", "uint32", {{0, 4294967295u}}},
                    RangeCase{"Int64", "int64", {{INT64_MIN, std::uint64_t{INT64_MAX}}}},
                    RangeCase{"BoolHasNone", "bool", std::nullopt},
                    RangeCase{"StringHasNone", "string", std::nullopt},
                    RangeCase{"ListHasNone", "list", std::nullopt}),
    vgp_catalogue::CaseName());

/// A record holding an option of a class the typed options do not provide:
/// it implements exactly the five operations of OptionBase.
struct RecordWithForeignOption : vorn::detail::PassOptions {
  // Derives from OptionBase directly and not from the typed option templates, so there is no value
  // type from which a kind could be told.
  struct ForeignOption final : OptionBase {
    // Borrowed from the enclosing record, and null until its constructor sets it.
    const quor::cl::Option *line = nullptr;
    void print(quor::raw_ostream &) const override {}
    const quor::cl::Option *getOption() const override { return line; }
    void copyValueFrom(const OptionBase &) override {}
  };
  // Backs the foreign option. It is declared before foreign, so it is also destroyed after it and
  // the borrowed pointer does not outlive its target.
  quor::cl::opt<std::string> line{"foreign", quor::cl::sub(*this), quor::cl::desc("")};
  PassOptions::Option<bool> known{*this, "known", quor::cl::desc("")};
  ForeignOption foreign;

  RecordWithForeignOption() {
    // Set before the option is added, so that code walking the record's options gets a non-null
    // result from getOption.
    foreign.line = &line;
    addOption(foreign);
  }
};

TEST(OptionKinds, AnOptionOfAnotherClassHasNoKindAndIsReported) {
  RecordWithForeignOption record;
  EXPECT_FALSE(vgp::findOptionKind(record.foreign).has_value());
  EXPECT_EQ(vgp::firstOptionWithoutKind(record), &record.foreign);
  // The option's line holds a string, yet a string is refused: the class of the option decides,
  // not what backs it.
  EXPECT_FALSE(vgp::setOptionValue(record.foreign, OptionValue(std::string("x"))));
  std::vector<vgp::OptionInfo> described = vgp::describeOptions(record);
  // The record has two options, but the one without a kind is left out of the description.
  // Positions in describeOptions and getOptions therefore need not agree for such a record.
  ASSERT_EQ(described.size(), 1u);
  EXPECT_EQ(described[0].name, "known");
  TestRecord complete;
  EXPECT_EQ(vgp::firstOptionWithoutKind(complete), nullptr);
}

TEST(OptionValues, ValuesReadFromOptionTextComeBackTyped) {
  TestRecord record;
  // Braces group text and are dropped on reading: {a b} gives the string "a b", and x,{y,z} gives
  // two elements, x and "y,z". The hexadecimal 0xffffffff reads as 4294967295, and -9000000000
  // needs more than 32 bits. extras is not mentioned and stays empty.
  ASSERT_TRUE(quor::succeeded(record.parseFromString(
      "flag=false level=-7 count=0xffffffff offset=-9000000000 chip={a b} types=x,{y,z}")));
  EXPECT_EQ(vgp::optionValue(record.flag), OptionValue(false));
  // The alternative held by the OptionValue counts as well as the number: signed kinds come back
  // as int64_t and the unsigned one as uint64_t.
  EXPECT_EQ(vgp::optionValue(record.level), OptionValue(std::int64_t{-7}));
  EXPECT_EQ(vgp::optionValue(record.count), OptionValue(std::uint64_t{4294967295u}));
  EXPECT_EQ(vgp::optionValue(record.offset), OptionValue(std::int64_t{-9000000000}));
  EXPECT_EQ(vgp::optionValue(record.chip), OptionValue(std::string("a b")));
  EXPECT_EQ(vgp::optionValue(record.types), OptionValue(Strings{"x", "y,z"}));
  EXPECT_EQ(vgp::optionValue(record.extras), OptionValue(Strings{}));
}

TEST(OptionValues, InitialValuesStayTheDeclaredOnesAfterOptionTextIsRead) {
  TestRecord record;
  ASSERT_TRUE(quor::succeeded(
      record.parseFromString("flag=false level=1 chip=x features=y types=a extras=b")));
  // Described after the text was read, so the defaults checked below have to come from the
  // declarations and not from the current values.
  std::vector<vgp::OptionInfo> options = vgp::describeOptions(record);
  // Matches the eight expected defaults below, which are compared by position in the order
  // TestRecord declares its options.
  ASSERT_EQ(options.size(), 8u);
  // features is declared without a default: none, not the empty string.
  const std::optional<OptionValue> expected[] = {
      true,         std::int64_t{2}, std::uint64_t{2}, std::int64_t{-3}, std::string("sm_75"),
      std::nullopt, Strings{"f16"},  Strings{}};
  for (size_t i = 0; i < options.size(); ++i)
    EXPECT_EQ(options[i].defaultValue, expected[i]) << options[i].name;
  EXPECT_EQ(options[1].description, "An int.");
}

struct SetCase {
  const char *name;
  const char *option;
  // The C++ type given in a row is part of the case, since it selects the alternative:
  // std::int64_t{1} and std::uint64_t{1} are different values here.
  OptionValue value;
  bool accepted;

  friend void PrintTo(const SetCase &c, std::ostream *os) { *os << c.name; }
};

class SetOptionValue : public testing::TestWithParam<SetCase> {};

TEST_P(SetOptionValue, SetsInRangeValuesOfTheKindAndRefusesTheRest) {
  const SetCase &c = GetParam();
  TestRecord record;
  OptionBase *option = vgp::findOption(record, c.option);
  ASSERT_NE(option, nullptr);
  // Taken before the attempt, so that a refusal can be shown to leave the old value in place.
  OptionValue before = vgp::optionValue(*option);
  EXPECT_EQ(vgp::setOptionValue(*option, c.value), c.accepted);
  if (c.accepted) {
    EXPECT_EQ(vgp::optionValue(*option), c.value);
    EXPECT_TRUE(option->hasValue()) << "a set value counts as given";
  } else {
    EXPECT_EQ(vgp::optionValue(*option), before) << "a refused value changes nothing";
    EXPECT_FALSE(option->hasValue());
  }
}

// Range and alternative are checked separately. 2147483648 is one above the int32 limit and is
// refused for its size, while an unsigned 3 would fit level but is refused for its type. Strings
// are set as they are, without parsing, so "{x}" keeps its braces. Setting a list replaces its
// elements, and an empty list is a valid value.
INSTANTIATE_TEST_SUITE_P(
    Table, SetOptionValue,
    testing::Values(SetCase{"BoolFlipped", "flag", false, true},
                    SetCase{"BoolFromNumber", "flag", std::int64_t{0}, false},
                    SetCase{"IntTop", "level", std::int64_t{2147483647}, true},
                    SetCase{"IntBottom", "level", std::int64_t{-2147483647 - 1}, true},
                    SetCase{"IntAboveRange", "level", std::int64_t{2147483648}, false},
                    SetCase{"IntFromUnsigned", "level", std::uint64_t{3}, false},
                    SetCase{"UintTop", "count", std::uint64_t{4294967295u}, true},
                    SetCase{"UintAboveRange", "count", std::uint64_t{4294967296u}, false},
                    SetCase{"UintFromSigned", "count", std::int64_t{1}, false},
                    SetCase{"LongBottom", "offset", std::int64_t{INT64_MIN}, true},
                    SetCase{"StringWithBraces", "chip", std::string("{x}"), true},
                    SetCase{"StringFromList", "chip", Strings{"x"}, false},
                    SetCase{"ListReplaced", "types", Strings{"a", "b c"}, true},
                    SetCase{"ListEmptied", "types", Strings{}, true},
                    SetCase{"ListFromString", "types", std::string("a"), false}),
    [](const testing::TestParamInfo<SetCase> &info) { return std::string(info.param.name); });

// types is declared with f16 as its initial element, so the set value equals the default and still
// has to be printed. The result also shows that setting replaces: appending would leave f16 twice.
TEST(SetOptionValue, AListSetToItsInitialElementsStillPrints) {
  TestRecord record;
  ASSERT_TRUE(vgp::setOptionValue(record.types, Strings{"f16"}));
  EXPECT_EQ(pass_options_tests::printed(record.types), "types={f16}");
}

struct FormatCase {
  const char *name;
  // Kept apart from the value so that a row can pair a kind with an alternative that does not
  // belong to it, as WrongAlternative does.
  OptionKind kind;
  OptionValue value;
  /// Whether some option text holds the value.
  bool representable;

  friend void PrintTo(const FormatCase &c, std::ostream *os) { *os << c.name; }
};

class FormatOptionValue : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatOptionValue, WhatItWritesReadsBackToTheSameValue) {
  const FormatCase &c = GetParam();
  std::optional<std::string> text = vgp::formatOptionValue(c.kind, c.value);
  // No text is the right answer for some values, so its absence is compared with the row instead
  // of being treated as a failure.
  ASSERT_EQ(text.has_value(), c.representable) << text.value_or("(none)");
  // A value that no option text can hold has nothing to read back.
  if (!text)
    return;
  EveryKindRecord record;
  std::string name = vgp::optionKindName(c.kind);
  quor::cl::TextError error;
  // Reading the text back, rather than comparing it with a fixed spelling, leaves the formatter
  // free to choose its quoting or grouping as long as the value survives.
  ASSERT_TRUE(quor::succeeded(record.parseFromString(name + "=" + *text, error)))
      << *text << ": " << error.message;
  EXPECT_EQ(vgp::optionValue(*vgp::findOption(record, name)), c.value) << *text;
}

// A lone "{" or the single quote in "it's" opens something that is not closed, so no text is
// expected for them, while the balanced "{x}" must come back with its braces. An empty list and a
// list of one empty element are different values and must stay so after reading. 1 << 40 is
// 1099511627776, far above the int32 limit of 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Table, FormatOptionValue,
    testing::Values(
        FormatCase{"True", OptionKind::Bool, true, true},
        FormatCase{"IntBottom", OptionKind::Int, std::int64_t{-2147483647 - 1}, true},
        FormatCase{"IntOutOfRange", OptionKind::Int, std::int64_t{1} << 40, false},
        FormatCase{"UintTop", OptionKind::Uint, std::uint64_t{4294967295u}, true},
        FormatCase{"LongTop", OptionKind::Long, std::int64_t{INT64_MAX}, true},
        FormatCase{"WrongAlternative", OptionKind::Long, std::string("1"), false},
        FormatCase{"PlainString", OptionKind::String, std::string("sm_90"), true},
        FormatCase{"EmptyString", OptionKind::String, std::string(), true},
        FormatCase{"StringWithSpace", OptionKind::String, std::string("a b"), true},
        FormatCase{"StringThatIsOneGroup", OptionKind::String, std::string("{x}"), true},
        FormatCase{"StringWithTab", OptionKind::String, std::string("a\tb"), true},
        FormatCase{"StringWithQuotes", OptionKind::String, std::string("'a b'"), true},
        FormatCase{"StringWithOpenBrace", OptionKind::String, std::string("{"), false},
        FormatCase{"StringWithOpenQuote", OptionKind::String, std::string("it's"), false},
        FormatCase{"EmptyList", OptionKind::List, Strings{}, true},
        FormatCase{"ListOfOneEmptyElement", OptionKind::List, Strings{""}, true},
        FormatCase{"ListElementWithComma", OptionKind::List, Strings{"a,b", "c"}, true},
        FormatCase{"ListElementWithOuterSpace", OptionKind::List, Strings{" a", "b "}, true},
        FormatCase{"ListElementThatIsOneGroup", OptionKind::List, Strings{"{x}"}, true},
        FormatCase{"ListElementWithOpenBrace", OptionKind::List, Strings{"{"}, false}),
    [](const testing::TestParamInfo<FormatCase> &info) { return std::string(info.param.name); });

} // namespace

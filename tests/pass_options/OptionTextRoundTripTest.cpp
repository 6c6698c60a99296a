//===- OptionTextRoundTripTest.cpp - What a record prints reads back ------===//
#include "TestRecord.h"

#include "TestNames.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

namespace pass_options_tests {
namespace {

// Sets values directly in a record, prints it, parses the print into a second record and requires
// equal values and an equal second print. Values go in without passing through the parser, so a
// failure points at the printer's quoting and bracing or at how the parser undoes them. A last
// test does the same with an untouched record, whose lists print nothing.
struct RoundTripCase {
  const char *name;
  std::string chip;
  std::vector<std::string> types;
};

// Shows the values in quotes, so that leading, trailing and doubled spaces are visible in a
// failure message.
std::ostream &operator<<(std::ostream &os, const RoundTripCase &c) {
  os << "chip '" << c.chip << "', types";
  for (const std::string &element : c.types)
    os << " '" << element << "'";
  return os;
}

class OptionTextRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(OptionTextRoundTrip, PrintedRecordReadsBackIntoTheSameValues) {
  TestRecord original;
  original.chip = GetParam().chip;
  // The empty occurrence drops f16 and makes the list print even with no elements. Without it the
  // row with an empty list would not be told apart from its defaults.
  ASSERT_FALSE(original.types.handleOccurrence(1, "types", ""));
  // Stored as they are, so quotes and braces in an element are part of its value: "'a,b'" keeps
  // both quote characters.
  for (const std::string &element : GetParam().types)
    original.types.storage.push_back(element);
  original.flag = false;
  // Limits of the number types: the most negative values test the sign and range checks of the
  // reader, and 4294967295 is the largest 32-bit unsigned value.
  original.level = INT_MIN;
  original.count = 4294967295u;
  original.offset = LONG_MIN;
  const std::string text = printed(original);

  TestRecord reread;
  std::string messages;
  quor::raw_string_ostream errors(messages);
  ASSERT_TRUE(quor::succeeded(reread.parseFromString(text, errors))) << text << "\n" << messages;
  // The values are compared one by one as well, since two records could print alike and still
  // differ in what they hold.
  EXPECT_EQ(printed(reread), text);
  EXPECT_EQ(reread.chip.value, GetParam().chip);
  EXPECT_EQ(elementsOf(reread.types), GetParam().types);
  EXPECT_EQ(reread.flag.value, false);
  EXPECT_EQ(reread.level.value, INT_MIN);
  EXPECT_EQ(reread.count.value, 4294967295u);
  EXPECT_EQ(reread.offset.value, LONG_MIN);
}

INSTANTIATE_TEST_SUITE_P(Values, OptionTextRoundTrip,
                         testing::Values(RoundTripCase{"EmptyValues", "", {}},
                                         RoundTripCase{"PlainValues", "plain", {"a"}},
                                         RoundTripCase{"InnerSpace", "a b", {"a", "b"}},
                                         RoundTripCase{"LeadingSpace", " lead", {"x y", "z"}},
                                         RoundTripCase{"TrailingSpace", "trail ", {" a", "b "}},
                                         RoundTripCase{"DoubleSpace", "a  b", {"a  b"}},
                                         RoundTripCase{"SingleQuotes", "'a b'", {"'a,b'", "c"}},
                                         RoundTripCase{"DoubleQuotes", "\"a b\"", {"\"x, y\""}},
                                         RoundTripCase{
                                             "GroupsInValues", "x{y z}", {"x{y z}", "{p q}r"}},
                                         RoundTripCase{"EqualsAndEmptyLast", "a=b", {"a=b", ""}},
                                         RoundTripCase{"FlagsAsElements", "-O3 -v", {"-O3", "-v"}}),
                         vgp_catalogue::CaseName());

TEST(OptionTextRoundTrip, AFreshRecordPrintsWhatReadsBackAsItself) {
  TestRecord original;
  TestRecord reread;
  // The print names each scalar with its default value, so these count as text given to the second
  // record, yet its print must not change.
  ASSERT_TRUE(quor::succeeded(reread.parseFromString(printed(original))));
  EXPECT_EQ(printed(reread), printed(original));
  // The silent list was not named, so it still holds its initial element.
  EXPECT_EQ(elementsOf(reread.types), (std::vector<std::string>{"f16"}));
  EXPECT_FALSE(reread.types.hasValueFlag);
}

} // namespace
} // namespace pass_options_tests

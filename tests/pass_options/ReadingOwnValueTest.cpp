//===- ReadingOwnValueTest.cpp - Option text held by the record it fills --===//
//
// The first item of such a text replaces the string that later items point
// into; reading must not depend on that string staying alive. AddressSanitizer
// reports the read of freed memory that an unsafe reading makes.
//
//===----------------------------------------------------------------------===//
#include "TestRecord.h"

#include <gtest/gtest.h>

#include <string>

namespace pass_options_tests {
namespace {

enum class ErrorsTo { Stream, Data };

struct OwnValueCase {
  const char *name;
  ErrorsTo errors;
  /// Longer than any small-string buffer, so that replacing it frees it.
  std::string text;
  bool accepted;
};

class ReadingOwnValue : public testing::TestWithParam<OwnValueCase> {};

TEST_P(ReadingOwnValue, ReadsTheTextAsItWasWhenTheReadingBegan) {
  const OwnValueCase &c = GetParam();
  TestRecord record;
  record.chip = c.text;
  TestRecord expected;
  std::string messages;
  std::string expectedMessages;
  quor::raw_string_ostream errors(messages);
  quor::raw_string_ostream expectedErrors(expectedMessages);
  quor::cl::TextError error;
  quor::cl::TextError expectedError;
  if (c.errors == ErrorsTo::Stream) {
    EXPECT_EQ(quor::succeeded(record.parseFromString(record.chip.value, errors)), c.accepted);
    EXPECT_EQ(quor::succeeded(expected.parseFromString(c.text, expectedErrors)), c.accepted);
  } else {
    EXPECT_EQ(quor::succeeded(record.parseFromString(record.chip.value, error)), c.accepted);
    EXPECT_EQ(quor::succeeded(expected.parseFromString(c.text, expectedError)), c.accepted);
  }
  EXPECT_EQ(messages, expectedMessages);
  EXPECT_EQ(error.offset, expectedError.offset);
  EXPECT_EQ(error.message, expectedError.message);
  EXPECT_EQ(record.chip.value, expected.chip.value);
  EXPECT_EQ(record.features.value, expected.features.value);
  EXPECT_EQ(record.level.value, expected.level.value);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadingOwnValue,
    testing::Values(
        OwnValueCase{"ReplacedFirst", ErrorsTo::Stream,
                     "chip=a-replacement-value features=bbbbbbbbbbbbbbbbbbbb level=3", true},
        OwnValueCase{"ReplacedFirstErrorAsData", ErrorsTo::Data,
                     "chip=a-replacement-value features=bbbbbbbbbbbbbbbbbbbb level=3", true},
        OwnValueCase{"ReplacedThenRefused", ErrorsTo::Stream,
                     "chip=a-replacement-value features=bbbbbbbbbbbbbbbbbbbb level=abc", false},
        OwnValueCase{"ReplacedThenRefusedErrorAsData", ErrorsTo::Data,
                     "chip=a-replacement-value features=bbbbbbbbbbbbbbbbbbbb level=abc", false}),
    [](const testing::TestParamInfo<OwnValueCase> &info) { return info.param.name; });

TEST(ReadingOwnValue, AListElementHoldingTheText) {
  TestRecord record;
  record.extras = {"types=x,yyyyyyyyyyyyyyyyyyyyyyyy extras=zzzzzzzzzzzzzzzzzzzzzzzzzzzzz chip=c"};
  ASSERT_TRUE(quor::succeeded(record.parseFromString(record.extras.storage[0])));
  EXPECT_EQ(elementsOf(record.types), (std::vector<std::string>{"x", "yyyyyyyyyyyyyyyyyyyyyyyy"}));
  EXPECT_EQ(elementsOf(record.extras), (std::vector<std::string>{"zzzzzzzzzzzzzzzzzzzzzzzzzzzzz"}));
  EXPECT_EQ(record.chip.value, "c");
}

} // namespace
} // namespace pass_options_tests

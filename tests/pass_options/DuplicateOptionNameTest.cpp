//===- DuplicateOptionNameTest.cpp - A record with two options of one name ===//
//
// Such a record cannot say which option a text means, nor print itself so
// that it reads back: it reads no text at all, and says which name is taken
// twice.
//
//===----------------------------------------------------------------------===//
#include "TestRecord.h"

#include <gtest/gtest.h>

#include <string>

namespace pass_options_tests {
namespace {

/// The second "level" is the duplicate; "chip" is not.
struct RecordWithDuplicate : vorn::PassPipelineOptions<RecordWithDuplicate> {
  PassOptions::Option<std::string> chip{*this, "chip", quor::cl::desc("A string.")};
  PassOptions::Option<int> level{*this, "level", quor::cl::desc("An int."), quor::cl::init(2)};
  PassOptions::Option<int> otherLevel{*this, "level", quor::cl::desc("The same name."),
                                      quor::cl::init(5)};
  PassOptions::Option<bool> flag{*this, "flag", quor::cl::desc("A bool.")};
};

const char kMessage[] = "option 'level' is declared more than once in this options record; no "
                        "option text is read into it";

struct DuplicateCase {
  const char *name;
  std::string text;
};

class DuplicateOptionName : public testing::TestWithParam<DuplicateCase> {};

TEST_P(DuplicateOptionName, RefusesEveryTextNamingTheOption) {
  RecordWithDuplicate record;
  quor::cl::TextError error;
  EXPECT_TRUE(quor::failed(record.parseFromString(GetParam().text, error)));
  EXPECT_EQ(error.message, kMessage);
  EXPECT_EQ(error.offset, 0u);
  EXPECT_EQ(record.level.value, 2);
  EXPECT_EQ(record.otherLevel.value, 5);
  EXPECT_FALSE(record.flag.value);
  EXPECT_TRUE(record.chip.value.empty());

  std::string report;
  quor::raw_string_ostream os(report);
  EXPECT_TRUE(quor::failed(record.parseFromString(GetParam().text, os)));
  EXPECT_EQ(report.rfind(std::string("error: ") + kMessage + "\n", 0), 0u) << report;
}

INSTANTIATE_TEST_SUITE_P(Texts, DuplicateOptionName,
                         testing::Values(DuplicateCase{"Empty", ""},
                                         DuplicateCase{"TheDuplicatedName", "level=7"},
                                         DuplicateCase{"AnotherName", "chip=sm_90 flag"},
                                         DuplicateCase{"UnknownName", "nothing=1"},
                                         DuplicateCase{"MalformedText", "chip={"}),
                         [](const testing::TestParamInfo<DuplicateCase> &info) {
                           return info.param.name;
                         });

TEST(DuplicateOptionName, ARecordWithDistinctNamesStillReads) {
  TestRecord record;
  EXPECT_TRUE(quor::succeeded(record.parseFromString("level=7 chip=a")));
  EXPECT_EQ(record.level.value, 7);
}

} // namespace
} // namespace pass_options_tests

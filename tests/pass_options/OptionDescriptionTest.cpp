//===- OptionDescriptionTest.cpp - One description per record type --------===//
//
// The records of one type share one description of their options, built
// from the first of them that needs it. Records made before and after it
// exists behave alike: their options join them in declaration order and are
// found by name; records whose options the description does not cover (a
// derived type with options of its own, a record of no described type) find
// theirs by name all the same.
//
//===----------------------------------------------------------------------===//
#include "TestRecord.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pass_options_tests {
namespace {

using quor::StringRef;

/// What a record exposes of its options, to compare records made at
/// different times.
struct Registration {
  std::vector<std::string> declared;
  std::vector<std::string> registered;
  std::vector<bool> foundUnderOwnName;
  bool unknownFound = false;
};

Registration registrationOf(const PassOptions &record) {
  Registration seen;
  for (const PassOptions::OptionBase *option : record.getOptions()) {
    const quor::cl::Option *line = option->getOption();
    seen.declared.push_back(line->ArgStr.str());
    seen.foundUnderOwnName.push_back(
        record.findOption(line->ArgStr) == line && line->getSubCommands().size() == 1u &&
        line->getSubCommands().contains(const_cast<PassOptions *>(&record)));
  }
  for (const quor::cl::Option *line : record.getRegisteredOptions())
    seen.registered.push_back(line->ArgStr.str());
  seen.unknownFound = record.findOption("no-such-option") != nullptr;
  return seen;
}

void expectSameRegistration(const Registration &actual, const Registration &expected) {
  EXPECT_EQ(actual.declared, expected.declared);
  EXPECT_EQ(actual.registered, expected.registered);
  EXPECT_EQ(actual.foundUnderOwnName, expected.foundUnderOwnName);
  EXPECT_EQ(actual.unknownFound, expected.unknownFound);
}

TEST(OptionDescription, DescribesEachOptionsNameKindAndPlaceInDeclarationOrder) {
  TestRecord record;
  const PassOptions::Description *description = record.getDescription();
  ASSERT_NE(description, nullptr);
  ASSERT_EQ(description->size(), record.getOptions().size());
  for (size_t i = 0; i < description->size(); ++i) {
    const quor::cl::Option *line = record.getOptions()[i]->getOption();
    const PassOptions::Description::Entry &entry = (*description)[i];
    SCOPED_TRACE(entry.name);
    EXPECT_EQ(StringRef(entry.name), line->ArgStr);
    EXPECT_EQ(StringRef(entry.valueName), line->ValueStr);
    EXPECT_EQ(entry.occurrences, line->getNumOccurrencesFlag());
    EXPECT_EQ(entry.valueExpected, line->getValueExpectedFlag());
    EXPECT_EQ(description->indexOf(line->ArgStr), i);
  }
  EXPECT_EQ(description->indexOf("no-such-option"), description->size());
  EXPECT_EQ(description->indexOf(""), description->size());
  EXPECT_EQ(description->firstDuplicate(), description->size());
}

TEST(OptionDescription, EveryRecordOfTheTypeSharesTheOneDescription) {
  auto first = std::make_unique<TestRecord>();
  const PassOptions::Description *shared = first->getDescription();
  first.reset();
  for (int round = 0; round < 3; ++round) {
    TestRecord record;
    EXPECT_EQ(record.getDescription(), shared);
  }
}

TEST(OptionDescription, RecordsMadeBeforeAndAfterItRegisterAlike) {
  // A type of its own, so that this record is made before any description.
  struct FreshRecord : vorn::PassPipelineOptions<FreshRecord> {
    PassOptions::Option<int> level{*this, "level", quor::cl::desc("An int."), quor::cl::init(2)};
    PassOptions::Option<std::string> chip{*this, "chip", quor::cl::desc("A string.")};
    PassOptions::ListOption<std::string> types{*this, "types", quor::cl::desc("A list.")};
  };
  FreshRecord before;
  const Registration expected = registrationOf(before);
  ASSERT_NE(before.getDescription(), nullptr);
  FreshRecord after;
  expectSameRegistration(registrationOf(after), expected);
  EXPECT_EQ(after.getDescription(), before.getDescription());
  EXPECT_EQ(expected.registered, expected.declared);
  for (FreshRecord *record : {&before, &after}) {
    ASSERT_TRUE(quor::succeeded(record->parseFromString("types=a,b level=7 chip={x y}")));
    EXPECT_EQ(record->level.value, 7);
    EXPECT_EQ(record->chip.value, "x y");
    EXPECT_EQ(printed(*record), "level=7 chip={x y} types={a,b}");
    quor::cl::TextError error;
    EXPECT_TRUE(quor::failed(record->parseFromString("levle=1", error)));
    EXPECT_EQ(error.message, "unknown option 'levle'; did you mean 'level'?");
  }
}

/// A record type that adds an option to a described one: its records hold
/// more options than the description covers.
struct ExtendedRecord : TestRecord {
  PassOptions::Option<int> extra{*this, "extra", quor::cl::desc("Added."), quor::cl::init(1)};
};

TEST(OptionDescription, ARecordWithOptionsBeyondTheDescriptionFindsThemAll) {
  TestRecord plain;
  ASSERT_NE(plain.getDescription(), nullptr);
  ExtendedRecord record;
  EXPECT_EQ(record.getDescription(), nullptr);
  ASSERT_EQ(record.getOptions().size(), plain.getOptions().size() + 1);
  const Registration seen = registrationOf(record);
  EXPECT_EQ(seen.registered, seen.declared);
  EXPECT_EQ(seen.foundUnderOwnName, std::vector<bool>(seen.declared.size(), true));
  EXPECT_FALSE(seen.unknownFound);
  ASSERT_TRUE(quor::succeeded(record.parseFromString("extra=5 level=3")));
  EXPECT_EQ(record.extra.value, 5);
  EXPECT_EQ(record.level.value, 3);
  quor::cl::TextError error;
  EXPECT_TRUE(quor::failed(record.parseFromString("extra=1 extra=2", error)));
  EXPECT_EQ(error.message, "option 'extra' may be given only once");
}

/// A described type and two types derived from it, each with an option of
/// its own after the described ones; the second's takes a described name.
struct BaseRecord : vorn::PassPipelineOptions<BaseRecord> {
  PassOptions::Option<int> level{*this, "level", quor::cl::desc("An int."), quor::cl::init(2)};
  PassOptions::Option<std::string> chip{*this, "chip", quor::cl::desc("A string.")};
};
struct BaseWithExtra : BaseRecord {
  PassOptions::Option<int> extra{*this, "extra", quor::cl::desc("Added."), quor::cl::init(1)};
};
struct BaseWithLevelAgain : BaseRecord {
  PassOptions::Option<int> again{*this, "level", quor::cl::desc("Again."), quor::cl::init(5)};
};

TEST(OptionDescription, ADerivedTypeThatDescribedTheBaseLeavesOtherDerivedTypesTheirOwnNames) {
  // The first record of the three types to need the shared description
  // builds it from its own three options.
  BaseWithExtra first;
  ASSERT_NE(first.getDescription(), nullptr);
  EXPECT_EQ(first.getDescription()->size(), 3u);
  ASSERT_TRUE(quor::succeeded(first.parseFromString("extra=4 level=3")));
  EXPECT_EQ(first.extra.value, 4);
  BaseWithLevelAgain other;
  EXPECT_EQ(other.getDescription(), nullptr);
  quor::cl::TextError error;
  EXPECT_TRUE(quor::failed(other.parseFromString("level=7", error)));
  EXPECT_EQ(error.message, "option 'level' is declared more than once in this options record; "
                           "no option text is read into it");
  EXPECT_EQ(other.level.value, 2);
  EXPECT_EQ(other.findOption("extra"), nullptr);
  BaseRecord base;
  EXPECT_EQ(base.getDescription(), nullptr);
  ASSERT_TRUE(quor::succeeded(base.parseFromString("chip=x level=9")));
  EXPECT_EQ(base.level.value, 9);
  EXPECT_EQ(base.chip.value, "x");
}

/// "level" twice: the description names the later one the duplicate.
struct TwiceNamedRecord : vorn::PassPipelineOptions<TwiceNamedRecord> {
  PassOptions::Option<int> level{*this, "level", quor::cl::desc("An int."), quor::cl::init(2)};
  PassOptions::Option<bool> flag{*this, "flag", quor::cl::desc("A bool.")};
  PassOptions::Option<int> again{*this, "level", quor::cl::desc("Again."), quor::cl::init(5)};
};

TEST(OptionDescription, AnOptionNamedTwiceIsRegisteredOnceInEveryRecord) {
  TwiceNamedRecord first;
  const PassOptions::Description *description = first.getDescription();
  ASSERT_NE(description, nullptr);
  EXPECT_EQ(description->firstDuplicate(), 2u);
  const Registration expected = registrationOf(first);
  EXPECT_EQ(expected.registered, (std::vector<std::string>{"level", "flag"}));
  TwiceNamedRecord later;
  expectSameRegistration(registrationOf(later), expected);
  EXPECT_EQ(later.findOption("level"), &later.level);
  quor::cl::TextError error;
  EXPECT_TRUE(quor::failed(later.parseFromString("flag", error)));
  EXPECT_EQ(error.message, "option 'level' is declared more than once in this options record; "
                           "no option text is read into it");
}

/// Not a PassPipelineOptions: each option registers by name as it is made.
struct UndescribedRecord : PassOptions {
  PassOptions::Option<int> level{*this, "level", quor::cl::desc("An int."), quor::cl::init(2)};
  PassOptions::Option<std::string> chip{*this, "chip", quor::cl::desc("A string.")};
};

TEST(OptionDescription, ARecordOfNoDescribedTypeFindsItsOptionsByName) {
  UndescribedRecord record;
  EXPECT_EQ(record.getDescription(), nullptr);
  const Registration seen = registrationOf(record);
  EXPECT_EQ(seen.registered, seen.declared);
  EXPECT_EQ(seen.foundUnderOwnName, std::vector<bool>(2, true));
  EXPECT_FALSE(seen.unknownFound);
  ASSERT_TRUE(quor::succeeded(record.parseFromString("chip=a level=4")));
  EXPECT_EQ(record.level.value, 4);
  EXPECT_EQ(record.chip.value, "a");
}

} // namespace
} // namespace pass_options_tests

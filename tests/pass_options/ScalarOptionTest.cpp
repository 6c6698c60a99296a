//===- ScalarOptionTest.cpp - Option<T> for bool, int, unsigned, long, string
//
// Construction and registration, occurrences, printing as option text,
// copying, restoring the initial value, the value listing and help lines,
// and the comparison of recorded values.
//
//===----------------------------------------------------------------------===//
#include "TestRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace pass_options_tests {
namespace {

using quor::StringRef;

// Runs fn and returns the text it wrote to standard output. gtest allows one stdout capture at a
// time, so fn must not start another or call this helper itself.
template <typename Fn> std::string capturedStdout(Fn fn) {
  testing::internal::CaptureStdout();
  fn();
  // Text still held by quor::outs() has to reach standard output before the capture ends;
  // otherwise it could be missing here and turn up in a later capture.
  quor::outs().flush();
  return testing::internal::GetCapturedStdout();
}

TEST(ScalarOptionConstruction, OptionsJoinTheirOwnerInDeclarationOrder) {
  // A second record of the same type registers the same names, so the lookups below can tell
  // whether an option is found through its own record or merely by its name.
  TestRecord record;
  TestRecord other;
  // The order must match the member declarations in TestRecord, because the loop compares option
  // pointers index by index. A new member there needs an entry here and in names.
  const std::vector<PassOptions::OptionBase *> declared = {
      &record.flag, &record.level,    &record.count, &record.offset,
      &record.chip, &record.features, &record.types, &record.extras};
  // These sizes are asserted, not just expected, because the loop indexes both lists up to
  // declared.size().
  ASSERT_EQ(record.getOptions().size(), declared.size());
  ASSERT_EQ(record.getRegisteredOptions().size(), declared.size());
  const char *names[] = {"flag", "level", "count", "offset", "chip", "features", "types", "extras"};
  for (size_t i = 0; i < declared.size(); ++i) {
    SCOPED_TRACE(names[i]);
    PassOptions::OptionBase *option = record.getOptions()[i];
    EXPECT_EQ(option, declared[i]);
    EXPECT_FALSE(option->hasValue());
    const quor::cl::Option *commandLine = option->getOption();
    EXPECT_EQ(commandLine->ArgStr, names[i]);
    EXPECT_EQ(record.findOption(names[i]), commandLine);
    EXPECT_EQ(record.getRegisteredOptions()[i], commandLine);
    EXPECT_NE(other.findOption(names[i]), commandLine) << "registered under another record";
    EXPECT_EQ(commandLine->getSubCommands().size(), 1u);
    // The record serves as the subcommand its options are registered under, which keeps equal
    // names in two records apart.
    EXPECT_TRUE(commandLine->getSubCommands().contains(&record));
    EXPECT_EQ(commandLine->getOptionHiddenFlag(), quor::cl::NotHidden);
    // Position 0 is the state before any occurrence; the occurrence and copy tests use it as the
    // sign that no position was recorded.
    EXPECT_EQ(commandLine->getPosition(), 0u);
    quor::SmallVector<StringRef, 2> extraNames;
    record.findOption(names[i])->getExtraOptionNames(extraNames);
    EXPECT_TRUE(extraNames.empty());
  }
  EXPECT_EQ(record.level.getNumOccurrencesFlag(), quor::cl::Optional);
  EXPECT_EQ(record.chip.getNumOccurrencesFlag(), quor::cl::Optional);
  EXPECT_EQ(record.types.getNumOccurrencesFlag(), quor::cl::ZeroOrMore);
  // A bool may be named without a value, as the pipeline texts do with
  // kernel-bare-ptr-calling-convention. The options in the loop below need one.
  EXPECT_EQ(record.flag.getValueExpectedFlag(), quor::cl::ValueOptional);
  // The options have different types, so the casts give the braced list the one element type that
  // a range-for needs.
  for (const quor::cl::Option *valued : {static_cast<const quor::cl::Option *>(&record.level),
                                         static_cast<const quor::cl::Option *>(&record.count),
                                         static_cast<const quor::cl::Option *>(&record.offset),
                                         static_cast<const quor::cl::Option *>(&record.chip),
                                         static_cast<const quor::cl::Option *>(&record.types)})
    EXPECT_EQ(valued->getValueExpectedFlag(), quor::cl::ValueRequired) << valued->ArgStr.str();
  EXPECT_EQ(record.features.HelpStr, "A string without initial value.");
}

// An initial value is stored twice: in value, which later changes, and in defaultValue, which
// setDefault and the value listing refer back to.
TEST(ScalarOptionConstruction, HoldsTheInitialValueAsTheRecordedDefault) {
  TestRecord record;
  EXPECT_EQ(record.flag.value, true);
  EXPECT_EQ(record.level.value, 2);
  EXPECT_EQ(record.count.value, 2u);
  EXPECT_EQ(record.offset.value, -3L);
  EXPECT_EQ(record.chip.value, "sm_75");
  EXPECT_EQ(record.features.value, "");
  EXPECT_TRUE(record.flag.defaultValue.valid && record.flag.defaultValue.value);
  EXPECT_TRUE(record.level.defaultValue.valid && record.level.defaultValue.value == 2);
  EXPECT_TRUE(record.count.defaultValue.valid && record.count.defaultValue.value == 2u);
  EXPECT_TRUE(record.offset.defaultValue.valid && record.offset.defaultValue.value == -3L);
  EXPECT_TRUE(record.chip.defaultValue.valid && record.chip.defaultValue.value == "sm_75");
  // Without quor::cl::init the recorded default is marked invalid and holds T(), here an empty
  // string. Code that reads a default has to look at valid, since the empty value alone does not
  // tell "none" from "empty".
  EXPECT_FALSE(record.features.defaultValue.valid);
  EXPECT_EQ(record.features.defaultValue.value, "");
}

// The initializers here are an int or a character array whatever the option's own type is, so the
// results depend on how they are converted. As an unsigned, -1 wraps to 4294967295, while INT_MIN
// keeps its sign and value as a long.
TEST(ScalarOptionConstruction, IntInitializersKeepTheirBitsAndStringsStopAtTheZeroByte) {
  struct EdgeRecord : vorn::PassPipelineOptions<EdgeRecord> {
    PassOptions::Option<unsigned> allBits{*this, "all-bits", quor::cl::desc(""),
                                          quor::cl::init(-1)};
    PassOptions::Option<long> lowest{*this, "lowest", quor::cl::desc(""), quor::cl::init(INT_MIN)};
    // An explicit empty string still counts as an initial value, so defaultValue.valid is true
    // here, unlike for features in TestRecord.
    PassOptions::Option<std::string> empty{*this, "empty", quor::cl::desc(""), quor::cl::init("")};
    // The literal is an array with a zero byte after "ab". It is taken as a C string, so the value
    // ends there and "cd" is dropped.
    PassOptions::Option<std::string> cut{*this, "cut", quor::cl::desc(""),
                                         quor::cl::init("ab\0cd")};
  } record;
  EXPECT_EQ(record.allBits.value, 4294967295u);
  EXPECT_EQ(record.lowest.value, -2147483648L);
  EXPECT_EQ(record.empty.value, "");
  EXPECT_TRUE(record.empty.defaultValue.valid);
  EXPECT_EQ(record.cut.value, "ab");
}

/// A refused text changes nothing; an accepted one sets the value, the
/// position and the flag; a refused one after it keeps all three.
template <typename T>
void checkOccurrences(PassOptions::Option<T> &option, const char *accepted, T acceptedValue,
                      const char *refused) {
  // T is deduced from both the option and acceptedValue, so a caller must pass a value of exactly
  // the option's type, such as 4294967295u for an unsigned option.
  SCOPED_TRACE(option.ArgStr.str());
  const T initial = option.value;
  // handleOccurrence returns true for an error, so EXPECT_TRUE means the text was refused. The
  // positions 3, 5 and 9 differ so that one stored by a refused call would show.
  EXPECT_TRUE(option.handleOccurrence(3, option.ArgStr, refused));
  EXPECT_EQ(option.value, initial);
  EXPECT_EQ(option.getPosition(), 0u);
  EXPECT_FALSE(option.hasValueFlag);

  EXPECT_FALSE(option.handleOccurrence(5, option.ArgStr, accepted));
  EXPECT_EQ(option.value, acceptedValue);
  EXPECT_EQ(option.getPosition(), 5u);
  EXPECT_TRUE(option.hasValueFlag);

  // The second refusal starts from an option that already holds a given value. It would expose a
  // parser that writes a partial result, or resets the flag, before it finds the error.
  EXPECT_TRUE(option.handleOccurrence(9, option.ArgStr, refused));
  EXPECT_EQ(option.value, acceptedValue);
  EXPECT_EQ(option.getPosition(), 5u);
  EXPECT_TRUE(option.hasValueFlag);
}

// The refused texts sit at the edges: "7x" has a valid start, "-1" is below the unsigned range,
// and 9223372036854775808 is one more than LONG_MAX. The long texts assume a 64-bit long.
TEST(ScalarOptionOccurrence, AcceptedTextSetsValuePositionAndFlagRefusedTextNothing) {
  TestRecord record;
  checkOccurrences(record.flag, "false", false, "maybe");
  checkOccurrences(record.level, "-7", -7, "7x");
  checkOccurrences(record.count, "4294967295", 4294967295u, "-1");
  checkOccurrences(record.offset, "-9223372036854775808", LONG_MIN, "9223372036854775808");
}

// Quotes, braces and blanks stay in the value because handleOccurrence receives text that has
// already been split. Removing braces belongs to parseFromString, which turns chip={x y} into "x
// y" in the copy test.
TEST(ScalarOptionOccurrence, StringsTakeTheTextVerbatim) {
  const std::string texts[] = {"gfx90a", "a b", " padded ", "'q'", "\"x y\"", "{a}", "", "a\tb"};
  for (const std::string &text : texts) {
    SCOPED_TRACE("'" + text + "'");
    // A fresh record for each text keeps the flag and position of the previous round from
    // satisfying the checks.
    TestRecord record;
    EXPECT_FALSE(record.chip.handleOccurrence(4, "chip", text));
    EXPECT_EQ(record.chip.value, text);
    EXPECT_TRUE(record.chip.hasValueFlag);
    EXPECT_EQ(record.chip.getPosition(), 4u);
  }
  TestRecord record;
  // A default StringRef has no data pointer at all. It must still give an empty string and count
  // as a given value.
  EXPECT_FALSE(record.features.handleOccurrence(1, "features", StringRef()));
  EXPECT_EQ(record.features.value, "");
  EXPECT_TRUE(record.features.hasValueFlag);
}

TEST(ScalarOptionOccurrence, ACallbackSetByTheCallerRunsBesideTheFlag) {
  TestRecord record;
  std::vector<std::string> seen;
  // The caller's callback must not take the place of the step that sets hasValueFlag; both effects
  // are checked after the parse. The text also sets level, which must not reach chip's callback,
  // so seen holds one entry.
  record.chip.setCallback([&](const std::string &value) { seen.push_back(value); });
  ASSERT_TRUE(quor::succeeded(record.parseFromString("level=3 chip=gfx90a")));
  EXPECT_EQ(seen, std::vector<std::string>{"gfx90a"});
  EXPECT_TRUE(record.chip.hasValueFlag);
  EXPECT_EQ(record.chip.value, "gfx90a");

  // A refused value reaches neither.
  TestRecord refused;
  bool called = false;
  refused.level.setCallback([&](const int &) { called = true; });
  std::string errors;
  quor::raw_string_ostream os(errors);
  EXPECT_TRUE(quor::failed(refused.parseFromString("level=7x", os)));
  EXPECT_FALSE(called);
  EXPECT_FALSE(refused.level.hasValueFlag);
}

// Assignment changes value but leaves hasValueFlag false. That flag is what separates a value
// given as text from one set by the program, and copyOptionValuesFrom carries the difference over
// to its target.
TEST(ScalarOptionOccurrence, ProgramAssignmentIsNotAnOccurrence) {
  TestRecord record;
  record.level = 9;
  record.chip = "x";
  EXPECT_EQ(record.level.value, 9);
  EXPECT_FALSE(record.level.hasValueFlag);
  EXPECT_FALSE(record.chip.hasValueFlag);
}

TEST(ScalarOptionPrinting, WritesNameEqualsValueForEveryType) {
  struct Case {
    // Changes a fresh record and returns the option to print. An assignment yields the option
    // itself, so one expression can do both.
    std::function<PassOptions::OptionBase &(TestRecord &)> set;
    const char *expected;
  };
  // A value with a blank is printed in braces so that it reads back as one value: a b becomes
  // chip={a b}. Text that already carries its own quotes, 'a b', gets no braces, and an empty
  // string leaves nothing after the equals sign.
  const Case table[] = {
      {[](TestRecord &r) -> PassOptions::OptionBase & { return r.flag; }, "flag=true"},
      {[](TestRecord &r) -> PassOptions::OptionBase & { return r.flag = false; }, "flag=false"},
      {[](TestRecord &r) -> PassOptions::OptionBase & { return r.level = -5; }, "level=-5"},
      {[](TestRecord &r) -> PassOptions::OptionBase & { return r.level = INT_MIN; },
       "level=-2147483648"},
      {[](TestRecord &r) -> PassOptions::OptionBase & { return r.count = 4294967295u; },
       "count=4294967295"},
      {[](TestRecord &r) -> PassOptions::OptionBase & { return r.offset = LONG_MIN; },
       "offset=-9223372036854775808"},
      {[](TestRecord &r) -> PassOptions::OptionBase & { return r.offset = LONG_MAX; },
       "offset=9223372036854775807"},
      {[](TestRecord &r) -> PassOptions::OptionBase & { return r.chip = ""; }, "chip="},
      {[](TestRecord &r) -> PassOptions::OptionBase & { return r.chip = "a b"; }, "chip={a b}"},
      {[](TestRecord &r) -> PassOptions::OptionBase & { return r.chip = "'a b'"; }, "chip='a b'"},
      {[](TestRecord &r) -> PassOptions::OptionBase & { return r.features; }, "features="},
  };
  for (const Case &c : table) {
    SCOPED_TRACE(c.expected);
    TestRecord record;
    PassOptions::OptionBase &option = c.set(record);
    EXPECT_EQ(printed(option), c.expected);
    EXPECT_EQ(printed(option), c.expected) << "printing changed the option";
  }
}

// Scalars are printed even when nobody set them, features with an empty value included. The lists
// types and extras were not given either and are absent, although types is declared with initial
// elements.
TEST(ScalarOptionPrinting, ARecordPrintsEveryScalarWhetherGivenOrNot) {
  TestRecord record;
  EXPECT_EQ(printed(record), "flag=true level=2 count=2 offset=-3 chip=sm_75 features=");
}

// The source is filled by parsing, so its options carry a flag and a position as well as a value.
// The target must take over the first and the last of flag, value and position selectively: flag
// and value move, position stays 0.
TEST(ScalarOptionCopy, TakesValueAndFlagButNotDefaultOrPosition) {
  TestRecord source;
  ASSERT_TRUE(quor::succeeded(
      source.parseFromString("flag=false level=9 count=5 offset=-1 chip={x y} features=f")));
  TestRecord target;
  target.copyOptionValuesFrom(source);
  EXPECT_EQ(target.flag.value, false);
  EXPECT_EQ(target.level.value, 9);
  EXPECT_EQ(target.count.value, 5u);
  EXPECT_EQ(target.offset.value, -1L);
  EXPECT_EQ(target.chip.value, "x y");
  EXPECT_EQ(target.features.value, "f");
  for (PassOptions::OptionBase *option :
       {static_cast<PassOptions::OptionBase *>(&target.flag),
        static_cast<PassOptions::OptionBase *>(&target.level),
        static_cast<PassOptions::OptionBase *>(&target.count),
        static_cast<PassOptions::OptionBase *>(&target.offset),
        static_cast<PassOptions::OptionBase *>(&target.chip),
        static_cast<PassOptions::OptionBase *>(&target.features)}) {
    EXPECT_TRUE(option->hasValue()) << option->getOption()->ArgStr.str();
    EXPECT_EQ(option->getOption()->getPosition(), 0u) << option->getOption()->ArgStr.str();
  }
  EXPECT_TRUE(target.level.defaultValue.valid);
  // The default remains the target's own 2 and does not become the copied 9, so a later setDefault
  // on the target still returns to its initial value.
  EXPECT_EQ(target.level.defaultValue.value, 2);
  EXPECT_EQ(target.chip.defaultValue.value, "sm_75");
  EXPECT_FALSE(target.features.defaultValue.valid);
}

// Copying overwrites the flag instead of merging it. Five options of the target were given, yet
// afterwards none counts as given, because none was given in fresh.
TEST(ScalarOptionCopy, CopyingFromAnUnsetOptionClearsTheFlag) {
  TestRecord target;
  ASSERT_TRUE(
      quor::succeeded(target.parseFromString("flag=false level=9 count=5 offset=-1 chip=x")));
  TestRecord fresh;
  fresh.level = 40; // set by a program: a value, but not a given one
  target.copyOptionValuesFrom(fresh);
  EXPECT_EQ(target.level.value, 40);
  EXPECT_EQ(target.flag.value, true);
  EXPECT_EQ(target.chip.value, "sm_75");
  for (PassOptions::OptionBase *option : target.getOptions())
    EXPECT_FALSE(option->hasValue()) << option->getOption()->ArgStr.str();
}

// setDefault touches the value alone. An option given as text still reports hasValue() after its
// value has gone back to the initial one.
TEST(ScalarOptionDefault, RestoresTheInitialValueAndLeavesTheFlag) {
  TestRecord record;
  ASSERT_TRUE(quor::succeeded(
      record.parseFromString("flag=false level=9 count=5 offset=-1 chip=x features=y")));
  record.flag.setDefault();
  record.level.setDefault();
  record.count.setDefault();
  record.offset.setDefault();
  record.chip.setDefault();
  record.features.setDefault();
  EXPECT_EQ(record.flag.value, true);
  EXPECT_EQ(record.level.value, 2);
  EXPECT_EQ(record.count.value, 2u);
  EXPECT_EQ(record.offset.value, -3L);
  EXPECT_EQ(record.chip.value, "sm_75");
  EXPECT_EQ(record.features.value, ""); // no initial value: T()
  for (PassOptions::OptionBase *option : record.getOptions()) {
    if (option != &record.types && option != &record.extras) {
      EXPECT_TRUE(option->hasValue()) << option->getOption()->ArgStr.str();
    }
  }

  // The opposite case: an option changed by assignment has no flag, and setDefault must not set
  // it.
  TestRecord untouched;
  untouched.level = 7;
  untouched.level.setDefault();
  EXPECT_EQ(untouched.level.value, 2);
  EXPECT_FALSE(untouched.level.hasValueFlag);
}

/// The value line: "  name = value", padded to the global width, then the
/// default.
std::string valueLine(const std::string &name, const std::string &value,
                      const std::string &defaultValue, size_t globalWidth) {
  std::string line = "  " + name + " = " + value;
  // The maximum keeps resize from cutting a line that is already longer than the width. With width
  // 30, the offset line holding LONG_MIN is 31 characters long and so gets no padding.
  line.resize(std::max(line.size(), globalWidth), ' ');
  return line + "  (default: " + defaultValue + ")\n";
}

TEST(ScalarOptionListing, WritesAValueLineOnlyWhenItDiffersFromTheDefaultOrIsForced) {
  // Checks the helper against a literal before other checks rely on it. "  level = 2" has 11
  // characters, so 9 blanks pad it to 20, and two more come before the default.
  EXPECT_EQ(valueLine("level", "2", "2", 20), "  level = 2           (default: 2)\n");
  TestRecord record;
  EXPECT_EQ(capturedStdout([&] { record.level.printOptionValue(20, false); }), "");
  EXPECT_EQ(capturedStdout([&] { record.level.printOptionValue(20, true); }),
            valueLine("level", "2", "2", 20));
  // Equal to the default, even though given: nothing.
  ASSERT_FALSE(record.level.handleOccurrence(1, "level", "2"));
  EXPECT_EQ(capturedStdout([&] { record.level.printOptionValue(20, false); }), "");

  // The values are assigned, not parsed, so the listing below must come from comparing value with
  // the recorded default and not from hasValueFlag.
  record.level = -5;
  record.flag = false;
  record.count = 4294967295u;
  record.offset = LONG_MIN;
  record.chip = "a b";
  // Going through getOptions() fixes the order of the lines to declaration order. The two lists
  // are visited as well but add no text.
  std::string listing = capturedStdout([&] {
    for (PassOptions::OptionBase *option : record.getOptions())
      option->getOption()->printOptionValue(30, false);
  });
  EXPECT_EQ(listing, valueLine("flag", "false", "true", 30) + valueLine("level", "-5", "2", 30) +
                         valueLine("count", "4294967295", "2", 30) +
                         valueLine("offset", "-9223372036854775808", "-3", 30) +
                         valueLine("chip", "a b", "sm_75", 30) +
                         // No recorded default: always listed.
                         valueLine("features", "", "none", 30));
  // Lists are never listed, not even when forced.
  EXPECT_EQ(capturedStdout([&] {
              record.types.printOptionValue(30, true);
              record.extras.printOptionValue(30, true);
            }),
            "");
}

TEST(ScalarOptionHelp, HelpLineNamesOptionTypeAndDescriptionAligned) {
  TestRecord record;
  // Indexed like getOptions(), so it follows the declaration order of TestRecord. The last two
  // entries are the lists, which show the type of their elements.
  const char *types[] = {"bool",   "int32",  "uint32", "int64",
                         "string", "string", "string", "string"};
  // Must not be smaller than the longest head, or the unsigned subtraction in the padding would
  // wrap. The longest is "  features=<string>" with 19 characters, which leaves 9 blanks.
  const size_t globalWidth = 28;
  for (size_t i = 0; i < record.getOptions().size(); ++i) {
    const quor::cl::Option &option = *record.getOptions()[i]->getOption();
    SCOPED_TRACE(option.ArgStr.str());
    std::string head = "  " + option.ArgStr.str() + "=<" + types[i] + ">";
    // The reported width covers the indent, name and type, but not the separator or the
    // description. A caller can therefore take the largest width as the column to align to.
    EXPECT_EQ(option.getOptionWidth(), head.size());
    std::string line = capturedStdout([&] { option.printOptionInfo(globalWidth); });
    EXPECT_EQ(line, head + std::string(globalWidth - head.size(), ' ') + "  - " +
                        option.HelpStr.str() + "\n");
  }
  // Narrower than the name: no padding at all.
  EXPECT_EQ(capturedStdout([&] { record.level.printOptionInfo(0); }),
            "  level=<int32>  - An int.\n");
}

// Builds two recorded values directly, without an option, so that valid and value can be combined
// freely. The result is true when compare finds them equal.
template <typename T>
bool compareRecorded(bool leftValid, const T &left, bool rightValid, const T &right) {
  quor::cl::OptionValue<T> a, b;
  a.value = left;
  a.valid = leftValid;
  b.value = right;
  b.valid = rightValid;
  // Passing b through its base type selects the comparison that has to recover the T value behind
  // a GenericOptionValue.
  const quor::cl::GenericOptionValue &generic = b;
  return a.compare(generic);
}

TEST(RecordedValueComparison, EqualOnlyWhenBothAreValidAndHoldEqualValues) {
  EXPECT_TRUE(compareRecorded(true, 1L, true, 1L));
  EXPECT_FALSE(compareRecorded(true, 1L, true, 2L));
  EXPECT_FALSE(compareRecorded(false, 1L, true, 1L));
  EXPECT_FALSE(compareRecorded(true, 1L, false, 1L));
  // Two invalid values are unequal even though they hold the same 0, so a missing default matches
  // nothing. The listing test shows the effect: features is written although it is empty.
  EXPECT_FALSE(compareRecorded(false, 0L, false, 0L));
  EXPECT_TRUE(compareRecorded(true, false, true, false));
  EXPECT_FALSE(compareRecorded(true, 0u, true, 4294967295u));
  // T is named explicitly because string literals would otherwise be deduced as character arrays.
  EXPECT_TRUE(compareRecorded<std::string>(true, "ab", true, "ab"));
  EXPECT_FALSE(compareRecorded<std::string>(true, "ab", true, "abc"));
  EXPECT_FALSE(compareRecorded<std::string>(true, "", false, ""));
  // The length argument keeps the zero byte and what follows it. The strings differ only in their
  // third byte, so a comparison that stopped at the zero byte would call them equal.
  EXPECT_FALSE(compareRecorded(true, std::string("a\0b", 3), true, std::string("a\0c", 3)));
  EXPECT_TRUE(compareRecorded(true, std::string("a\0b", 3), true, std::string("a\0b", 3)));
}

} // namespace
} // namespace pass_options_tests

//===- ListOptionTest.cpp - ListOption: occurrences, printing, copies -----===//
//
// A list starts in the Initial state holding its initial elements and prints
// nothing while they are unchanged. The first occurrence drops them (state
// Given); later occurrences append. setDefault and copyValueFrom change the
// elements without changing the state.
//
//===----------------------------------------------------------------------===//
#include "TestRecord.h"

#include "TestNames.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace pass_options_tests {
namespace {

// Plays short sequences of occurrences, resets and copies against a list option and checks the
// elements, the flag and the print they leave behind. The table rows hold their steps as data, and
// one parameterized body carries them out in order on a single record, so a row's result depends
// on the order of its steps. The remaining tests go beyond that table: a list with no initial
// elements, assignment by the program, the report for malformed text, and option text that reaches
// the lists through the whole record.
struct Step {
  enum Kind { Occurrence, SetDefault, CopyFromGiven, CopyFromFresh } kind;
  const char *text = ""; // of an occurrence
  // Compared directly with what handleOccurrence returns, which is true on failure and false on
  // success.
  bool refused = false;  // the occurrence is expected to fail
};

Step occur(const char *text) { return Step{Step::Occurrence, text, false}; }
Step occurMalformed(const char *text) { return Step{Step::Occurrence, text, true}; }
const Step kSetDefault{Step::SetDefault};
/// Copies from a list that received the elements a and b.
const Step kCopyFromGiven{Step::CopyFromGiven};
const Step kCopyFromFresh{Step::CopyFromFresh};

// The flag and the print are given separately because neither follows from the other: after an
// occurrence and then a copy from a fresh list, hasValue is false while the list still prints
// types={f16}.
struct StateCase {
  const char *name;
  std::vector<Step> steps;
  std::vector<std::string> elements;
  bool hasValue;
  const char *printedAs;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of StateCase.
std::ostream &operator<<(std::ostream &os, const StateCase &c) { return os << c.name; }

class ListOptionStates : public testing::TestWithParam<StateCase> {};

TEST_P(ListOptionStates, StepsGiveTheseElementsFlagAndPrint) {
  const StateCase &c = GetParam();
  // The source for CopyFromGiven: it has had an occurrence, so it holds a and b and its flag is
  // set. The untouched record below is the opposite source, with f16 and a clear flag.
  TestRecord given;
  ASSERT_FALSE(given.types.handleOccurrence(1, "types", "a,b"));
  TestRecord fresh;

  TestRecord record;
  for (const Step &step : c.steps) {
    switch (step.kind) {
    case Step::Occurrence:
      // A non-fatal check, so the steps after a refused occurrence still run and the state it left
      // behind is still compared below.
      EXPECT_EQ(record.types.handleOccurrence(7, "types", step.text), step.refused)
          << "occurrence '" << step.text << "'";
      break;
    case Step::SetDefault:
      record.types.setDefault();
      break;
    case Step::CopyFromGiven:
      // Takes over the elements and the flag but not the state. In the row that copies and then
      // reads "c", the list is still Initial, so a and b are dropped and only c remains.
      record.types.copyValueFrom(given.types);
      break;
    case Step::CopyFromFresh:
      record.types.copyValueFrom(fresh.types);
      break;
    }
  }
  EXPECT_EQ(elementsOf(record.types), c.elements);
  EXPECT_EQ(record.types.hasValueFlag, c.hasValue);
  EXPECT_EQ(printed(record.types), c.printedAs);
  // The list never records positions of its own.
  EXPECT_TRUE(record.types.positions.empty());
  // Every occurrence step passes position 7, so a 0 here shows that the argument was not kept in
  // the list.
  EXPECT_EQ(record.types.getPosition(), 0u);
  // The initial elements stay recorded whatever happens.
  ASSERT_EQ(record.types.getDefault().size(), 1u);
  // Checked after every row, including those that dropped or replaced the elements, because
  // setDefault needs this record to bring f16 back.
  EXPECT_EQ(record.types.getDefault()[0].value, "f16");
  EXPECT_TRUE(record.types.getDefault()[0].valid);
}

// The malformed rows show that a refused occurrence is not undone. "{a" as a first occurrence has
// already dropped f16, so the list ends empty but prints types={}. In "a,'b" the element a is
// stored before the open quote is found, so it stays. "b}" after a good "a" adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Lifecycle, ListOptionStates,
    testing::Values(
        StateCase{"Fresh", {}, {"f16"}, false, ""},
        StateCase{"FirstOccurrenceDropsInitial", {occur("a,b")}, {"a", "b"}, true, "types={a,b}"},
        StateCase{"LaterOccurrenceAppends",
                  {occur("a,b"), occur("c")},
                  {"a", "b", "c"},
                  true,
                  "types={a,b,c}"},
        StateCase{
            "InitialElementGivenAgainPrintsInFull", {occur("f16")}, {"f16"}, true, "types={f16}"},
        StateCase{"EmptyOccurrence", {occur("")}, {}, true, "types={}"},
        // An element that is exactly one group loses its braces, even when empty.
        StateCase{"EmptyGroupElement", {occur("{}")}, {""}, true, "types={{}}"},
        StateCase{"ElementWithASpaceInItsOwnBraces",
                  {occur("{x y},z")},
                  {"x y", "z"},
                  true,
                  "types={{x y},z}"},
        StateCase{"SetDefaultInGivenPrintsInFull",
                  {occur("a"), kSetDefault},
                  {"f16"},
                  true,
                  "types={f16}"},
        StateCase{"SetDefaultThenOccurrenceAppends",
                  {occur("a"), kSetDefault, occur("d")},
                  {"f16", "d"},
                  true,
                  "types={f16,d}"},
        StateCase{"SetDefaultInInitial", {kSetDefault}, {"f16"}, false, ""},
        StateCase{"CopyIntoInitialPrints", {kCopyFromGiven}, {"a", "b"}, true, "types={a,b}"},
        StateCase{"CopyIntoInitialThenOccurrenceDrops",
                  {kCopyFromGiven, occur("c")},
                  {"c"},
                  true,
                  "types={c}"},
        StateCase{"CopyFromFreshClearsFlagButNotState",
                  {occur("a"), kCopyFromFresh},
                  {"f16"},
                  false,
                  "types={f16}"},
        StateCase{"CopyFromFreshIntoInitialPrintsNothing", {kCopyFromFresh}, {"f16"}, false, ""},
        StateCase{"MalformedFirstOccurrence", {occurMalformed("{a")}, {}, true, "types={}"},
        StateCase{"MalformedKeepsElementsBeforeTheFault",
                  {occurMalformed("a,'b")},
                  {"a"},
                  true,
                  "types={a}"},
        StateCase{"MalformedLaterOccurrence",
                  {occur("a"), occurMalformed("b}")},
                  {"a"},
                  true,
                  "types={a}"}),
    vgp_catalogue::CaseName());

TEST(ListOption, AListWithoutInitialElementsPrintsNothingUntilItsFirstOccurrence) {
  TestRecord record;
  // Being empty is the default here, so an empty list alone does not tell whether an occurrence
  // was seen; only the state does.
  EXPECT_TRUE(record.extras.holdsDefaults);
  EXPECT_TRUE(record.extras.empty());
  EXPECT_EQ(printed(record.extras), "");
  record.extras.setDefault();
  EXPECT_EQ(printed(record.extras), "");
  // Empty text adds no element but still moves the list to Given, which is why the print changes
  // from nothing to extras={}.
  EXPECT_FALSE(record.extras.handleOccurrence(1, "extras", ""));
  EXPECT_EQ(printed(record.extras), "extras={}");
  // Only the comma outside the braces separates elements. The group c,d loses its braces when it
  // is stored and gets them back in print, since a bare c,d would read as two elements.
  EXPECT_FALSE(record.extras.handleOccurrence(2, "extras", "a b,{c,d}"));
  EXPECT_EQ(elementsOf(record.extras), (std::vector<std::string>{"a b", "c,d"}));
  EXPECT_EQ(printed(record.extras), "extras={{a b},{c,d}}");
}

TEST(ListOption, ProgramAssignmentKeepsTheState) {
  TestRecord record;
  record.types = {"f16"};
  // Assigning elements equal to the initial ones leaves the print silent, so what counts is the
  // comparison of values and not whether an assignment took place.
  EXPECT_EQ(printed(record.types), "");
  record.types = {"bf16", "f8"};
  EXPECT_EQ(printed(record.types), "types={bf16,f8}");
  EXPECT_FALSE(record.types.hasValueFlag);
  // Still Initial: the next occurrence replaces what the program put there.
  EXPECT_FALSE(record.types.handleOccurrence(1, "types", "x"));
  EXPECT_EQ(elementsOf(record.types), (std::vector<std::string>{"x"}));
}

TEST(ListOption, MalformedOccurrenceIsReportedOnceThroughTheReadingRecord) {
  TestRecord record;
  std::string messages;
  quor::raw_string_ostream errors(messages);
  quor::StringRef text = "a,{b";
  // The list has no stream of its own; its error goes to the one given to the record here, so the
  // occurrence must fall between beginDiagnostics and endDiagnostics. The brace is at offset 2 of
  // "a,{b", and with the two-space indent the caret stands after four spaces.
  record.beginDiagnostics(errors, text);
  EXPECT_TRUE(record.types.handleOccurrence(1, "types", text));
  record.endDiagnostics();
  EXPECT_EQ(messages, "error: unbalanced '{': no matching '}' in the value of option 'types'\n"
                      "  a,{b\n"
                      "    ^\n");
}

TEST(ListOption, OptionTextReachesTheListThroughItsOwner) {
  TestRecord record;
  // The record takes off the outer braces and hands the list "{ a},b", which splits into " a" and
  // "b". The later types=c appends even though another option stands between the two.
  ASSERT_TRUE(quor::succeeded(record.parseFromString("types={{ a},b} extras=x types=c")));
  EXPECT_EQ(elementsOf(record.types), (std::vector<std::string>{" a", "b", "c"}));
  EXPECT_EQ(elementsOf(record.extras), (std::vector<std::string>{"x"}));
  // Options that were not named still print, as long as they are not lists.
  EXPECT_EQ(printed(record), "flag=true level=2 count=2 offset=-3 chip=sm_75 features= "
                             "types={{ a},b,c} extras={x}");
}

} // namespace
} // namespace pass_options_tests

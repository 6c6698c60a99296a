//===- OptionTextTest.cpp - Reading option text into a record -------------===//
//
// The syntax of option text, the errors it can hold (each reported once, with
// the column marked), the splitting of list values and the rule by which a
// string value is written so that it reads back.
//
//===----------------------------------------------------------------------===//
#include "pass_options/ListOption.h"
#include "pass_options/Option.h"
#include "vorn/PassOptions.h"

#include "TestNames.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using quor::StringRef;
using quor::cl::desc;
using quor::cl::init;
using vorn::detail::PassOptions;

quor::cl::list_initializer<std::string> oneInitialType() {
  // The static keeps the string alive after the return: the ArrayRef built from a pointer and a
  // length of one only refers to it, so a plain local would leave the initializer pointing at a
  // dead string.
  static const std::string initial = "f16";
  return quor::cl::list_initializer<std::string>(quor::ArrayRef<std::string>(&initial, 1));
}

/// One option of each kind the records use.
struct SampleOptions : vorn::PassPipelineOptions<SampleOptions> {
  // The names and defaults of these options are repeated as literal text in kFresh, in the
  // expected dumps and in the error messages, so a change here has to be carried through all of
  // them. The spelling matters too: 'levl' and 'Fast' in the error tables must stay close enough
  // to a name here to draw a suggestion, and 'zzzzzz' far enough from each to draw none.
  PassOptions::Option<int> level{*this, "level", desc("An int."), init(2)};
  PassOptions::Option<long> width{*this, "width", desc("A long."), init(64)};
  PassOptions::Option<unsigned> count{*this, "count", desc("An unsigned."), init(7)};
  PassOptions::Option<bool> fast{*this, "fast", desc("A bool."), init(false)};
  PassOptions::Option<std::string> chip{*this, "chip", desc("A string."), init("sm_75")};
  // The one initial element shows that a first given value replaces the default instead of adding
  // to it: "types=x,y" ends as (x)(y) with no (f16). Later values do append, so "types=a
  // types=b,c" ends as (a)(b)(c).
  PassOptions::ListOption<std::string> types{*this, "types", desc("A list."), oneInitialType()};
};

/// Every value exactly as held, with a '*' after the name of each option that
/// option text has given a value: strings in [], list elements each in ().
std::string dump(const SampleOptions &record) {
  std::string text;
  quor::raw_string_ostream os(text);
  // Writes the start of one field and returns the stream by reference, which is why the return
  // type is `auto &`, so the caller can chain the value onto it. The star separates a value that
  // was given from an equal default: "fast=FALSE" dumps as "fast*=false", an untouched record as
  // "fast=false".
  auto name = [&](const PassOptions::OptionBase &option, const char *optionName) -> auto & {
    return os << optionName << (option.hasValue() ? "*" : "") << '=';
  };
  name(record.level, "level") << record.level.value << ' ';
  name(record.width, "width") << record.width.value << ' ';
  name(record.count, "count") << record.count.value << ' ';
  name(record.fast, "fast") << (record.fast.value ? "true" : "false") << ' ';
  // The brackets make an empty string and spaces at either end visible, so "chip={}" dumps as
  // "chip*=[]".
  name(record.chip, "chip") << '[' << record.chip.value << "] ";
  name(record.types, "types");
  // Elements follow each other without a separator, so an empty list leaves nothing after the
  // equals sign: "types={}" dumps as "types*=" at the very end of the text.
  for (const std::string &element : record.types)
    os << '(' << element << ')';
  return text;
}

// The dump of a record that has read nothing. It has to match the defaults in SampleOptions and
// the field order in dump(), and it is also the state an ErrorCase expects when it names no other.
const char *const kFresh = "level=2 width=64 count=7 fast=false chip=[sm_75] types=(f16)";

/// Case names show tabs and line ends escaped.
std::string visible(const char *text) {
  std::string shown;
  // Walks to the terminating NUL and turns a tab or line end into two visible characters, a
  // backslash and a letter; each other byte is copied as it is. The text must not be null.
  for (const char *c = text; *c; ++c)
    shown += *c == '\t' ? "\\t" : *c == '\n' ? "\\n" : std::string(1, *c);
  return shown;
}

struct SyntaxCase {
  const char *name;
  const char *text;
  const char *expected; // dump() afterwards
};

// GoogleTest prints a parameter with this operator when a case fails. It has to stand in the
// namespace of SyntaxCase to be found by argument-dependent lookup; without it the failure would
// show the raw bytes of the struct.
std::ostream &operator<<(std::ostream &os, const SyntaxCase &c) {
  return os << "option text '" << visible(c.text) << "'";
}

class OptionTextSyntax : public testing::TestWithParam<SyntaxCase> {};

// Each case starts from a new record, so the stars in the dump come from this one text. The dump
// covers all six options, which means a case also fails if reading one option disturbs another.
TEST_P(OptionTextSyntax, ReadsEachItemAndWritesNothing) {
  SampleOptions record;
  std::string messages;
  quor::raw_string_ostream errors(messages);
  EXPECT_TRUE(quor::succeeded(record.parseFromString(GetParam().text, errors)));
  EXPECT_EQ(messages, "");
  EXPECT_EQ(dump(record), GetParam().expected);
}

// Two steps of unwrapping meet in the list cases. For "types={{x y}, z}" the outer pair goes
// first, leaving "{x y}, z"; that splits at the comma outside the inner group, the space before z
// is dropped, and the first element loses its own pair, giving (x y)(z). A string value gets only
// the first step, so "chip={{a b}}" keeps "{a b}". GoogleTest needs case names that are unique
// within a table and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Items, OptionTextSyntax,
    testing::Values(
        SyntaxCase{"EmptyText", "", kFresh}, SyntaxCase{"OnlyWhiteSpace", " \t\n ", kFresh},
        SyntaxCase{"OneInteger", "level=3",
                   "level*=3 width=64 count=7 fast=false chip=[sm_75] types=(f16)"},
        SyntaxCase{"WhiteSpaceOfEveryKind", "  level=3\tchip=x\nfast  ",
                   "level*=3 width=64 count=7 fast*=true chip*=[x] types=(f16)"},
        SyntaxCase{"IntegersAtTheirLimits",
                   "level=-0x10 width=-9223372036854775808 count=4294967295",
                   "level*=-16 width*=-9223372036854775808 count*=4294967295 fast=false "
                   "chip=[sm_75] types=(f16)"},
        // A bare bool name means true; a bool takes every listed spelling.
        SyntaxCase{"BareBoolMeansTrue", "fast",
                   "level=2 width=64 count=7 fast*=true chip=[sm_75] types=(f16)"},
        SyntaxCase{"BoolCapitalFalse", "fast=FALSE",
                   "level=2 width=64 count=7 fast*=false chip=[sm_75] types=(f16)"},
        SyntaxCase{"BoolInOneGroup", "fast={1}",
                   "level=2 width=64 count=7 fast*=true chip=[sm_75] types=(f16)"},
        // A value that is exactly one group loses that one pair of braces.
        SyntaxCase{"GroupedValueWithSpace", "chip={a b}",
                   "level=2 width=64 count=7 fast=false chip*=[a b] types=(f16)"},
        SyntaxCase{"GroupInsideAGroup", "chip={{a b}}",
                   "level=2 width=64 count=7 fast=false chip*=[{a b}] types=(f16)"},
        SyntaxCase{"NestedGroupsAndTab", "chip={a {b c}\td}",
                   "level=2 width=64 count=7 fast=false chip*=[a {b c}\td] types=(f16)"},
        SyntaxCase{"EmptyGroup", "chip={}",
                   "level=2 width=64 count=7 fast=false chip*=[] types=(f16)"},
        // Any other value is handed over verbatim, quotes included.
        SyntaxCase{"TwoGroupsVerbatim", "chip={a}{b}",
                   "level=2 width=64 count=7 fast=false chip*=[{a}{b}] types=(f16)"},
        SyntaxCase{"TextThenGroupVerbatim", "chip=x{y z}",
                   "level=2 width=64 count=7 fast=false chip*=[x{y z}] types=(f16)"},
        SyntaxCase{"SingleQuotesKept", "chip='a b'",
                   "level=2 width=64 count=7 fast=false chip*=['a b'] types=(f16)"},
        SyntaxCase{"DoubleQuotesKept", "chip=\"a b\" level=1",
                   "level*=1 width=64 count=7 fast=false chip*=[\"a b\"] types=(f16)"},
        SyntaxCase{"QuotesInsideAWord", "chip=a'b c'd",
                   "level=2 width=64 count=7 fast=false chip*=[a'b c'd] types=(f16)"},
        SyntaxCase{"QuotedClosingBraceInAGroup", "chip={'}'}",
                   "level=2 width=64 count=7 fast=false chip*=['}'] types=(f16)"},
        SyntaxCase{"QuotedOpeningBrace", "chip='{'",
                   "level=2 width=64 count=7 fast=false chip*=['{'] types=(f16)"},
        SyntaxCase{"EqualsSignInValue", "chip=a=b",
                   "level=2 width=64 count=7 fast=false chip*=[a=b] types=(f16)"},
        SyntaxCase{"EmptyValue",
                   "chip=", "level=2 width=64 count=7 fast=false chip*=[] types=(f16)"},
        // Lists split at commas outside groups and quotes, and may repeat.
        SyntaxCase{"ListOfTwo", "types=x,y",
                   "level=2 width=64 count=7 fast=false chip=[sm_75] types*=(x)(y)"},
        SyntaxCase{"GroupedListElementWithSpace", "types={{x y}, z}",
                   "level=2 width=64 count=7 fast=false chip=[sm_75] types*=(x y)(z)"},
        SyntaxCase{"GroupedListElementWithLeadingSpace", "types={{ a},b}",
                   "level=2 width=64 count=7 fast=false chip=[sm_75] types*=( a)(b)"},
        SyntaxCase{"ListCommaInQuotes", "types={a,'b,c'}",
                   "level=2 width=64 count=7 fast=false chip=[sm_75] types*=(a)('b,c')"},
        SyntaxCase{"ListRepeatsAppend", "types=a types=b,c",
                   "level=2 width=64 count=7 fast=false chip=[sm_75] types*=(a)(b)(c)"},
        SyntaxCase{"ListEmptyGroup", "types={}",
                   "level=2 width=64 count=7 fast=false chip=[sm_75] types*="},
        SyntaxCase{"ListEmptyText",
                   "types=", "level=2 width=64 count=7 fast=false chip=[sm_75] types*="}),
    vgp_catalogue::CaseName());

struct ErrorCase {
  const char *name;
  const char *text;
  const char *message;
  // Zero-based byte offset into `text` at which the caret is expected. In "level=5 Fast" the first
  // item takes offsets 0 to 6 and the space 7, so the unknown name is at 8.
  size_t column;
  /// dump() afterwards; the fresh record unless a value was refused after
  /// others had been taken.
  const char *after = kFresh;
};

std::ostream &operator<<(std::ostream &os, const ErrorCase &c) {
  return os << "option text '" << visible(c.text) << "'";
}

/// The echo line shows control bytes as spaces.
std::string echoed(std::string text) {
  // Swaps one byte for one space, so offsets stay the same and the caret still lines up. In
  // "level=1\nlevl=2" the faulty name is at 8 both before and after the change. The parameter is a
  // copy, so the case's own text is untouched.
  for (char &c : text)
    if (c == '\n' || c == '\t')
      c = ' ';
  return text;
}

class OptionTextErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(OptionTextErrors, ReportsOnceWithTheColumnMarked) {
  const ErrorCase &c = GetParam();
  SampleOptions record;
  std::string messages;
  quor::raw_string_ostream errors(messages);
  EXPECT_TRUE(quor::failed(record.parseFromString(c.text, errors)));
  // Compares the complete output, so a second message or a missing line fails the case. The echoed
  // text and the caret line share an indent of two spaces: for "fast width" with column 5 the
  // caret comes after seven spaces, right under the w.
  EXPECT_EQ(messages, std::string("error: ") + c.message + "\n  " + echoed(c.text) + "\n  " +
                          std::string(c.column, ' ') + "^\n");
  // With the default `after` this shows that a rejected text changed nothing, not even through
  // valid items that stand before the fault.
  EXPECT_EQ(dump(record), c.after);
}

// These faults are found before a value is stored: "level=5 Fast" leaves level at 2. No case
// expects a missing value for 'fast', because a bare bool name means true; "fast width" therefore
// complains about width alone. For the list the message shows the form of one element, <string>.
INSTANTIATE_TEST_SUITE_P(
    Names, OptionTextErrors,
    testing::Values(
        ErrorCase{"NearMissOfAName", "levl=3", "unknown option 'levl'; did you mean 'level'?", 0},
        ErrorCase{"NearMissInCase", "level=5 Fast", "unknown option 'Fast'; did you mean 'fast'?",
                  8},
        ErrorCase{"FarFromEveryName", "fast=1 zzzzzz=3", "unknown option 'zzzzzz'", 7},
        ErrorCase{"NearMissAfterANewline", "level=1\nlevl=2",
                  "unknown option 'levl'; did you mean 'level'?", 8},
        ErrorCase{"NameMissingBeforeEquals", "level=1 =3", "expected an option name before '='", 8},
        ErrorCase{"OnlyAnEqualsSign", "=", "expected an option name before '='", 0},
        ErrorCase{"IntWithoutValue", "level",
                  "missing value for option 'level' (write level=<int32>)", 0},
        ErrorCase{"LongWithoutValue", "fast width",
                  "missing value for option 'width' (write width=<int64>)", 5},
        ErrorCase{"StringWithoutValue", "chip",
                  "missing value for option 'chip' (write chip=<string>)", 0},
        ErrorCase{"ListWithoutValue", "types",
                  "missing value for option 'types' (write types=<string>)", 0}),
    vgp_catalogue::CaseName());

// For an unclosed group the mark is on the opening brace that stays unmatched. In "level=3
// chip={{a} b" the inner pair closes, so the outer brace at 13 is marked; in "chip={a}{b" the
// first group is complete and the mark is on the second brace at 8. A brace inside quotes does not
// count, so in chip={"} the open quote at 6 is the fault and not the group.
INSTANTIATE_TEST_SUITE_P(
    Syntax, OptionTextErrors,
    testing::Values(ErrorCase{"UnclosedGroup", "chip={a b",
                              "unbalanced '{': no matching '}' in the value of option 'chip'", 5},
                    ErrorCase{"UnclosedInnerGroup", "level=3 chip={{a} b",
                              "unbalanced '{': no matching '}' in the value of option 'chip'", 13},
                    ErrorCase{"UnclosedSecondGroup", "chip={a}{b",
                              "unbalanced '{': no matching '}' in the value of option 'chip'", 8},
                    ErrorCase{"StrayClosingBrace", "chip=a}",
                              "unbalanced '}': no matching '{' in the value of option 'chip'", 6},
                    ErrorCase{"StrayClosingBraceInList", "types={a},b}",
                              "unbalanced '}': no matching '{' in the value of option 'types'", 11},
                    ErrorCase{"UnterminatedSingleQuote", "chip='abc",
                              "unterminated quote in the value of option 'chip'", 5},
                    ErrorCase{"UnterminatedQuoteInAGroup", "chip={\"}",
                              "unterminated quote in the value of option 'chip'", 6},
                    // Names and syntax are checked for the whole text before any value.
                    ErrorCase{"UnknownNameBeforeAnyValue", "level=3 bogus=1",
                              "unknown option 'bogus'", 8},
                    ErrorCase{"UnterminatedQuoteBeforeAnyValue", "level=3 chip='x",
                              "unterminated quote in the value of option 'chip'", 13}),
    vgp_catalogue::CaseName());

// The mark is on the value itself, after any brace that was removed: 6 for "level=abc" but 7 for
// "level={abc}". An empty value is marked where it would start, which for "fast=" is the end of
// the text at 5. A scalar given twice is marked at its second name instead. Values are stored from
// left to right and not rolled back, so "chip=a level=9 count=x" keeps chip and level, while the
// refused count stays at 7 without a star.
INSTANTIATE_TEST_SUITE_P(
    Values, OptionTextErrors,
    testing::Values(
        ErrorCase{"IntegerGivenAWord", "level=abc",
                  "invalid value 'abc' for option 'level': expected an integer", 6},
        ErrorCase{"IntegerGivenAWordInAGroup", "level={abc}",
                  "invalid value 'abc' for option 'level': expected an integer", 7},
        ErrorCase{"IntOnePastItsLargest", "level=2147483648",
                  "invalid value '2147483648' for option 'level': out of range for int "
                  "(-2147483648 to 2147483647)",
                  6},
        ErrorCase{"LongOnePastItsLargest", "width=9223372036854775808",
                  "invalid value '9223372036854775808' for option 'width': out of range for long "
                  "(-9223372036854775808 to 9223372036854775807)",
                  6},
        ErrorCase{"UnsignedGivenASign", "count=-1",
                  "invalid value '-1' for option 'count': expected an unsigned integer (no sign)",
                  6},
        ErrorCase{"BoolGivenAWord", "fast=yes",
                  "invalid value 'yes' for option 'fast': expected a boolean (true, false, 1 or 0)",
                  5},
        ErrorCase{"BoolGivenNothing", "fast=",
                  "invalid value '' for option 'fast': expected a boolean (true, false, 1 "
                  "or 0)",
                  5},
        ErrorCase{"ScalarGivenTwice", "level=1 level=2", "option 'level' may be given only once", 8,
                  "level*=1 width=64 count=7 fast=false chip=[sm_75] types=(f16)"},
        ErrorCase{"BadValueAfterGoodOnes", "chip=a level=9 count=x",
                  "invalid value 'x' for option 'count': expected an unsigned integer (no sign)",
                  21, "level*=9 width=64 count=7 fast=false chip*=[a] types=(f16)"}),
    vgp_catalogue::CaseName());

// The rule that a scalar is given once holds within one text, not over the life of the record. The
// second reading replaces level 3 with 4, but the list carries on from the first reading and ends
// as (a)(b).
TEST(OptionText, ARecordReadsSeveralTextsEachNamingAScalarOnce) {
  SampleOptions record;
  std::string messages;
  quor::raw_string_ostream errors(messages);
  EXPECT_TRUE(quor::succeeded(record.parseFromString("level=3 types=a", errors)));
  EXPECT_TRUE(quor::succeeded(record.parseFromString("level=4 types=b", errors)));
  EXPECT_EQ(messages, "");
  EXPECT_EQ(dump(record), "level*=4 width=64 count=7 fast=false chip=[sm_75] types*=(a)(b)");
}

TEST(OptionText, ErrorsGoOnlyToTheStreamOfTheReadingThatFoundThem) {
  SampleOptions record;
  std::string first;
  quor::raw_string_ostream firstStream(first);
  EXPECT_TRUE(quor::failed(record.parseFromString("level=x", firstStream)));
  // Outside a reading an option that refuses a value writes nowhere.
  EXPECT_TRUE(record.level.handleOccurrence(1, "level", "y"));
  std::string second;
  quor::raw_string_ostream secondStream(second);
  EXPECT_TRUE(quor::failed(record.parseFromString("level=z", secondStream)));
  // Both strings are compared only after all three attempts. The first stream is still alive at
  // that point, so anything the direct call or the second reading had sent to it would show up
  // here as extra text.
  EXPECT_EQ(first, "error: invalid value 'x' for option 'level': expected an integer\n"
                   "  level=x\n"
                   "        ^\n");
  EXPECT_EQ(second, "error: invalid value 'z' for option 'level': expected an integer\n"
                    "  level=z\n"
                    "        ^\n");
}

// A list counts as silent when no text has given it a value, even if it holds a default: the fresh
// record holds f16 and still prints no types. Scalars are printed whether given or not.
TEST(OptionText, RecordPrintsEveryOptionOneSpaceApartSkippingSilentLists) {
  SampleOptions record;
  std::string printed;
  quor::raw_string_ostream os(printed);
  record.print(os);
  EXPECT_EQ(printed, "level=2 width=64 count=7 fast=false chip=sm_75");

  // The items are deliberately out of order here: the print follows the order of declaration in
  // SampleOptions, not the order of the text. The bare name comes back as fast=true.
  ASSERT_TRUE(quor::succeeded(record.parseFromString("chip={a b} types={x y},z fast")));
  // The stream appends to this same string, so without the clear the second print would follow the
  // first.
  printed.clear();
  record.print(os);
  // The list gets a pair of braces around the whole value, and the element with a space gets its
  // own pair inside, which is the form that splits back into "x y" and "z".
  EXPECT_EQ(printed, "level=2 width=64 count=7 fast=true chip={a b} types={{x y},z}");
}

//===----------------------------------------------------------------------===//
// List values
//===----------------------------------------------------------------------===//

struct ListCase {
  const char *name;
  const char *text;
  std::vector<std::string> elements;
};

std::ostream &operator<<(std::ostream &os, const ListCase &c) {
  return os << "list text '" << visible(c.text) << "'";
}

/// Splits `text` as the value of the record's list option, collecting the
/// elements and any message.
quor::LogicalResult splitList(SampleOptions &record, StringRef text,
                              std::vector<std::string> &elements, std::string &messages,
                              size_t failAtElement = SIZE_MAX) {
  quor::raw_string_ostream errors(messages);
  // Sets where messages go and which text they echo. Only the list text is passed, so columns are
  // counted from its start and not from a preceding "types=".
  record.beginDiagnostics(errors, text);
  quor::LogicalResult result = vorn::detail::pass_options::parseCommaSeparatedList(
      record.types, "types", text, [&](StringRef element) {
        // Compares against the number of elements already taken, so a limit of 1 accepts the first
        // element and refuses the second. The default SIZE_MAX is a count the vector cannot reach,
        // so by default each element is accepted.
        if (elements.size() == failAtElement)
          return quor::failure();
        // A StringRef is only a view of the text, so str() makes the copy that the caller keeps.
        elements.push_back(element.str());
        return quor::success();
      });
  // Has to run on success and failure alike, and before the return: `errors` is a local stream,
  // and the record outlives it in the callers.
  record.endDiagnostics();
  return result;
}

class ListSplitting : public testing::TestWithParam<ListCase> {};

TEST_P(ListSplitting, GivesEachElementInOrder) {
  SampleOptions record;
  std::vector<std::string> elements;
  std::string messages;
  EXPECT_TRUE(quor::succeeded(splitList(record, GetParam().text, elements, messages)));
  EXPECT_EQ(elements, GetParam().elements);
  EXPECT_EQ(messages, "");
}

// The texts are list values whose outer braces, if there were any, are already gone. White space
// is dropped around an element but kept inside a group, so " a ,\tb " gives a and b while "{ a},b"
// gives " a" and b. Blank text gives no elements at all, whereas nothing between two commas gives
// an empty one: "a,,b" has three.
INSTANTIATE_TEST_SUITE_P(
    Elements, ListSplitting,
    testing::Values(ListCase{"EmptyText", "", {}}, ListCase{"OnlyWhiteSpace", " \t ", {}},
                    ListCase{"OneElement", "a", {"a"}}, ListCase{"TwoElements", "a,b", {"a", "b"}},
                    ListCase{"WhiteSpaceAroundElements", " a ,\tb ", {"a", "b"}},
                    ListCase{"GroupedElementWithSpace", "{x y}, z", {"x y", "z"}},
                    ListCase{"GroupedElementWithLeadingSpace", "{ a},b", {" a", "b"}},
                    ListCase{"GroupedElementWithComma", "{a,b},c", {"a,b", "c"}},
                    ListCase{"GroupLosesOnePair", "{{a}}", {"{a}"}},
                    ListCase{"TwoGroupsVerbatim", "{a}{b}", {"{a}{b}"}},
                    ListCase{"CommaInSingleQuotes", "'a,b',c", {"'a,b'", "c"}},
                    ListCase{"CommaInDoubleQuotes", "\"x, y\"", {"\"x, y\""}},
                    ListCase{"EmptyElementBetweenCommas", "a,,b", {"a", "", "b"}},
                    ListCase{"CommaInsideAGroupInAWord", "x{a,b}y", {"x{a,b}y"}},
                    ListCase{"SpaceInsideAnElement", "a b", {"a b"}}),
    vgp_catalogue::CaseName());

struct MalformedListCase {
  const char *name;
  const char *text;
  // Only the start of the message; the test adds " in the value of option 'types'" to it, since
  // splitList passes that name.
  const char *message;
  size_t column;
  // The elements handed to the callback before the fault was met. The element that contains the
  // fault is not among them.
  std::vector<std::string> deliveredFirst;
};

std::ostream &operator<<(std::ostream &os, const MalformedListCase &c) {
  return os << "list text '" << visible(c.text) << "'";
}

class MalformedList : public testing::TestWithParam<MalformedListCase> {};

TEST_P(MalformedList, FailsWithOneMessageAfterTheElementsBeforeTheFault) {
  const MalformedListCase &c = GetParam();
  SampleOptions record;
  std::vector<std::string> elements;
  std::string messages;
  EXPECT_TRUE(quor::failed(splitList(record, c.text, elements, messages)));
  EXPECT_EQ(elements, c.deliveredFirst);
  // Unlike the option text errors, the echoed line is compared with the text exactly as written,
  // without echoed(). A case with a tab or a line end would need that conversion first.
  EXPECT_EQ(messages, std::string("error: ") + c.message + " in the value of option 'types'\n  " +
                          c.text + "\n  " + std::string(c.column, ' ') + "^\n");
}

// Elements are delivered while the text is being split, not after the whole of it has been
// checked. In "a,b,'c" both a and b arrive before the open quote at 4 is reported; in "a}" the
// stray brace at 1 belongs to the first element, so nothing arrives.
INSTANTIATE_TEST_SUITE_P(
    Faults, MalformedList,
    testing::Values(
        MalformedListCase{"UnclosedGroupFirst", "{a,b", "unbalanced '{': no matching '}'", 0, {}},
        MalformedListCase{
            "UnclosedGroupSecond", "a,{b", "unbalanced '{': no matching '}'", 2, {"a"}},
        MalformedListCase{"StrayClosingBrace", "a}", "unbalanced '}': no matching '{'", 1, {}},
        MalformedListCase{"UnterminatedQuoteThird", "a,b,'c", "unterminated quote", 4, {"a", "b"}}),
    vgp_catalogue::CaseName());

// With the limit at 1, a is taken and b is refused, and that refusal makes the whole split fail.
// This plain TEST does not use the ListSplitting fixture; the parameterized cases run under the
// prefix Elements.
TEST(ListSplitting, StopsAtTheFirstElementThatFails) {
  SampleOptions record;
  std::vector<std::string> elements;
  std::string messages;
  EXPECT_TRUE(quor::failed(splitList(record, "a,b,c", elements, messages, 1)));
  EXPECT_EQ(elements, (std::vector<std::string>{"a"}));
  // The element's own failure is the element parser's to report.
  EXPECT_EQ(messages, "");
}

//===----------------------------------------------------------------------===//
// String values as written
//===----------------------------------------------------------------------===//

TEST(StringValuePrinting, BracesAValueThatWouldNotReadBackAsItIs) {
  struct Case {
    const char *value;
    const char *written;
  };
  // Two things call for braces. One is white space outside groups and quotes: "{a} b" is wrapped,
  // while "x{y z}" and "'a b'" are not. The other is a value that is exactly one group, since
  // reading removes one pair: "{sm_90}" is written as "{{sm_90}}" and comes back whole. "{a}{b}"
  // is two groups and is read verbatim, so it needs nothing. A comma alone adds no braces, and an
  // empty value is written as nothing, matching "chip=" in the syntax table.
  const Case table[] = {
      {"a b", "{a b}"},
      {" a", "{ a}"},
      {"a ", "{a }"},
      {"'a b'", "'a b'"},
      {"\"a b\"", "\"a b\""},
      {"x{y z}", "x{y z}"},
      {"a b{c", "{a b{c}"},
      {"a'b c", "a'b c"},
      {"a b'c", "{a b'c}"},
      {"{a b}", "{{a b}}"}, // exactly one group keeps its braces through a reading
      {"{sm_90}", "{{sm_90}}"},
      {"{}", "{{}}"},
      {"{a}{b}", "{a}{b}"},
      {"{a} b", "{{a} b}"},
      {"'a'b c", "{'a'b c}"}, // the space is outside the quote
      {"a\tb", "{a\tb}"},
      {"a\nb", "{a\nb}"},
      {"a\rb", "{a\rb}"},
      {"a\vb", "{a\vb}"},
      {"a\fb", "{a\fb}"},
      {"'a\tb'", "'a\tb'"},
      {"x{\t}", "x{\t}"},
      {"abc", "abc"},
      {"a{b'c\"", "a{b'c\""},
      {"", ""},
      {"a,b", "a,b"},
  };
  for (const Case &c : table) {
    // All rows share the one expectation below, so the trace is what tells which value failed.
    SCOPED_TRACE(std::string("value '") + c.value + "'");
    std::string written;
    quor::raw_string_ostream os(written);
    vorn::detail::printStringValue(os, c.value);
    EXPECT_EQ(written, c.written);
  }
}

} // namespace

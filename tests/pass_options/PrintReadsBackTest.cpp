//===- PrintReadsBackTest.cpp - Text, record, print, record again ---------===//
//
// For option texts whose values hold separators, groups, commas and quotes
// in awkward places: what the record reads prints as text that reads back
// into the same values, and printing that second record gives the same text.
// Prints that always read back keep their exact bytes.
//
//===----------------------------------------------------------------------===//
#include "TestRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pass_options_tests {
namespace {

// Starts from option text, unlike a test that sets values by hand, and follows it through two
// records. The first suite parses, prints and parses again, then compares the values and the
// second print, without fixing what the print looks like. The second suite fixes it: each row
// spells out the exact print, so a change in bracing that still reads back would fail there.
struct ReadBackCase {
  const char *name;
  std::string text;
};

class PrintReadsBack : public testing::TestWithParam<ReadBackCase> {};

TEST_P(PrintReadsBack, IntoTheSameValuesAndTheSamePrint) {
  TestRecord original;
  std::string messages;
  quor::raw_string_ostream errors(messages);
  ASSERT_TRUE(quor::succeeded(original.parseFromString(GetParam().text, errors))) << messages;
  // This need not equal the input, as spelling may be normalized: types={{x y}, z} prints as
  // types={{x y},z}. From here on this print, not the input, is the reference.
  const std::string text = printed(original);

  TestRecord reread;
  ASSERT_TRUE(quor::succeeded(reread.parseFromString(text, errors))) << text << "\n" << messages;
  // Values are compared before prints, because a reader and a printer with matching mistakes could
  // repeat the same text for different values.
  EXPECT_EQ(reread.chip.value, original.chip.value) << text;
  EXPECT_EQ(reread.features.value, original.features.value) << text;
  EXPECT_EQ(elementsOf(reread.types), elementsOf(original.types)) << text;
  EXPECT_EQ(elementsOf(reread.extras), elementsOf(original.extras)) << text;
  EXPECT_EQ(printed(reread), text);
}

// Reading removes one layer of braces around a value, so chip={{sm_90}} holds {sm_90}; printed
// without an added layer it would read back as sm_90. The same rule keeps types={{}}, one empty
// element, apart from types={}, which has none. In types={a,b},c the braces do not span the whole
// value, so they stay with the first element, and the list holds "a,b" and "c".
INSTANTIATE_TEST_SUITE_P(
    TrickyValues, PrintReadsBack,
    testing::Values(ReadBackCase{"ValueThatIsOneGroup", "chip={{sm_90}}"},
                    ReadBackCase{"ValueThatIsOneEmptyGroup", "chip={{}}"},
                    ReadBackCase{"ValueThatIsOneGroupHoldingSpace", "chip={{a b}}"},
                    ReadBackCase{"ValueThatIsNestedGroups", "chip={{{{x}}}}"},
                    ReadBackCase{"TwoGroupsSideBySide", "chip={a}{b}"},
                    ReadBackCase{"ValueWithATab", "chip={a\tb}"},
                    ReadBackCase{"ValueWithANewline", "chip={a\nb}"},
                    ReadBackCase{"ValueWithACarriageReturn", "chip={a\rb}"},
                    ReadBackCase{"ValueWithAVerticalTab", "chip={a\vb}"},
                    ReadBackCase{"ValueWithAFormFeed", "chip={a\fb}"},
                    ReadBackCase{"SpaceAfterAQuote", "chip={'a'b c}"},
                    ReadBackCase{"SpaceAfterAGroup", "chip={x{y}z w}"},
                    ReadBackCase{"EmptyValue", "chip= features="},
                    ReadBackCase{"ElementThatIsOneGroup", "types={{x}},y"},
                    ReadBackCase{"ElementHoldingAComma", "types={a,b},c"},
                    ReadBackCase{"ElementHoldingACommaAndAGroup", "types={a,{b}},c"},
                    ReadBackCase{"ElementWithOuterSpace", "types={{ a }}"},
                    ReadBackCase{"ElementWithOuterTab", "types={{\ta}},{b\n}"},
                    ReadBackCase{"ElementWithInnerTab", "types={a\tb}"},
                    ReadBackCase{"OneEmptyElement", "types={{}}"},
                    ReadBackCase{"TwoEmptyElements", "types={,}"},
                    ReadBackCase{"EmptyElementFirst", "extras={,a}"},
                    ReadBackCase{"ListRepeated", "extras={a,b} extras={{c,d}}"},
                    ReadBackCase{"QuotedCommaElement", "types='a,b',\"c d\""}),
    [](const testing::TestParamInfo<ReadBackCase> &info) { return info.param.name; });

// Holds both the input and the expected print, since the two differ even in simple rows: types=a,b
// prints with braces, and options that were not named appear too.
struct StablePrintCase {
  const char *name;
  std::string text;
  std::string print;
};

class PrintThatReadsBack : public testing::TestWithParam<StablePrintCase> {};

// These texts printed this way before values that are one group or hold
// other separators were braced; the rule must not have touched them.
TEST_P(PrintThatReadsBack, KeepsItsBytes) {
  TestRecord record;
  ASSERT_TRUE(quor::succeeded(record.parseFromString(GetParam().text)));
  // Compares the print of the whole record, so a row also fails if an option it does not name
  // starts to print differently.
  EXPECT_EQ(printed(record), GetParam().print);
}

// The four options that no row sets. chip is left out because some rows change it, and the
// trailing space separates it from what each row appends.
const std::string kFixedOptions = "flag=true level=2 count=2 offset=-3 ";

// Quotes stay in the value, so chip='a b' already protects its space and gets no braces. An empty
// types= is an occurrence without elements and prints types={}, whereas types={a,} has a second,
// empty element, and its comma must stay in the print.
INSTANTIATE_TEST_SUITE_P(
    Unchanged, PrintThatReadsBack,
    testing::Values(
        StablePrintCase{"PlainValue", "chip=sm_90", kFixedOptions + "chip=sm_90 features="},
        StablePrintCase{"SpaceInBraces", "chip={a b}", kFixedOptions + "chip={a b} features="},
        StablePrintCase{"QuotedSpace", "chip='a b'", kFixedOptions + "chip='a b' features="},
        StablePrintCase{"GroupInsideValue", "chip=x{y z}", kFixedOptions + "chip=x{y z} features="},
        StablePrintCase{"CommaInScalar", "chip=a,b", kFixedOptions + "chip=a,b features="},
        StablePrintCase{"Elements", "types=a,b",
                        kFixedOptions + "chip=sm_75 features= types={a,b}"},
        StablePrintCase{"ElementWithSpace", "types={{x y}, z}",
                        kFixedOptions + "chip=sm_75 features= types={{x y},z}"},
        StablePrintCase{"ElementWithLeadingSpace", "types={{ a},b}",
                        kFixedOptions + "chip=sm_75 features= types={{ a},b}"},
        StablePrintCase{"NoElements", "types=", kFixedOptions + "chip=sm_75 features= types={}"},
        StablePrintCase{"EmptyElementAmongOthers", "types={a,}",
                        kFixedOptions + "chip=sm_75 features= types={a,}"}),
    [](const testing::TestParamInfo<StablePrintCase> &info) { return info.param.name; });

} // namespace
} // namespace pass_options_tests

//===- HostileOptionTextTest.cpp - Option text no one should write --------===//
//
// Huge texts, deep nesting, long lists, NUL bytes, invalid UTF-8, integers
// just out of range and every kind of error, read into each record directly
// and through the registry. Every text is either accepted with the right
// values (and built alike both ways) or refused with one readable report,
// leaving no pipeline and nothing behind for the next run.
//
//===----------------------------------------------------------------------===//
#include "HostileText.h"

#include "TestNames.h"

#include "quor/LogicalResult.h"
#include "quor/Twine.h"
#include "quor/raw_ostream.h"
#include "vorn/PassLibrary.h"
#include "vorn/PipelineRegistry.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace hostile_tests {
namespace {

// 1048576 bytes. Cases that repeat a longer piece divide by its length and so end up slightly
// below this size.
constexpr size_t kMebibyte = 1 << 20;
// Serves both as a nesting depth, where code recursing once per brace would use that many stack
// frames, and as a number of list elements.
constexpr size_t kHundredThousand = 100000;

// Names one option and the complete text it must print after the read, which checks the stored
// value without needing to know the member's type.
struct Expectation {
  std::string option;
  /// What the option prints, `name=value`.
  std::string printed;
};

// A text together with the options worth checking after it is read. Options not listed here are
// still covered by the comparison of the two pipelines, as far as they affect the passes.
struct HostileInput {
  std::string text;
  std::vector<Expectation> expected;
};

// A row of the table of texts that must be read without error. The input comes from a function, so
// the large strings are built when a test runs and not while the table is initialised.
struct AcceptedCase {
  const char *name;
  Target target;
  HostileInput (*make)();
  /// Whether the record's print reads back as itself; a value that is
  /// exactly one group, for one, prints without the braces it lost.
  bool readsBack;
};

// Prints the name in place of the parameter's raw bytes in GoogleTest's output.
std::ostream &operator<<(std::ostream &os, const AcceptedCase &c) { return os << c.name; }

// Makes a list of distinct elements, so that a lost or swapped one shows: elements(3) gives
// "t0,t1,t2". A count of zero gives the empty text.
std::string elements(size_t count) {
  std::string list;
  for (size_t i = 0; i < count; ++i)
    list += (i ? ",t" : "t") + std::to_string(i);
  return list;
}

const AcceptedCase kAccepted[] = {
    {"OneMebibyteValue", kNVVM,
     [] {
       // The value has no spaces, so it needs no braces in the text and gets none in the print.
       std::string value(kMebibyte, 'a');
       return HostileInput{"ptxas-cmd-options=" + value,
                           {{"ptxas-cmd-options", "ptxas-cmd-options=" + value}}};
     },
     true},
    {"OneMebibyteGroupedValueWithSpaces", kNVVM,
     [] {
       // 349525 repetitions of three bytes, 1048575 in all. The braces keep the spaces inside the
       // value, where they would otherwise separate options, and the print has to put them back.
       std::string value = repeated("-v ", kMebibyte / 3);
       return HostileInput{"ptxas-cmd-options={" + value + "}",
                           {{"ptxas-cmd-options", "ptxas-cmd-options={" + value + "}"}}};
     },
     true},
    {"OneMebibyteOfWhiteSpaceSetsNothing", kROCDL,
     [] {
       // Runs through six white space characters, 174762 times. With no option in the text the
       // record must print its initial values.
       return HostileInput{repeated(" \t\n\r\v\f", kMebibyte / 6),
                           {{"chip", "chip="}, {"wave64", "wave64=true"}, {"abi", "abi=600"}}};
     },
     true},
    {"OneMebibyteOfListOccurrencesAppend", kXeVM,
     [] {
       // An item is 26 bytes long, so it is repeated 1048576 / 26 = 40329 times. The first
       // occurrence replaces the initial f16 and the later ones append, hence one x followed by
       // count - 1 times ",x".
       const std::string item = "math-extend-extra-types=x ";
       const size_t count = kMebibyte / item.size();
       return HostileInput{repeated(item, count),
                           {{"math-extend-extra-types",
                             "math-extend-extra-types={x" + repeated(",x", count - 1) + "}"}}};
     },
     true},
    {"HundredThousandListElements", kXeVM,
     [] {
       std::string list = elements(kHundredThousand);
       return HostileInput{
           "unsupported-source-types=" + list,
           {{"unsupported-source-types", "unsupported-source-types={" + list + "}"}}};
     },
     true},
    {"HundredThousandEmptyListElements", kXeVM,
     [] {
       // N empty elements have N - 1 commas between them, so 99999 commas stand for 100000
       // elements. They must be kept and not dropped as blank.
       std::string commas(kHundredThousand - 1, ',');
       return HostileInput{
           "unsupported-source-types=" + commas,
           {{"unsupported-source-types", "unsupported-source-types={" + commas + "}"}}};
     },
     true},
    {"HundredThousandNestedBracesLoseOnePair", kNVVM,
     [] {
       return HostileInput{"cubin-chip=" + nested(kHundredThousand, "sm_90"),
                           {{"cubin-chip", "cubin-chip=" + nested(kHundredThousand, "sm_90")}}};
     },
     false},
    {"HundredThousandNestedBracesAroundSpaces", kNVVM,
     [] {
       return HostileInput{
           "ptxas-cmd-options=" + nested(kHundredThousand, "-v -O3") + " opt-level=1",
           {{"ptxas-cmd-options", "ptxas-cmd-options=" + nested(kHundredThousand, "-v -O3")},
            {"opt-level", "opt-level=1"}}};
     },
     false},
    {"HundredThousandNestedBracesInAListElement", kXeVM,
     [] {
       // The value loses one pair, the element another; the print puts both
       // back, so that it reads back.
       return HostileInput{"unsupported-source-types=" + nested(kHundredThousand, "bf16"),
                           {{"unsupported-source-types",
                             "unsupported-source-types=" + nested(kHundredThousand, "bf16")}}};
     },
     false},
    {"NulBytesInValues", kNVVM,
     [] {
       // A std::string made from a plain literal would end at the first NUL, so the texts go
       // through bytes. The second value is a single NUL byte, which differs from an empty value.
       return HostileInput{bytes("cubin-chip=sm\0_90 cubin-features=\0"),
                           {{"cubin-chip", bytes("cubin-chip=sm\0_90")},
                            {"cubin-features", bytes("cubin-features=\0")}}};
     },
     true},
    {"NulBytesInListElements", kXeVM,
     [] {
       // Two elements, the first a lone NUL and the second with a NUL between a and b. The comma
       // still separates them.
       return HostileInput{
           bytes("math-extend-extra-types=\0,a\0b"),
           {{"math-extend-extra-types", bytes("math-extend-extra-types={\0,a\0b}")}}};
     },
     true},
    {"InvalidUtf8ValuesVerbatim", kROCDL,
     [] {
       // Three kinds of invalid UTF-8: bytes that cannot occur at all, a lead byte without its
       // continuation, and an encoded surrogate. The space after \xa1 also ends the hex escape,
       // which would otherwise take in the letters of "abi".
       return HostileInput{"chip=\xff\xfe features=\xc3\x28\xa0\xa1 abi=\xed\xa0\x80",
                           {{"chip", "chip=\xff\xfe"},
                            {"features", "features=\xc3\x28\xa0\xa1"},
                            {"abi", "abi=\xed\xa0\x80"}}};
     },
     true},
    {"SignedIntegersAtTheirSmallest", kNVVM,
     [] {
       // The limits are -2^31 for the int option and -2^63 for the long one. Their magnitudes are
       // one more than the largest positive values, so parsing the digits first and negating later
       // needs care.
       return HostileInput{"opt-level=-2147483648 index-bitwidth=-9223372036854775808",
                           {{"opt-level", "opt-level=-2147483648"},
                            {"index-bitwidth", "index-bitwidth=-9223372036854775808"}}};
     },
     true},
    {"SignedIntegersAtTheirLargestInHex", kROCDL,
     [] {
       // 2^31 - 1 and 2^63 - 1, with hex digits in both cases. The print is decimal whatever base
       // the text used.
       return HostileInput{"opt-level=0x7fffffff index-bitwidth=0x7FFFFFFFFFFFFFFF",
                           {{"opt-level", "opt-level=2147483647"},
                            {"index-bitwidth", "index-bitwidth=9223372036854775807"}}};
     },
     true},
    {"UnsignedAtItsLargest", kXeVM,
     [] {
       // 2^32 - 1. This target's opt-level is unsigned, while the other two targets read the
       // option of the same name as an int.
       return HostileInput{"opt-level=4294967295", {{"opt-level", "opt-level=4294967295"}}};
     },
     true},
};

// WithParamInterface adds the parameter to a fixture that already has a base class, where
// TestWithParam would bring in a second one.
class AcceptedHostileText : public RegisteredPipelines,
                            public testing::WithParamInterface<AcceptedCase> {};

TEST_P(AcceptedHostileText, GivesTheRightValuesAndTheSamePipelineThroughTheRegistry) {
  const AcceptedCase &c = GetParam();
  // Named so that the text and the expectations live until the end of the test; the loop below
  // refers to them.
  const HostileInput input = c.make();
  const ExactText text(input.text);

  std::unique_ptr<AnyRecord> record = c.target->makeRecord();
  std::string errors;
  quor::raw_string_ostream errorStream(errors);
  // On failure the report is cut to 400 characters, since it might quote a very long input.
  ASSERT_TRUE(quor::succeeded(record->options().parseFromString(text.ref(), errorStream)))
      << errors.substr(0, 400);
  // Success must also be silent: nothing may be written to the error stream for a text that is
  // accepted.
  EXPECT_EQ(errors, "");
  for (const Expectation &e : input.expected)
    EXPECT_TRUE(sameText(printedOption(record->options(), e.option), e.printed)) << e.option;

  // The same text is turned into a pipeline twice, once from the record just read and once by the
  // registry, which reads it again on its own. The two results are compared as printed text below.
  vorn::OpPassManager direct("builtin.module");
  record->build(direct);
  vorn::OpPassManager viaRegistry("builtin.module");
  auto info = vorn::PassPipelineInfo::lookup(c.target->name);
  ASSERT_TRUE(info);
  bool built = false;
  // addToPipeline is given no error stream, so its reports are looked for on stderr. built starts
  // as false, so the check below fails unless the call succeeds.
  std::string stderrText = capturedStderr([&] {
    built = quor::succeeded(info->addToPipeline(
        viaRegistry, text.ref(), [](const quor::Twine &) { return quor::failure(); }));
  });
  EXPECT_TRUE(built);
  EXPECT_EQ(stderrText, "");
  EXPECT_TRUE(sameText(printed(viaRegistry), printed(direct)));

  // Round trip: the print is read into a fresh record, which must print the same again. Rows that
  // set readsBack to false skip this.
  if (c.readsBack) {
    const std::string print = printed(record->options());
    std::unique_ptr<AnyRecord> reread = c.target->makeRecord();
    ASSERT_TRUE(quor::succeeded(reread->options().parseFromString(print, errorStream)))
        << errors.substr(0, 400);
    EXPECT_TRUE(sameText(printed(reread->options()), print));
  }
}

INSTANTIATE_TEST_SUITE_P(Table, AcceptedHostileText, testing::ValuesIn(kAccepted),
                         vgp_catalogue::CaseName());

// A row of the table of texts that must be refused, with a piece of the expected message and the
// point at which the error is found.
struct RefusedCase {
  const char *name;
  Target target;
  std::string (*make)();
  /// Part of the report's first line.
  const char *message;
  /// Syntax and names are checked before any option receives a value, so
  /// these errors leave even the record that was read untouched.
  bool beforeAnyValue;
};

std::ostream &operator<<(std::ostream &os, const RefusedCase &c) { return os << c.name; }

// Errors of syntax and naming come first, marked true, followed by errors found while values are
// stored, marked false. In the messages \\x00 is a backslash escape spelled out as text, since raw
// control bytes are not to reach the report.
const RefusedCase kRefused[] = {
    {"UnknownNameNearAnOption", kNVVM, [] { return std::string("cubin-chp=sm_80"); },
     "unknown option 'cubin-chp'; did you mean 'cubin-chip'?", true},
    {"UnknownNameHoldingNul", kNVVM, [] { return bytes("cubin\0chip=sm_80"); },
     "unknown option 'cubin\\x00chip'", true},
    {"UnknownNameOfInvalidUtf8", kROCDL, [] { return std::string("\xff\xfe=1"); },
     "unknown option '\\xff\\xfe'", true},
    {"UnknownNameOfControlBytes", kXeVM, [] { return std::string(100, '\x08') + "=1"; },
     "unknown option '\\x08\\x08", true},
    {"UnknownOneMebibyteName", kROCDL, [] { return std::string(kMebibyte, 'c') + "=1"; },
     "unknown option 'cccccccc", true},
    {"UnknownNameAfterOneMebibyteValue", kNVVM,
     [] { return "ptxas-cmd-options=" + std::string(kMebibyte, 'a') + " cubin-chp=x"; },
     "unknown option 'cubin-chp'", true},
    {"UnbalancedValueAfterOneMebibyteName", kNVVM,
     [] { return std::string(kMebibyte, 'n') + "={"; }, "unbalanced '{'", true},
    {"ControlBytesInANameBeforeAnUnterminatedQuote", kROCDL,
     [] { return std::string("\x1b[31mred='x"); },
     "unterminated quote in the value of option '\\x1b[31mred'", true},
    {"MissingValue", kNVVM, [] { return std::string("opt-level"); },
     "missing value for option 'opt-level'", true},
    {"EmptyName", kROCDL, [] { return std::string("=gfx90a"); },
     "expected an option name before '='", true},
    {"HundredThousandOpeningBraces", kROCDL,
     [] { return "rocdl-cmd-options=" + std::string(kHundredThousand, '{'); },
     "unbalanced '{': no matching '}'", true},
    {"HundredThousandNestedBracesOneShort", kROCDL,
     [] {
       // 100000 opening braces against 99999 closing ones, so the outermost group stays open and
       // the error is known only at the end of the text.
       return "rocdl-cmd-options=" + std::string(kHundredThousand, '{') +
              std::string(kHundredThousand - 1, '}');
     },
     "unbalanced '{': no matching '}'", true},
    {"HundredThousandClosingBraces", kROCDL,
     [] { return "features=" + std::string(kHundredThousand, '}'); },
     "unbalanced '}': no matching '{'", true},
    {"UnterminatedSingleQuote", kROCDL, [] { return std::string("rocdl-cmd-options='-O3"); },
     "unterminated quote", true},
    {"UnterminatedDoubleQuoteInAList", kXeVM,
     [] { return std::string("math-extend-extra-types={a,\"b}"); }, "unterminated quote", true},
    {"BoolGivenAWord", kROCDL, [] { return std::string("chip=gfx90a wave64=yes"); },
     "invalid value 'yes' for option 'wave64': expected a boolean", false},
    {"IntOnePastItsLargest", kNVVM, [] { return std::string("opt-level=2147483648"); },
     "out of range for int", false},
    {"IntOnePastItsSmallest", kNVVM, [] { return std::string("opt-level=-2147483649"); },
     "out of range for int", false},
    {"IntOnePastItsLargestInHex", kROCDL, [] { return std::string("opt-level=0x80000000"); },
     "out of range for int", false},
    {"UnsignedOnePastItsLargest", kXeVM, [] { return std::string("opt-level=4294967296"); },
     "out of range for unsigned", false},
    {"UnsignedWithASign", kXeVM, [] { return std::string("opt-level=+1"); },
     "expected an unsigned integer (no sign)", false},
    {"LongOnePastItsLargest", kNVVM,
     [] { return std::string("index-bitwidth=9223372036854775808"); }, "out of range for long",
     false},
    {"LongOnePastItsSmallest", kROCDL,
     [] { return std::string("index-bitwidth=-9223372036854775809"); }, "out of range for long",
     false},
    {"LongOfAThousandDigits", kNVVM, [] { return "index-bitwidth=" + std::string(1000, '9'); },
     "out of range for long", false},
    {"IntegerFollowedByNul", kNVVM, [] { return bytes("opt-level=3\0"); },
     "invalid value '3\\x00' for option 'opt-level': expected an integer", false},
    {"EmptyInteger", kXeVM, [] { return std::string("opt-level="); },
     "invalid value '' for option 'opt-level'", false},
    {"ScalarGivenTwice", kNVVM, [] { return std::string("opt-level=1 opt-level=3"); },
     "option 'opt-level' may be given only once", false},
    {"BareBoolGivenTwice", kROCDL, [] { return std::string("wave64 wave64=false"); },
     "option 'wave64' may be given only once", false},
    {"BadValueAfterGoodOnes", kNVVM,
     [] { return std::string("cubin-chip=sm_90 index-bitwidth=32 opt-level=abc"); },
     "invalid value 'abc' for option 'opt-level'", false},
};

class RefusedHostileText : public RegisteredPipelines,
                           public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedHostileText, GivesOneReadableReportAndNoPipeline) {
  const RefusedCase &c = GetParam();
  const ExactText text(c.make());

  std::unique_ptr<AnyRecord> record = c.target->makeRecord();
  std::string report;
  quor::raw_string_ostream reportStream(report);
  // The direct read supplies the report that the registry's output is compared with further down.
  EXPECT_TRUE(quor::failed(record->options().parseFromString(text.ref(), reportStream)));
  EXPECT_TRUE(isOneReadableReport(report, c.message));
  // For later errors the record may already hold values, as in the row where cubin-chip=sm_90
  // precedes a bad opt-level, so its contents are not checked.
  if (c.beforeAnyValue) {
    EXPECT_TRUE(sameText(printed(record->options()), printed(c.target->makeRecord()->options())));
    // The print cannot tell an option left alone from one set to its own initial value, so
    // hasValue is checked for every option too.
    for (const auto *option : record->options().getOptions())
      EXPECT_FALSE(option->hasValue()) << option->getOption()->ArgStr.str();
  }

  auto info = vorn::PassPipelineInfo::lookup(c.target->name);
  ASSERT_TRUE(info);
  vorn::OpPassManager pm("builtin.module");
  // The pipeline starts with one pass, so the comparison with before notices both passes added by
  // the refused run and the loss of what was there.
  pm.addPass(vorn::createCSEPass());
  const std::string before = printed(pm);
  // Both flags start at the opposite of what is expected for built and at the expected value for
  // handlerCalled, so only the call itself can make the first check pass.
  bool built = true;
  bool handlerCalled = false;
  std::string stderrText = capturedStderr([&] {
    built = quor::succeeded(info->addToPipeline(pm, text.ref(), [&](const quor::Twine &) {
      handlerCalled = true;
      return quor::failure();
    }));
  });
  EXPECT_FALSE(built);
  // A refused text is reported on stderr, not through the handler passed to addToPipeline.
  EXPECT_FALSE(handlerCalled);
  EXPECT_TRUE(sameText(printed(pm), before));
  // Same text as the direct read gave, so both ways of reading report an error alike and the
  // registry adds nothing of its own.
  EXPECT_TRUE(sameText(stderrText, report));

  // Each run reads into a fresh record: nothing of the refused text remains.
  vorn::OpPassManager next("builtin.module");
  // The empty text sets no option, so this run must build the pipeline of a default record. A
  // value left over from the refused text would show as a difference from defaults.
  ASSERT_TRUE(quor::succeeded(
      info->addToPipeline(next, "", [](const quor::Twine &) { return quor::failure(); })));
  vorn::OpPassManager defaults("builtin.module");
  c.target->makeRecord()->build(defaults);
  EXPECT_TRUE(sameText(printed(next), printed(defaults)));
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedHostileText, testing::ValuesIn(kRefused),
                         vgp_catalogue::CaseName());

} // namespace
} // namespace hostile_tests

//===- PipelineTextGrammarTest.cpp - What pipeline text accepts and refuses ===//
//
// Accepted text is checked through its canonical form and the manager it
// appends; refused text through the error's kind, offset and message, the
// one report parsePassPipeline writes, and a manager left as it was.
//
//===----------------------------------------------------------------------===//
#include "PipelineTextTestSupport.h"

#include "vorn/PassLibrary.h"

#include <algorithm>
#include <ostream>
#include <string>

namespace pipeline_text_tests {
namespace {

using vorn::OpPassManager;
using vorn::PipelineText;
using vorn::PipelineTextElement;
using vorn::PipelineTextError;
using ErrorKind = vorn::PipelineTextError::Kind;

// `canonical` names the root even when `text` does not: "cse" becomes "builtin.module(cse)". It
// also writes out the fields of a pass that has options, those left at their defaults included.
struct AcceptedCase {
  const char *name;
  const char *text;
  const char *canonical;

  // GoogleTest finds this overload through the argument's type and prints the case by its name
  // instead of dumping its bytes.
  friend void PrintTo(const AcceptedCase &c, std::ostream *os) { *os << c.name; }
};

// The parameter comes in through WithParamInterface because the fixture is also used with plain
// TEST_F and so is a test class already; TestWithParam would add a second testing::Test base.
class AcceptedPipelineText : public WithLibraryPipelines,
                             public testing::WithParamInterface<AcceptedCase> {};

TEST_P(AcceptedPipelineText, ReadsToItsCanonicalFormWhichReadsBackToTheSameManager) {
  const AcceptedCase &c = GetParam();
  PipelineText tree;
  PipelineTextError error;
  ASSERT_TRUE(quor::succeeded(vorn::readPipelineText(c.text, "builtin.module", tree, error)))
      << error.message << " at " << error.offset;
  EXPECT_EQ(canonicalForm(tree), c.canonical);

  OpPassManager fromText, fromCanonical;
  // The two managers are built by different routes, one from the tree already read and the other
  // from the canonical text read anew. If the canonical form lost or changed an option or a
  // nesting, the comparison would fail even where the strings look right.
  ASSERT_TRUE(quor::succeeded(vorn::appendPipelineText(tree, fromText, error)));
  ASSERT_TRUE(readAndAppend(c.canonical, fromCanonical));
  EXPECT_TRUE(fromText == fromCanonical) << printedManager(fromText);
}

// An option given by name alone is true, so "arith-expand-ops {flag2}" prints flag1=false
// flag2=true. One trailing comma is allowed in each list and is dropped from the canonical form. A
// comment runs to the end of its line and may hold any grammar character, and it ends a name as a
// blank would. Inside the braces, '#' and parentheses are plain option text.
const AcceptedCase kAccepted[] = {
    {"OnePass", "cse", "builtin.module(cse)"},
    {"WhiteSpaceAroundEveryToken", " \tcse ,\n canonicalizer\r\n",
     "builtin.module(cse,canonicalizer)"},
    {"AnchoredOnTheRoot", "builtin.module( cse , lower-affine )",
     "builtin.module(cse,lower-affine)"},
    {"AnchoredAndEmpty", "builtin.module ( \n )", "builtin.module()"},
    {"NestedManagers", "cse,gpu.module( canonicalizer , func.func(cse) ),cse",
     "builtin.module(cse,gpu.module(canonicalizer,func.func(cse)),cse)"},
    {"EmptyNestedManager", "gpu.module(),cse", "builtin.module(gpu.module(),cse)"},
    {"RootNameNestedInsideTheRoot", "builtin.module(builtin.module(cse))",
     "builtin.module(builtin.module(cse))"},
    {"PassWithAField", "convert-index-to-quor{index-type-bitwidth=32}",
     "builtin.module(convert-index-to-quor{index-type-bitwidth=32})"},
    {"PassWithEmptyBracesHasItsDefaults", "convert-index-to-quor{}",
     "builtin.module(convert-index-to-quor{index-type-bitwidth=0})"},
    {"SpaceBeforeTheBraces", "arith-expand-ops {flag2}",
     "builtin.module(arith-expand-ops{flag1=false flag2=true})"},
    {"BracesInsideAGroupValue", "gpu-module-to-binary{downstream-compiler-options={-a {b} c}}",
     "builtin.module(gpu-module-to-binary{leading-string= string-list={} "
     "downstream-compiler-options={-a {b} c} output-format=fatbin trailing-string=})"},
    {"ParenthesesInsideOptionText", "cse,gpu-module-to-binary{leading-string='(x'},cse",
     "builtin.module(cse,gpu-module-to-binary{leading-string='(x' string-list={} "
     "downstream-compiler-options= output-format=fatbin trailing-string=},cse)"},
    {"TrailingComma", "cse, ", "builtin.module(cse)"},
    {"TrailingCommaInANest", "builtin.module(cse,)", "builtin.module(cse)"},
    {"TrailingCommaInEveryList", "cse,gpu.module(cse,func.func(lower-affine,),),",
     "builtin.module(cse,gpu.module(cse,func.func(lower-affine)))"},
    {"TrailingCommaKeepsTheRootForm", "builtin.module(cse),\n", "builtin.module(cse)"},
    {"CommentLines", "# a note\ncse, # after an element\n\t# between\ncanonicalizer # the end",
     "builtin.module(cse,canonicalizer)"},
    {"CommentHoldsGrammarCharacters", "cse # ), gpu.module( { '\n,canonicalizer",
     "builtin.module(cse,canonicalizer)"},
    {"CommentEndsAName", "cse#note\n,lower-affine", "builtin.module(cse,lower-affine)"},
    {"CommentBetweenANameAndItsOptions", "arith-expand-ops # two\n{flag2}",
     "builtin.module(arith-expand-ops{flag1=false flag2=true})"},
    {"CommentsInsideTheRootForm", "builtin.module( # the root )\n  cse, # ) )\n) # done",
     "builtin.module(cse)"},
    {"HashInsideOptionTextIsOptionText",
     "gpu-module-to-binary{leading-string='#x' trailing-string={a # b}}",
     "builtin.module(gpu-module-to-binary{leading-string='#x' string-list={} "
     "downstream-compiler-options= output-format=fatbin trailing-string={a # b}})"},
};

INSTANTIATE_TEST_SUITE_P(Table, AcceptedPipelineText, testing::ValuesIn(kAccepted),
                         [](const testing::TestParamInfo<AcceptedCase> &info) {
                           // GoogleTest builds the test's name from this, so names must be unique
                           // within a table and hold only letters, digits and underscores.
                           return std::string(info.param.name);
                         });

TEST_F(WithLibraryPipelines, TreeHoldsKindsNamesAndOffsetsOfTheWholeText) {
  // Offsets count from the start of the whole text, also for nested elements: "gpu.module" starts
  // at 5 and is ten characters long, its parenthesis is at 15, and its child therefore starts at
  // 16.
  const std::string text = "cse, gpu.module(convert-index-to-quor{index-type-bitwidth=8}), "
                           "gpu-lower-to-rocdl-pipeline{chip=gfx90a}";
  PipelineText tree;
  PipelineTextError error;
  ASSERT_TRUE(quor::succeeded(vorn::readPipelineText(text, "builtin.module", tree, error)));
  EXPECT_EQ(tree.rootOp, "builtin.module");
  ASSERT_EQ(tree.elements.size(), 3u);
  EXPECT_EQ(tree.elements[0].kind, PipelineTextElement::Kind::Pass);
  EXPECT_EQ(tree.elements[0].offset, 0u);
  const PipelineTextElement &nested = tree.elements[1];
  EXPECT_EQ(nested.kind, PipelineTextElement::Kind::Nested);
  EXPECT_EQ(nested.name, "gpu.module");
  EXPECT_EQ(nested.offset, 5u);
  ASSERT_EQ(nested.children.size(), 1u);
  EXPECT_EQ(nested.children[0].offset, 16u);
  EXPECT_EQ(nested.children[0].optionText, "index-type-bitwidth=8");
  const PipelineTextElement &pipeline = tree.elements[2];
  EXPECT_EQ(pipeline.kind, PipelineTextElement::Kind::Pipeline);
  EXPECT_EQ(pipeline.name, "gpu-lower-to-rocdl-pipeline");
  EXPECT_EQ(pipeline.offset, text.find("gpu-lower"));
  // Asserted because the options are printed through this pointer below.
  ASSERT_NE(pipeline.options, nullptr);
  std::string printedOptions;
  quor::raw_string_ostream os(printedOptions);
  pipeline.options->print(os);
  os.flush();
  // Looks only for the option that was set, so the test does not depend on how the other options
  // are printed.
  EXPECT_NE(printedOptions.find("chip=gfx90a"), std::string::npos) << printedOptions;
}

TEST_F(WithLibraryPipelines, PipelineExpandsIntoTheManagerItStandsIn) {
  OpPassManager expected;
  // The expected manager is built by running the pipeline directly on the nested manager. The text
  // below has to give the same result, which shows that a pipeline inside "gpu.module(...)" is
  // appended there and not at the root.
  OpPassManager &device = expected.nest("gpu.module");
  device.addPass(vorn::createCSEPass());
  std::string errors;
  quor::raw_string_ostream errorStream(errors);
  ASSERT_TRUE(quor::succeeded(
      vorn::parsePassPipeline("gpu-lower-to-nvvm-pipeline{opt-level=1}", device, errorStream)));

  OpPassManager manager;
  // The empty "gpu.module()" at the end adds no entry of its own, because it joins the nested
  // manager just before it. The expected manager has a single nesting for that reason.
  ASSERT_TRUE(readAndAppend("gpu.module(cse, gpu-lower-to-nvvm-pipeline{opt-level=1}),"
                            "gpu.module()",
                            manager));
  EXPECT_TRUE(manager == expected) << printedManager(manager);
}

TEST(PipelineTextAppending, ConsecutiveNestingsShareOneNestedManagerAsNestDoes) {
  OpPassManager expected;
  expected.addPass(vorn::createCSEPass());
  expected.nest("gpu.module").addPass(vorn::createCanonicalizerPass());
  // Calling nest again with the name of the last entry returns that same nested manager, so both
  // passes end up in one entry.
  expected.nest("gpu.module").addPass(vorn::createLowerAffinePass());

  OpPassManager manager;
  manager.addPass(vorn::createCSEPass());
  manager.nest("gpu.module").addPass(vorn::createCanonicalizerPass());
  // The manager already ends with a gpu.module nesting that holds the canonicalizer. The text has
  // to continue that nesting, so joining applies to entries made before the read and not only to
  // those within one text.
  ASSERT_TRUE(readAndAppend("gpu.module(lower-affine),func.func()", manager));
  // An empty nesting still counts as an entry, so the expected manager needs it too. The three
  // entries are the cse pass, gpu.module and func.func.
  expected.nest("func.func");
  EXPECT_TRUE(manager == expected) << printedManager(manager);
  ASSERT_EQ(manager.getEntries().size(), 3u);
}

TEST(PipelineTextAppending, ATreeAppendsAsOftenAsAsked) {
  PipelineText tree;
  PipelineTextError error;
  ASSERT_TRUE(quor::succeeded(
      vorn::readPipelineText("cse,arith-expand-ops{flag1}", "builtin.module", tree, error)));
  OpPassManager manager;
  ASSERT_TRUE(quor::succeeded(vorn::appendPipelineText(tree, manager, error)));
  // The second append has to find the tree unchanged. An append that moved passes or options out
  // of the tree would fail here or lose flag1.
  ASSERT_TRUE(quor::succeeded(vorn::appendPipelineText(tree, manager, error)));
  // The printed manager ends its last element with a comma, which the grammar accepts, so this
  // output can be read back as pipeline text.
  EXPECT_EQ(printedManager(manager), "builtin.module(\n"
                                     "  cse,\n"
                                     "  arith-expand-ops{flag1=true flag2=false},\n"
                                     "  cse,\n"
                                     "  arith-expand-ops{flag1=true flag2=false},\n"
                                     ")\n");
}

TEST(PipelineTextAppending, ManagerEqualityComparesFieldValuesAndNesting) {
  vorn::ConvertIndexToQUORPassOptions narrow;
  narrow.indexTypeBitwidth = 32;
  // `a` and `b` hold separately made passes with the same width, so equality has to compare values
  // and not addresses. `c` differs only in its field, 0 by default against 32, and `d` only in
  // placing the same pass one level down.
  OpPassManager a, b, c, d;
  a.addPass(vorn::createConvertIndexToQUORPass(narrow));
  b.addPass(vorn::createConvertIndexToQUORPass(narrow));
  c.addPass(vorn::createConvertIndexToQUORPass({}));
  d.nest("gpu.module").addPass(vorn::createConvertIndexToQUORPass(narrow));
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == c);
  EXPECT_FALSE(a == d);
  EXPECT_FALSE(a == OpPassManager("gpu.module"));
}

// `offset` counts from zero into the whole text. `message` is the bare message: the "error: " in
// front and the echoed line with its caret are added by parsePassPipeline. The texts are
// std::string because some of them are built by nestedIn.
struct RefusedCase {
  const char *name;
  std::string text;
  ErrorKind kind;
  size_t offset;
  std::string message;

  friend void PrintTo(const RefusedCase &c, std::ostream *os) { *os << c.name; }
};

class RefusedPipelineText : public WithLibraryPipelines,
                            public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedPipelineText, IsRefusedAtTheFaultWithNothingAppended) {
  const RefusedCase &c = GetParam();
  PipelineText tree;
  // The tree starts with a leftover element, so the check that it is empty proves that a failed
  // read clears what the caller passed in, and not merely that it adds nothing.
  tree.elements.emplace_back();
  PipelineTextError error;
  EXPECT_TRUE(quor::failed(vorn::readPipelineText(c.text, "builtin.module", tree, error)));
  EXPECT_EQ(error.kind, c.kind);
  EXPECT_EQ(error.offset, c.offset);
  EXPECT_EQ(error.message, c.message);
  EXPECT_TRUE(tree.elements.empty());

  OpPassManager manager;
  manager.addPass(vorn::createCSEPass());
  std::string report;
  quor::raw_string_ostream reportStream(report);
  EXPECT_TRUE(quor::failed(vorn::parsePassPipeline(c.text, manager, reportStream)));
  reportStream.flush();
  EXPECT_EQ(manager.getEntries().size(), 1u);
  EXPECT_EQ(manager.getNumPasses(), 1u);
  // The report takes one of three forms. Text with a line end is reported by line and column;
  // short text on one line is echoed whole and compared exactly; for longer text only the message
  // is compared, since the echoed line may be cut. Calling rfind with position 0 and comparing the
  // result with 0 tests that the report starts with the given string.
  if (c.text.find('\n') != std::string::npos) {
    // Text of several lines is reported by its place (see the table of
    // places below).
    EXPECT_EQ(report.rfind(std::to_string(error.line) + ":" + std::to_string(error.column) +
                               ": error: " + c.message + "\n",
                           0),
              0u)
        << report;
  } else if (c.text.size() < 60) {
    // A control character is echoed as one blank, which keeps the caret in its column. The cast to
    // unsigned char matters where char is signed: bytes from 0x80 up would otherwise be negative
    // and be taken for controls.
    std::string shown = c.text;
    for (char &ch : shown)
      if (static_cast<unsigned char>(ch) < 0x20)
        ch = ' ';
    EXPECT_EQ(report,
              "error: " + c.message + "\n  " + shown + "\n  " + std::string(c.offset, ' ') + "^\n");
  } else {
    EXPECT_EQ(report.rfind("error: " + c.message + "\n", 0), 0u) << report;
  }
}

/// `levels` forms `a(` around `innermost`, after `before`.
std::string nestedIn(const std::string &before, size_t levels, const std::string &innermost,
                     const std::string &after = "") {
  // With "cse,", two levels and "x" this gives "cse,a(a(x))". Each level adds two characters
  // before the innermost text, so the form at index i starts at before.size() + 2 * i; the offsets
  // in the tables below rest on this.
  std::string text = before;
  for (size_t i = 0; i < levels; ++i)
    text += "a(";
  return text + innermost + std::string(levels, ')') + after;
}

// The innermost list is left empty, which is legal, so the depth is the only fault in the text.
std::string deeplyNested(size_t levels) { return nestedIn("cse,", levels, ""); }

// The refused cases compute their offsets from this constant but spell out "200 levels" in their
// messages, so the two have to agree.
constexpr size_t kLimit = vorn::kMaxPipelineNesting;
// The NVVM pipeline nests its kernel passes one level down, on gpu.module.
const std::string kNestingPipeline = "gpu-lower-to-nvvm-pipeline";

// An unclosed bracket or quote is reported where it opens, an unknown option at its name and a bad
// value at the value, which is why index-type-bitwidth=abc gives 46 and not 26. Too deep a nesting
// is reported at the parenthesis that goes over the limit: 4 for "cse,", 2 for each allowed level
// and 1 for the name. A pipeline that goes over it by its own nesting is reported at its name. The
// table uses kNestingPipeline while it is being initialized, so it must stay below it.
const RefusedCase kRefused[] = {
    {"EmptyText", "", ErrorKind::Syntax, 0, "expected a pipeline name or pass name"},
    {"UnknownPassWithNearMiss", "cse,canonicaliser", ErrorKind::UnknownName, 4,
     "unknown pass or pipeline 'canonicaliser'; did you mean 'canonicalizer'?"},
    {"UnknownPipelineWithNearMiss", "gpu-lower-to-nvvm-pipelin{}", ErrorKind::UnknownName, 0,
     "unknown pass or pipeline 'gpu-lower-to-nvvm-pipelin'; did you mean "
     "'gpu-lower-to-nvvm-pipeline'?"},
    {"UnknownNameInsideANest", "cse,gpu.module(csee)", ErrorKind::UnknownName, 15,
     "unknown pass or pipeline 'csee'; did you mean 'cse'?"},
    {"UnknownNameFarFromAll", "cse, zzzzzzzzzzzz", ErrorKind::UnknownName, 5,
     "unknown pass or pipeline 'zzzzzzzzzzzz'"},
    {"UnclosedParenthesis", "cse,gpu.module(cse", ErrorKind::Syntax, 14,
     "unbalanced '(': no matching ')'"},
    {"UnclosedAnchor", "builtin.module(cse", ErrorKind::Syntax, 14,
     "unbalanced '(': no matching ')'"},
    {"StrayClosingParenthesis", "cse)", ErrorKind::Syntax, 3, "unbalanced ')': no matching '('"},
    {"StrayClosingParenthesisAfterANest", "gpu.module(cse)),cse", ErrorKind::Syntax, 15,
     "unbalanced ')': no matching '('"},
    {"OpeningParenthesisWithoutAName", "cse,(cse)", ErrorKind::Syntax, 4,
     "expected a pipeline name or pass name"},
    {"EmptyElement", "cse,,canonicalizer", ErrorKind::Syntax, 4,
     "expected a pipeline name or pass name"},
    {"LeadingComma", " ,cse", ErrorKind::Syntax, 1, "expected a pipeline name or pass name"},
    {"TwoTrailingCommas", "cse,,", ErrorKind::Syntax, 4, "expected a pipeline name or pass name"},
    {"OnlyAComma", ",", ErrorKind::Syntax, 0, "expected a pipeline name or pass name"},
    {"CommaInAnEmptyNest", "cse,gpu.module(,)", ErrorKind::Syntax, 15,
     "expected a pipeline name or pass name"},
    {"TrailingCommaInANestLeftOpen", "cse,gpu.module(cse,", ErrorKind::Syntax, 14,
     "unbalanced '(': no matching ')'"},
    {"TwoTrailingCommasAfterTheRootForm", "builtin.module(cse),,", ErrorKind::Syntax, 20,
     "expected a pipeline name or pass name"},
    {"OnlyAComment", "# nothing here", ErrorKind::Syntax, 14,
     "expected a pipeline name or pass name"},
    {"CommentHidesTheClosingParenthesis", "gpu.module(cse # )", ErrorKind::Syntax, 10,
     "unbalanced '(': no matching ')'"},
    {"CommentInsideOptionTextIsOptionText", "arith-expand-ops{flag1 # flag2}", ErrorKind::UnknownName,
     23, "unknown option '#'"},
    {"TextAfterTheEnd", "builtin.module(cse) cse", ErrorKind::Syntax, 20,
     "unexpected text after the pipeline element; separate elements with ','"},
    {"TextAfterTheOldForm", "gpu-lower-to-nvvm-pipeline{} {}", ErrorKind::Syntax, 29,
     "unexpected text after the pipeline element; separate elements with ','"},
    {"TwoNamesWithoutAComma", "cse,gpu.module(cse canonicalizer)", ErrorKind::Syntax, 19,
     "expected ',' or ')' after the element"},
    {"UnbalancedBrace", "cse,convert-index-to-quor{", ErrorKind::Syntax, 25,
     "unbalanced '{': no matching '}'"},
    {"UnterminatedQuote", "gpu-lower-to-rocdl-pipeline{chip='gfx90a}", ErrorKind::Syntax, 33,
     "unterminated quote"},
    {"BadValueOfAPassField", "cse,convert-index-to-quor{index-type-bitwidth=abc}",
     ErrorKind::BadOption, 46,
     "invalid value 'abc' for option 'index-type-bitwidth': expected an integer"},
    // A name for something that does not exist, as an unknown pass's is.
    {"UnknownFieldOfAPass", "builtin.module(convert-index-to-quor{index-type-bitwith=3})",
     ErrorKind::UnknownName, 37,
     "unknown option 'index-type-bitwith'; did you mean 'index-type-bitwidth'?"},
    {"OptionsOfAPassWithoutARecord", "cse{x}", ErrorKind::UnknownName, 4,
     "pass 'cse' has no options"},
    {"BadValueOfAPipelineOption", "cse,gpu-lower-to-nvvm-pipeline{opt-level=x}",
     ErrorKind::BadOption, 41, "invalid value 'x' for option 'opt-level': expected an integer"},
    {"UnknownPipelineOption", "gpu-lower-to-nvvm-pipeline{cubin-chp=sm_90}", ErrorKind::UnknownName,
     27, "unknown option 'cubin-chp'; did you mean 'cubin-chip'?"},
    {"BadOptionAfterGoodElements", "cse,gpu.module(cse),arith-expand-ops{flag1=maybe}",
     ErrorKind::BadOption, 43,
     "invalid value 'maybe' for option 'flag1': expected a boolean (true, false, 1 or 0)"},
    // The message says what runs the form on each such operation.
    {"WrongTopLevelAnchor", "gpu.module(cse)", ErrorKind::WrongAnchor, 0,
     "the pipeline is anchored on 'gpu.module' but runs on 'builtin.module'; to run it on each "
     "such operation, write 'builtin.module(gpu.module(cse))'"},
    {"WrongTopLevelAnchorWithATrailingComma", "gpu.module(cse), # still the root form",
     ErrorKind::WrongAnchor, 0,
     "the pipeline is anchored on 'gpu.module' but runs on 'builtin.module'; to run it on each "
     "such operation, write 'builtin.module(gpu.module(cse))'"},
    {"WrongTopLevelAnchorInWhiteSpace", "\n func.func ( cse ) ", ErrorKind::WrongAnchor, 2,
     "the pipeline is anchored on 'func.func' but runs on 'builtin.module'; to run it on each "
     "such operation, write 'builtin.module(func.func ( cse ))'"},
    {"WrongTopLevelAnchorTooLongToRepeat",
     "gpu.module(convert-index-to-quor{index-type-bitwidth=32}, canonicalizer, cse)",
     ErrorKind::WrongAnchor, 0,
     "the pipeline is anchored on 'gpu.module' but runs on 'builtin.module'; to run it on each "
     "such operation, write 'builtin.module(...)'"},
    // Only text that shows as it is is written out again.
    {"WrongTopLevelAnchorWithAControl", "gpu.module(cse\x01)", ErrorKind::WrongAnchor, 0,
     "the pipeline is anchored on 'gpu.module' but runs on 'builtin.module'; to run it on each "
     "such operation, write 'builtin.module(...)'"},
    {"NestingTooDeep", deeplyNested(kLimit + 1), ErrorKind::Syntax, 4 + 2 * kLimit + 1,
     "pipeline text nests deeper than 200 levels"},
    {"NestingTooDeepInsideTheRootsOwnForm", nestedIn("builtin.module(", kLimit + 1, "cse", ")"),
     ErrorKind::Syntax, 15 + 2 * kLimit + 1, "pipeline text nests deeper than 200 levels"},
    // Named like the root but followed by more: a nested element, one level.
    {"NestingTooDeepUnderAFirstElementNamedLikeTheRoot",
     nestedIn("builtin.module(", kLimit, "cse", "),cse"), ErrorKind::Syntax,
     15 + 2 * (kLimit - 1) + 1, "pipeline text nests deeper than 200 levels"},
    {"NestingTooDeepThroughAPipeline", nestedIn("cse,", kLimit, kNestingPipeline),
     ErrorKind::Syntax, 4 + 2 * kLimit, "pipeline text nests deeper than 200 levels"},
    {"NestingTooDeepThroughAPipelineUnderAFirstElementNamedLikeTheRoot",
     nestedIn("builtin.module(", kLimit - 1, kNestingPipeline, "),cse"), ErrorKind::Syntax,
     15 + 2 * (kLimit - 1), "pipeline text nests deeper than 200 levels"},
};

INSTANTIATE_TEST_SUITE_P(Table, RefusedPipelineText, testing::ValuesIn(kRefused),
                         [](const testing::TestParamInfo<RefusedCase> &info) {
                           return std::string(info.param.name);
                         });

// Line and column both count from one, unlike RefusedCase's offset. The column counts characters
// and not bytes, which matters once a line holds UTF-8 text.
struct PlacedCase {
  const char *name;
  std::string text;
  size_t line;
  size_t column;
  /// What parsePassPipeline writes.
  std::string report;

  friend void PrintTo(const PlacedCase &c, std::ostream *os) { *os << c.name; }
};

class TextOfSeveralLines : public WithLibraryPipelines,
                           public testing::WithParamInterface<PlacedCase> {};

TEST_P(TextOfSeveralLines, IsRefusedAtALineAndColumnAndReportedWithThatLine) {
  const PlacedCase &c = GetParam();
  PipelineText tree;
  PipelineTextError error;
  ASSERT_TRUE(quor::failed(vorn::readPipelineText(c.text, "builtin.module", tree, error)));
  EXPECT_EQ(error.line, c.line);
  EXPECT_EQ(error.column, c.column);

  OpPassManager manager;
  // A fresh error object is used, so that places left over from the first read cannot make the
  // checks below pass.
  PipelineTextError intoError;
  ASSERT_TRUE(quor::failed(vorn::readPipelineTextInto(c.text, manager, intoError)));
  EXPECT_EQ(intoError.line, c.line);
  EXPECT_EQ(intoError.column, c.column);

  std::string report;
  quor::raw_string_ostream reportStream(report);
  // All three ways of reading the text have to agree on the place: a read for a named root, a read
  // into a manager, and the parse that writes the report.
  EXPECT_TRUE(quor::failed(vorn::parsePassPipeline(c.text, manager, reportStream)));
  reportStream.flush();
  EXPECT_EQ(report, c.report);
}

// In the case with two non-ASCII characters, 36 characters come before them and 17 follow, so
// "trailing" is in column 56; counted in bytes it would be 59. In the long line, 97 characters
// precede "bad", but the window shows only "...", 39 of them and a blank. With the indent of two
// that makes 45 places before the caret, while the report still gives the true column 98. Only the
// line at fault is echoed, without its carriage return.
const PlacedCase kPlaced[] = {
    {"SecondLine", "cse,\ncsee", 2, 1,
     "2:1: error: unknown pass or pipeline 'csee'; did you mean 'cse'?\n  csee\n  ^\n"},
    {"ColumnsCountCharactersNotBytes",
     "cse,\ngpu-module-to-binary{leading-string=\xc3\xa9\xe2\x82\xac output-format=x trailing=}", 2,
     56,
     "2:56: error: unknown option 'trailing'\n"
     "  gpu-module-to-binary{leading-string=\xc3\xa9\xe2\x82\xac output-format=x trailing=}\n"
     "                                                         ^\n"},
    {"WrongAnchorAfterAComment", "# the root\ngpu.module(cse)", 2, 1,
     "2:1: error: the pipeline is anchored on 'gpu.module' but runs on 'builtin.module'; to run "
     "it on each such operation, write 'builtin.module(gpu.module(cse))'\n"
     "  gpu.module(cse)\n"
     "  ^\n"},
    {"CommaOnALineOfItsOwn", "cse,\n  ,\n", 2, 3,
     "2:3: error: expected a pipeline name or pass name\n    ,\n    ^\n"},
    {"CarriageReturnIsNotShown", "cse,\r\ncsee\r\n", 2, 1,
     "2:1: error: unknown pass or pipeline 'csee'; did you mean 'cse'?\n  csee\n  ^\n"},
    {"LongLineShowsAWindowAroundTheColumn",
     "cse,\ngpu-module-to-binary{leading-string=" + std::string(60, 'a') + " bad=1}", 2, 98,
     "2:98: error: unknown option 'bad'\n  ..." + std::string(39, 'a') + " bad=1}\n" +
         std::string(45, ' ') + "^\n"},
};

INSTANTIATE_TEST_SUITE_P(Table, TextOfSeveralLines, testing::ValuesIn(kPlaced),
                         [](const testing::TestParamInfo<PlacedCase> &info) {
                           return std::string(info.param.name);
                         });

struct AtTheLimitCase {
  const char *name;
  std::string text;
  /// How many levels of nested managers the text appends below the root.
  size_t levels;

  friend void PrintTo(const AtTheLimitCase &c, std::ostream *os) { *os << c.name; }
};

class TextAtTheNestingLimit : public WithLibraryPipelines,
                              public testing::WithParamInterface<AtTheLimitCase> {};

// Gives the depth of the deepest nesting, not the number of nested managers: siblings do not add
// up, and a manager that holds only passes gives 0. An entry that is a plain pass has a null
// getNested and is passed over.
size_t nestedLevels(const OpPassManager &manager) {
  size_t deepest = 0;
  for (const OpPassManager::Entry &entry : manager.getEntries())
    if (const OpPassManager *nested = entry.getNested())
      deepest = std::max(deepest, 1 + nestedLevels(*nested));
  return deepest;
}

// Nesting counts the managers below the root: the root's own anchored form,
// which print and the printed manager add, is none of them.
TEST_P(TextAtTheNestingLimit, ReadsAndSoDoWhatPrintAndThePrintedManagerWrite) {
  const AtTheLimitCase &c = GetParam();
  OpPassManager manager;
  ASSERT_TRUE(readAndAppend(c.text, manager));
  // Confirms that the text really reaches the limit, with the nesting a pipeline brings along
  // counted in. Otherwise the round trips below could pass on a shallower manager and prove
  // nothing about the limit.
  EXPECT_EQ(nestedLevels(manager), c.levels);
  OpPassManager parsed;
  // Errors go to the error stream so that an unexpected refusal shows its report in the test log.
  ASSERT_TRUE(quor::succeeded(vorn::parsePassPipeline(c.text, parsed, quor::errs())));
  EXPECT_TRUE(parsed == manager);

  PipelineText tree;
  PipelineTextError error;
  ASSERT_TRUE(quor::succeeded(vorn::readPipelineText(c.text, "builtin.module", tree, error)));
  const std::string canonical = canonicalForm(tree);
  PipelineText reread;
  // The canonical form may have one more pair of parentheses than the text, for the root. It has
  // to be accepted all the same, and writing it out again must change nothing.
  ASSERT_TRUE(quor::succeeded(vorn::readPipelineText(canonical, "builtin.module", reread, error)))
      << error.message << " at " << error.offset;
  EXPECT_EQ(canonicalForm(reread), canonical);

  OpPassManager fromPrinted;
  // The printed form spans several lines and has trailing commas, so this also checks that the
  // printer writes nothing at full depth that the reader refuses.
  ASSERT_TRUE(readAndAppend(printedManager(manager), fromPrinted));
  EXPECT_TRUE(fromPrinted == manager);
}

// These are the deepest texts that are still accepted; the matching refused cases have one level
// more. "builtin.module(" around the whole text costs nothing, so kLimit forms fit inside it.
// Followed by ",cse" it is an ordinary nested element and uses one level, which leaves kLimit - 1.
// The pipeline likewise uses one level for its own nesting.
const AtTheLimitCase kAtTheLimit[] = {
    {"Elements", nestedIn("cse,", kLimit, "cse"), kLimit},
    {"InsideTheRootsOwnForm", nestedIn("builtin.module(", kLimit, "cse", ")"), kLimit},
    {"UnderAFirstElementNamedLikeTheRoot", nestedIn("builtin.module(", kLimit - 1, "cse", "),cse"),
     kLimit},
    {"ThroughAPipeline", nestedIn("cse,", kLimit - 1, kNestingPipeline), kLimit},
    {"ThroughAPipelineInsideTheRootsOwnForm",
     nestedIn("builtin.module(", kLimit - 1, kNestingPipeline, ")"), kLimit},
};

INSTANTIATE_TEST_SUITE_P(Table, TextAtTheNestingLimit, testing::ValuesIn(kAtTheLimit),
                         [](const testing::TestParamInfo<AtTheLimitCase> &info) {
                           return std::string(info.param.name);
                         });

} // namespace
} // namespace pipeline_text_tests

//===- PipelineEditTest.cpp - Each edit of a pipeline value, and each refusal ===//
//
// An edit is checked against the pipeline text that writes its result out:
// the edited value must equal that text read, so the cases hold no printed
// form of their own.
//
//===----------------------------------------------------------------------===//
#include "inspection/PipelineEdit.h"
#include "gpu_pipelines/PipelineList.h"

#include "inspection/Fingerprint.h"
#include "inspection/PipelineSteps.h"

#include "TestNames.h"

#include "vorn/PassLibrary.h"
#include "vorn/PassManagerPrinter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using vgp::EditablePipeline;
using vgp::EditResult;
using vgp::FieldSetting;
using vgp::PipelineEditError;
using vgp::StepSelector;
using Kind = PipelineEditError::Kind;

// Steps: 1 cse, 2 convert-index-to-quor, then 3 canonicalizer and 4 cse in
// gpu.module, 5 cse, 6 lower-affine in gpu.module/func.func.
constexpr const char *kNested =
    "builtin.module(cse, convert-index-to-quor{index-type-bitwidth=32},"
    " gpu.module(canonicalizer, cse), cse, gpu.module(func.func(lower-affine)))";

// Steps: 1 gpu-nvvm-attach-target, 2 gpu-module-to-binary.
constexpr const char *kFields =
    "builtin.module(gpu-nvvm-attach-target{target-chip=sm_80 optimization-level=3},"
    " gpu-module-to-binary{string-list={a,b}})";

// Step 1 cse, then a nesting that was empty all along.
constexpr const char *kEmptyNesting = "builtin.module(cse, func.func())";

// Shared base of the plain tests and of both tables. Edits and Refusals inherit its suite setup,
// so a full run registers the library pipelines once for each of the three suites, and repeating
// that call in one process has to stay harmless.
class PipelineEdit : public testing::Test {
protected:
  static void SetUpTestSuite() { vorn::gpu::registerLibraryPipelines(); }

  // Reads text that a test takes for good. A non-void function cannot use ASSERT, so text that
  // does not read marks the test as failed and the caller goes on with the empty pipeline.
  static EditablePipeline readValue(const std::string &text) {
    EditResult<EditablePipeline> read = EditablePipeline::read(text);
    EXPECT_TRUE(read.ok()) << (read.ok() ? "" : read.error().message) << "\nin " << text;
    return read.ok() ? read.value() : EditablePipeline();
  }
};

using Edit = EditResult<EditablePipeline> (*)(const EditablePipeline &);

// One row of the table of accepted edits. The row is a plain aggregate, and its edit is a function
// pointer, so the lambdas in the table cannot capture anything and must build their selectors and
// texts themselves.
struct EditCase {
  const char *name;
  const char *pipeline;
  Edit edit;
  /// Pipeline text that reads to the edited value.
  const char *expected;

  // googletest finds this friend by argument-dependent lookup. Without it a failure would show the
  // row as raw bytes.
  friend void PrintTo(const EditCase &c, std::ostream *os) { *os << c.name; }
};

class Edits : public PipelineEdit, public testing::WithParamInterface<EditCase> {};

// Runs one accepted edit and compares it with the value read from the expected text. Since both
// sides are values, spacing and spelling in the expected text do not matter, but nestings, pass
// order and fields do.
TEST_P(Edits, GiveTheValueThatTheirResultTextReadsTo) {
  const EditCase &c = GetParam();
  const EditablePipeline original = readValue(c.pipeline);
  // Printed ahead of the edit, so that the last check can tell whether the edit reached through to
  // the original.
  const std::string before = original.print();
  EditResult<EditablePipeline> edited = c.edit(original);
  // This has to stop the test, because the checks below take the edited value out of the result.
  ASSERT_TRUE(edited.ok()) << edited.error().message;
  const EditablePipeline expected = readValue(c.expected);
  EXPECT_TRUE(edited.value() == expected)
      << "edited:   " << edited.value().print() << "\nexpected: " << expected.print();
  // Equality and fingerprint are computed separately, so both are checked: equal values must also
  // hash alike.
  EXPECT_EQ(vgp::fingerprint(edited.value().manager()), vgp::fingerprint(expected.manager()));
  EXPECT_EQ(original.print(), before) << "an edit returns a new value";
}

// Steps are numbered over passes in text order, nestings not counted. An edit that empties a
// nesting drops it, and neighbouring nestings on the same operation become one: taking out cse at
// steps 1, 4 and 5 leaves gpu.module(canonicalizer) next to gpu.module(func.func(lower-affine)),
// which turn into a single gpu.module.
INSTANTIATE_TEST_SUITE_P(
    Table, Edits,
    testing::Values(
        EditCase{"RemoveOneStepByNumber", kNested,
                 [](const EditablePipeline &p) { return p.without({StepSelector::step(2)}); },
                 "builtin.module(cse, gpu.module(canonicalizer, cse), cse,"
                 " gpu.module(func.func(lower-affine)))"},
        EditCase{"RemoveEveryStepOfAPass", kNested,
                 [](const EditablePipeline &p) { return p.without({StepSelector::pass("cse")}); },
                 "builtin.module(convert-index-to-quor{index-type-bitwidth=32},"
                 " gpu.module(canonicalizer, func.func(lower-affine)))"},
        EditCase{"RemoveWithOverlappingSelectors", kNested,
                 [](const EditablePipeline &p) {
                   // The selectors form a set of steps: 4 is named twice and again through cse,
                   // which also covers 1 and 5. Steps 1, 3, 4 and 5 go, leaving 2 and 6. The
                   // numbers refer to the pipeline before the edit, so removing step 3 does not
                   // shift step 4.
                   return p.without({StepSelector::step(4), StepSelector::pass("cse"),
                                     StepSelector::step(3), StepSelector::step(4)});
                 },
                 "builtin.module(convert-index-to-quor{index-type-bitwidth=32},"
                 " gpu.module(func.func(lower-affine)))"},
        EditCase{"RemoveTheLastPassOfNestingsDropsThem", kNested,
                 [](const EditablePipeline &p) { return p.without({StepSelector::step(6)}); },
                 "builtin.module(cse, convert-index-to-quor{index-type-bitwidth=32},"
                 " gpu.module(canonicalizer, cse), cse)"},
        EditCase{"RemoveThePassBetweenTwoNestingsJoinsThem", kNested,
                 [](const EditablePipeline &p) { return p.without({StepSelector::step(5)}); },
                 "builtin.module(cse, convert-index-to-quor{index-type-bitwidth=32},"
                 " gpu.module(canonicalizer, cse, func.func(lower-affine)))"},
        EditCase{"RemoveKeepsANestingThatWasEmptyAllAlong", kEmptyNesting,
                 [](const EditablePipeline &p) { return p.without({StepSelector::step(1)}); },
                 "builtin.module(func.func())"},
        EditCase{"RemoveNothing", kNested, [](const EditablePipeline &p) { return p.without({}); },
                 kNested},
        EditCase{"InsertBeforeAStepInItsNesting", kNested,
                 [](const EditablePipeline &p) {
                   // The text is read where the selected step stands. Step 3 is inside gpu.module,
                   // so a bare pass name lands there without the text naming the nesting.
                   return p.insertBefore(StepSelector::step(3), "loop-invariant-code-motion");
                 },
                 "builtin.module(cse, convert-index-to-quor{index-type-bitwidth=32},"
                 " gpu.module(loop-invariant-code-motion, canonicalizer, cse), cse,"
                 " gpu.module(func.func(lower-affine)))"},
        EditCase{"InsertAfterADeeplyNestedStep", kNested,
                 [](const EditablePipeline &p) {
                   // Step 6 sits two nestings deep, in func.func within gpu.module. Both inserted
                   // passes go into func.func and keep their written order.
                   return p.insertAfter(StepSelector::step(6), "cse, gpu-async-region");
                 },
                 "builtin.module(cse, convert-index-to-quor{index-type-bitwidth=32},"
                 " gpu.module(canonicalizer, cse), cse,"
                 " gpu.module(func.func(lower-affine, cse, gpu-async-region)))"},
        EditCase{"InsertTheStepsOwnAnchoredForm", kNested,
                 [](const EditablePipeline &p) {
                   // Step 4 runs on gpu.module, so text wrapped in gpu.module(...) counts as the
                   // contents of that nesting, not as a gpu.module inside a gpu.module. Blanks
                   // around the names are accepted.
                   return p.insertAfter(StepSelector::step(4), " gpu.module( lower-affine ) ");
                 },
                 "builtin.module(cse, convert-index-to-quor{index-type-bitwidth=32},"
                 " gpu.module(canonicalizer, cse, lower-affine), cse,"
                 " gpu.module(func.func(lower-affine)))"},
        EditCase{"InsertANestingThatJoinsTheNextOne", kNested,
                 [](const EditablePipeline &p) {
                   // Step 2 runs on builtin.module, so here gpu.module(...) is a real nesting. It
                   // ends up beside the one holding steps 3 and 4 and joins it, with the inserted
                   // lower-affine ahead of canonicalizer.
                   return p.insertAfter(StepSelector::step(2), "cse, gpu.module(lower-affine)");
                 },
                 "builtin.module(cse, convert-index-to-quor{index-type-bitwidth=32}, cse,"
                 " gpu.module(lower-affine, canonicalizer, cse), cse,"
                 " gpu.module(func.func(lower-affine)))"},
        EditCase{"InsertBeforeEveryStepOfAPass", kNested,
                 [](const EditablePipeline &p) {
                   // A pass selector puts the text at each match. For cse that is before steps 1,
                   // 4 and 5, in whichever nesting they stand, so six steps become nine.
                   return p.insertBefore(StepSelector::pass("cse"), "canonicalizer");
                 },
                 "builtin.module(canonicalizer, cse, convert-index-to-quor{index-type-bitwidth=32},"
                 " gpu.module(canonicalizer, canonicalizer, cse), canonicalizer, cse,"
                 " gpu.module(func.func(lower-affine)))"},
        EditCase{"InsertARegisteredPipelineExpanded", kNested,
                 [](const EditablePipeline &p) {
                   // The expected text names the same registered pipeline, so both sides expand
                   // it. The case holds no matter which passes the pipeline is made of, as long as
                   // inserting and reading agree.
                   return p.insertAfter(StepSelector::step(5),
                                        "gpu-lower-to-rocdl-pipeline{chip=gfx90a}");
                 },
                 "builtin.module(cse, convert-index-to-quor{index-type-bitwidth=32},"
                 " gpu.module(canonicalizer, cse), cse, gpu-lower-to-rocdl-pipeline{chip=gfx90a},"
                 " gpu.module(func.func(lower-affine)))"},
        EditCase{"InsertARegisteredPipelineBuiltInTheStepsNesting", kNested,
                 [](const EditablePipeline &p) {
                   // Step 3 is in gpu.module, so the registered pipeline is built for that anchor,
                   // as it is when its name is read inside gpu.module(...).
                   return p.insertBefore(StepSelector::step(3), "gpu-lower-to-nvvm-pipeline");
                 },
                 "builtin.module(cse, convert-index-to-quor{index-type-bitwidth=32},"
                 " gpu.module(gpu-lower-to-nvvm-pipeline, canonicalizer, cse), cse,"
                 " gpu.module(func.func(lower-affine)))"},
        EditCase{"ReplaceAStepByText", kNested,
                 [](const EditablePipeline &p) {
                   // One step may give way to several. The two new passes take the place of step 2
                   // in written order, and the later steps move up by one.
                   return p.replace(StepSelector::step(2),
                                    "lower-affine, convert-index-to-quor{index-type-bitwidth=64}");
                 },
                 "builtin.module(cse, lower-affine, convert-index-to-quor{index-type-bitwidth=64},"
                 " gpu.module(canonicalizer, cse), cse, gpu.module(func.func(lower-affine)))"},
        EditCase{"ReplaceEveryStepOfAPass", kNested,
                 [](const EditablePipeline &p) {
                   // Steps 1, 4 and 5 are replaced where they stand. Equal neighbours are kept:
                   // gpu.module ends up with canonicalizer twice, its own and the one that
                   // replaced step 4.
                   return p.replace(StepSelector::pass("cse"), "canonicalizer");
                 },
                 "builtin.module(canonicalizer, convert-index-to-quor{index-type-bitwidth=32},"
                 " gpu.module(canonicalizer, canonicalizer), canonicalizer,"
                 " gpu.module(func.func(lower-affine)))"},
        EditCase{"SetAnIntegerField", kNested,
                 [](const EditablePipeline &p) {
                   // A pass selector also works for fields. The one matching step goes from 32 to
                   // 16, and an int64 value is accepted for the 32-bit field because 16 fits.
                   return p.withFields(StepSelector::pass("convert-index-to-quor"),
                                       {{"index-type-bitwidth", std::int64_t{16}}});
                 },
                 "builtin.module(cse, convert-index-to-quor{index-type-bitwidth=16},"
                 " gpu.module(canonicalizer, cse), cse, gpu.module(func.func(lower-affine)))"},
        EditCase{"SetFieldsOfEveryTypeKeepingTheOthers", kFields,
                 [](const EditablePipeline &p) {
                   // Four fields are set and target-chip, not named here, stays sm_80, while
                   // optimization-level goes from 3 to 1. In the expected text, braces hold what a
                   // bare option value could not: the elements "x y", "" and "{z}" are written {x
                   // y}, {} and {{z}}, inside the braces of the list itself.
                   return p.withFields(
                       StepSelector::step(1),
                       {{"flag2", true},
                        {"optimization-level", std::uint64_t{1}},
                        {"target-features", std::string("+ptx80 +sm")},
                        {"string-list", std::vector<std::string>{"x y", "", "{z}"}}});
                 },
                 "builtin.module(gpu-nvvm-attach-target{target-chip=sm_80 optimization-level=1"
                 " flag2 target-features={+ptx80 +sm} string-list={{x y},{},{{z}}}},"
                 " gpu-module-to-binary{string-list={a,b}})"},
        EditCase{"SetAListFieldToNoElements", kFields,
                 [](const EditablePipeline &p) {
                   // An empty list replaces {a,b} instead of adding nothing to it. The result must
                   // equal the pass read with no options at all.
                   return p.withFields(StepSelector::step(2),
                                       {{"string-list", std::vector<std::string>{}}});
                 },
                 "builtin.module(gpu-nvvm-attach-target{target-chip=sm_80 optimization-level=3},"
                 " gpu-module-to-binary)"},
        EditCase{"SetNoFields", kFields,
                 [](const EditablePipeline &p) { return p.withFields(StepSelector::step(2), {}); },
                 kFields}),
    vgp_catalogue::CaseName());

// One row of the table of refused edits, with the kind, message and offset that the error must
// carry exactly.
struct RefusalCase {
  const char *name;
  const char *pipeline;
  Edit edit;
  Kind kind;
  const char *message;
  // Byte offset into the text handed to the edit, counted from zero. Refusals that do not come
  // from a place in such text, like a bad step number or field, have 0.
  size_t offset;
  /// Pipeline text refused with the same message, when text can say the
  /// same thing; else null.
  const char *sameAsText;

  friend void PrintTo(const RefusalCase &c, std::ostream *os) { *os << c.name; }
};

class Refusals : public PipelineEdit, public testing::WithParamInterface<RefusalCase> {};

// Runs one refused edit. The error comes back in the result, and the original must keep both its
// text and its fingerprint.
TEST_P(Refusals, ComeBackAsDataAndLeaveTheValueAsItWas) {
  const RefusalCase &c = GetParam();
  const EditablePipeline original = readValue(c.pipeline);
  const std::string before = original.print();
  const std::string fingerprintBefore = vgp::fingerprint(original.manager());
  EditResult<EditablePipeline> edited = c.edit(original);
  // Stops the test on an edit that went through, since the following checks take the error out of
  // the result.
  ASSERT_FALSE(edited.ok()) << edited.value().print();
  EXPECT_EQ(edited.error().kind, c.kind);
  EXPECT_EQ(edited.error().message, c.message);
  EXPECT_EQ(edited.error().offset, c.offset);
  EXPECT_EQ(original.print(), before);
  EXPECT_EQ(vgp::fingerprint(original.manager()), fingerprintBefore);
  // The same mistake written as pipeline text must give the same words. Kind and offset are not
  // compared: a bad field has offset 0 in an edit, where there is no text to point into.
  if (c.sameAsText) {
    EditResult<EditablePipeline> read = EditablePipeline::read(c.sameAsText);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().message, c.message);
  }
}

// The rows go from selectors that match nothing, through inserted text that does not read, to
// field settings that do not fit. The range message has its own wording for several steps, one
// step and none. A control byte in a pass name is shown escaped, so it does not reach a terminal
// raw.
INSTANTIATE_TEST_SUITE_P(
    Table, Refusals,
    testing::Values(
        RefusalCase{"StepZero", kNested,
                    [](const EditablePipeline &p) { return p.without({StepSelector::step(0)}); },
                    Kind::StepOutOfRange, "step 0 is out of range: the pipeline has steps 1 to 6",
                    0, nullptr},
        RefusalCase{
            "StepPastTheLast", kNested,
            [](const EditablePipeline &p) { return p.insertAfter(StepSelector::step(7), "cse"); },
            Kind::StepOutOfRange, "step 7 is out of range: the pipeline has steps 1 to 6", 0,
            nullptr},
        RefusalCase{
            "StepOfAOneStepPipeline", "cse",
            [](const EditablePipeline &p) { return p.replace(StepSelector::step(2), "cse"); },
            Kind::StepOutOfRange, "step 2 is out of range: the pipeline has one step, step 1", 0,
            nullptr},
        RefusalCase{
            "StepOfAnEmptyPipeline", "builtin.module()",
            [](const EditablePipeline &p) { return p.withFields(StepSelector::step(1), {}); },
            Kind::StepOutOfRange, "step 1 is out of range: the pipeline has no steps", 0, nullptr},
        RefusalCase{"OneBadSelectorAmongGoodOnes", kNested,
                    [](const EditablePipeline &p) {
                      // Steps 1 and 6 could be removed, but step 9 does not exist, so the whole
                      // edit is refused and nothing is removed.
                      return p.without({StepSelector::step(1), StepSelector::pass("lower-affine"),
                                        StepSelector::step(9)});
                    },
                    Kind::StepOutOfRange, "step 9 is out of range: the pipeline has steps 1 to 6",
                    0, nullptr},
        RefusalCase{
            "MisspeltPassName", kNested,
            [](const EditablePipeline &p) { return p.without({StepSelector::pass("cee")}); },
            Kind::UnknownPass, "pass 'cee' is not in the pipeline; did you mean 'cse'?", 0,
            nullptr},
        RefusalCase{"PassOfTheRegistryThatThePipelineLacks", kNested,
                    [](const EditablePipeline &p) {
                      // The lookup is among the passes of this pipeline. No name in it is close to
                      // this one, so the message makes no suggestion, unlike the one for cee.
                      return p.insertBefore(StepSelector::pass("gpu-kernel-outlining"), "cse");
                    },
                    Kind::UnknownPass, "pass 'gpu-kernel-outlining' is not in the pipeline", 0,
                    nullptr},
        RefusalCase{
            "PassNameWithControlBytes", kNested,
            [](const EditablePipeline &p) { return p.without({StepSelector::pass("cse\x1b[2J")}); },
            Kind::UnknownPass, "pass 'cse\\x1b[2J' is not in the pipeline", 0, nullptr},
        RefusalCase{"InsertedTextWithAnEmptyElement", kNested,
                    [](const EditablePipeline &p) {
                      // The second comma, at offset 4, stands where a name should start, so the
                      // error points there and not at the cse after it.
                      return p.insertBefore(StepSelector::step(1), "cse,,cse");
                    },
                    Kind::BadText, "expected a pipeline name or pass name", 4, "cse,,cse"},
        RefusalCase{"InsertedTextWithAMisspeltPass", kNested,
                    [](const EditablePipeline &p) {
                      // The offset skips "cse, " and points at the start of the misspelt name, 5.
                      return p.replace(StepSelector::step(3), "cse, lower-afine");
                    },
                    Kind::BadText,
                    "unknown pass or pipeline 'lower-afine'; did you mean 'lower-affine'?", 5,
                    "cse, lower-afine"},
        RefusalCase{"InsertedTextWithABadOption", kNested,
                    [](const EditablePipeline &p) {
                      // The selector matches three steps, yet the text is refused once. Offset 42
                      // is the value x itself: 21 bytes of pass name, the brace, 19 of option name
                      // and the equals sign come before it.
                      return p.insertAfter(StepSelector::pass("cse"),
                                           "convert-index-to-quor{index-type-bitwidth=x}");
                    },
                    Kind::BadText,
                    "invalid value 'x' for option 'index-type-bitwidth': expected an integer", 42,
                    "convert-index-to-quor{index-type-bitwidth=x}"},
        RefusalCase{"InsertedTextAnchoredOnAnotherOperation", kNested,
                    [](const EditablePipeline &p) {
                      // Text that is one anchored pipeline must name the operation that the step
                      // runs on. Step 3 runs on gpu.module, so func.func(cse) is refused instead
                      // of being nested silently, and the message spells out the form that would
                      // nest it.
                      return p.insertBefore(StepSelector::step(3), "func.func(cse)");
                    },
                    Kind::BadText,
                    "the pipeline is anchored on 'func.func' but runs on 'gpu.module'; to run it "
                    "on each such operation, write 'gpu.module(func.func(cse))'",
                    0, nullptr},
        RefusalCase{"ReplacedByNothing", kNested,
                    [](const EditablePipeline &p) { return p.replace(StepSelector::step(1), " "); },
                    Kind::BadText, "expected a pipeline name or pass name", 1, " "},
        RefusalCase{
            "MisspeltField", kNested,
            [](const EditablePipeline &p) {
              // The closest field name of the pass is suggested, in the same words as for a
              // misspelt option in text.
              return p.withFields(StepSelector::step(2), {{"index-type-bitwith", std::int64_t{8}}});
            },
            Kind::UnknownField,
            "unknown option 'index-type-bitwith'; did you mean 'index-type-bitwidth'?", 0,
            "convert-index-to-quor{index-type-bitwith=8}"},
        RefusalCase{"FieldOfAPassWithoutARecord", kNested,
                    [](const EditablePipeline &p) {
                      // A flag set to true corresponds to the bare option name in text, which is
                      // why cse{flag} must give this message.
                      return p.withFields(StepSelector::pass("cse"), {{"flag", true}});
                    },
                    Kind::UnknownField, "pass 'cse' has no options", 0, "cse{flag}"},
        RefusalCase{"FieldNameThatTextCannotHold", kFields,
                    [](const EditablePipeline &p) {
                      // The whole string is looked up as a field name. In text the equals sign
                      // would split it into target-chip and the value sm_90, a valid setting, so
                      // no text can express this case.
                      return p.withFields(StepSelector::step(1), {{"target-chip=sm_90", true}});
                    },
                    Kind::UnknownField, "unknown option 'target-chip=sm_90'", 0, nullptr},
        RefusalCase{"IntegerOutOfTheFieldsRange", kNested,
                    [](const EditablePipeline &p) {
                      // 1 << 40 is 1099511627776, beyond the int maximum of 2147483647. It must be
                      // refused, not cut down to 32 bits. The int64 operand matters too, as
                      // shifting a 32-bit int by 40 is undefined.
                      return p.withFields(StepSelector::step(2),
                                          {{"index-type-bitwidth", std::int64_t{1} << 40}});
                    },
                    Kind::BadFieldValue,
                    "invalid value '1099511627776' for option 'index-type-bitwidth': out of range "
                    "for int (-2147483648 to 2147483647)",
                    0, "convert-index-to-quor{index-type-bitwidth=1099511627776}"},
        RefusalCase{"NegativeValueForAnUnsignedField", "convert-vector-to-scf",
                    [](const EditablePipeline &p) {
                      // The sign is refused outright. Converting -1 would otherwise wrap to the
                      // largest unsigned value.
                      return p.withFields(StepSelector::step(1), {{"setting", std::int64_t{-1}}});
                    },
                    Kind::BadFieldValue,
                    "invalid value '-1' for option 'setting': expected an unsigned integer (no "
                    "sign)",
                    0, "convert-vector-to-scf{setting=-1}"},
        RefusalCase{"ScalarFieldSetTwice", kNested,
                    [](const EditablePipeline &p) {
                      // A second setting of a scalar field does not override the first. The edit
                      // follows the rule for text, where an option like this may be given only
                      // once.
                      return p.withFields(StepSelector::step(2),
                                          {{"index-type-bitwidth", std::int64_t{1}},
                                           {"index-type-bitwidth", std::int64_t{2}}});
                    },
                    Kind::BadFieldValue, "option 'index-type-bitwidth' may be given only once", 0,
                    "convert-index-to-quor{index-type-bitwidth=1 index-type-bitwidth=2}"},
        RefusalCase{"StringForAnIntegerField", kNested,
                    [](const EditablePipeline &p) {
                      // Strings are not parsed into numbers, even when they spell one. Option text
                      // has no value types, so it cannot make this mistake and the row has no
                      // matching text.
                      return p.withFields(StepSelector::step(2),
                                          {{"index-type-bitwidth", std::string("64")}});
                    },
                    Kind::WrongValueType,
                    "invalid value for option 'index-type-bitwidth': expected int32, not a string",
                    0, nullptr},
        RefusalCase{"ListForAStringField", kFields,
                    [](const EditablePipeline &p) {
                      // A list with a single element is still a list and is not unwrapped into a
                      // string.
                      return p.withFields(StepSelector::step(1),
                                          {{"target-chip", std::vector<std::string>{"sm_90"}}});
                    },
                    Kind::WrongValueType,
                    "invalid value for option 'target-chip': expected string, not a list<string>",
                    0, nullptr},
        RefusalCase{"IntegerForABoolField", kFields,
                    [](const EditablePipeline &p) {
                      // The number 1 does not stand for true. The unsigned value itself is no
                      // problem: the integer field optimization-level takes one in the accepted
                      // edits.
                      return p.withFields(StepSelector::step(1), {{"flag1", std::uint64_t{1}}});
                    },
                    Kind::WrongValueType,
                    "invalid value for option 'flag1': expected bool, not a number", 0, nullptr},
        RefusalCase{
            "StringThatOptionTextCannotHold", kFields,
            [](const EditablePipeline &p) {
              // The type fits but the value does not. A blank alone can be held by braces, as in
              // {+ptx80 +sm}, and so can matched braces, but this string has an opening brace
              // without its partner.
              return p.withFields(StepSelector::step(1), {{"target-chip", std::string("sm 90 {")}});
            },
            Kind::BadFieldValue,
            "invalid value for option 'target-chip': option text cannot hold it", 0, nullptr},
        RefusalCase{"GoodSettingsBeforeABadOne", kFields,
                    [](const EditablePipeline &p) {
                      // The first two settings are valid and come before the unknown one. They
                      // must not take effect, because an edit applies all its settings or none.
                      return p.withFields(StepSelector::step(1),
                                          {{"flag1", true},
                                           {"target-chip", std::string("sm_90")},
                                           {"optimisation-level", std::int64_t{1}}});
                    },
                    Kind::UnknownField,
                    "unknown option 'optimisation-level'; did you mean 'optimization-level'?", 0,
                    "gpu-nvvm-attach-target{flag1 optimisation-level=1}"}),
    vgp_catalogue::CaseName());

// Checks the two ways an error gives its position: a byte offset from zero, and a line and column
// from one.
TEST_F(PipelineEdit, AnErrorInInsertedTextSaysWhereItStandsAsPeopleCount) {
  const EditablePipeline pipeline = readValue(kNested);
  // Line 3, after two characters of two bytes each.
  const std::string text = "cse,\n  canonicalizer,\n  \u00e9\u00e9 lower-affine";
  EditResult<EditablePipeline> edited = pipeline.insertBefore(StepSelector::step(6), text);
  ASSERT_FALSE(edited.ok());
  EXPECT_EQ(edited.error().kind, Kind::BadText);
  EXPECT_EQ(edited.error().offset, text.find("\u00e9"));
  EXPECT_EQ(edited.error().place.line, 3u);
  EXPECT_EQ(edited.error().place.column, 3u);

  EditResult<EditablePipeline> read = EditablePipeline::read("cse,\ncse,\n\u00e9");
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().offset, 10u);
  EXPECT_EQ(read.error().place.line, 3u);
  EXPECT_EQ(read.error().place.column, 1u);
}

/// A pass of this test, which the pass registry does not know.
class LocalPass final : public vorn::Pass {
public:
  explicit LocalPass(quor::StringRef argument)
      : Pass(argument, "createLocalPass", "LocalOptions") {}
  // The argument is all the state this pass adds, so a copy made from it is complete.
  std::unique_ptr<vorn::Pass> clone() const override {
    return std::make_unique<LocalPass>(getArgument());
  }
};

// Setting fields needs the registry's own knowledge of the pass. The second round gives the local
// pass the argument cse, which the registry does know, so a check by name alone would wrongly let
// it through.
TEST_F(PipelineEdit, FieldsOfAPassThatTheRegistryDoesNotKnowAreRefused) {
  for (const char *argument : {"local-pass", "cse"}) {
    // The manager is built by hand because pipeline text cannot name a pass that the registry
    // lacks. A new one is made in each round, as the value takes it over.
    auto manager = std::make_unique<vorn::OpPassManager>("builtin.module");
    manager->addPass(std::make_unique<LocalPass>(argument));
    manager->addPass(vorn::createCSEPass());
    const EditablePipeline pipeline(std::move(manager));

    EditResult<EditablePipeline> edited =
        pipeline.withFields(StepSelector::step(1), {{"flag", true}});
    ASSERT_FALSE(edited.ok()) << argument;
    EXPECT_EQ(edited.error().kind, Kind::UnregisteredPass);
    EXPECT_EQ(edited.error().message, "pass '" + std::string(argument) +
                                          "' is not in the pass registry, so its fields cannot "
                                          "be set");
    // Every other edit copies the pass as it is.
    EditResult<EditablePipeline> removed = pipeline.without({StepSelector::step(2)});
    ASSERT_TRUE(removed.ok());
    // Step 2 was the real cse, so the one pass left is the local one, which must equal the pass it
    // was copied from.
    ASSERT_EQ(removed.value().passCount(), 1u);
    EXPECT_TRUE(vorn::equalPasses(*removed.value().manager().getEntries()[0].getPass(),
                                  *pipeline.manager().getEntries()[0].getPass()));
  }
}

// Edits a single pass outside any pipeline. All fields are printed afterwards, so one that fell
// back to its default would show.
TEST_F(PipelineEdit, APassEditedAloneKeepsEveryFieldItDoesNotSet) {
  const EditablePipeline pipeline = readValue(kFields);
  // This reference points into the pipeline's manager, so the pipeline has to stay alive while it
  // is in use.
  const vorn::Pass &attach = *pipeline.manager().getEntries()[0].getPass();
  EditResult<std::shared_ptr<const vorn::Pass>> edited =
      vgp::withPassFields(attach, {{"target-triple", std::string("nvptx-nvidia-cuda")}});
  ASSERT_TRUE(edited.ok()) << edited.error().message;
  std::string fields;
  quor::raw_string_ostream os(fields);
  vorn::printPassFields(*edited.value(), os);
  os.flush();
  // target-chip=sm_80 and optimization-level=3 come from the text that was read and target-triple
  // from the edit. The other fields were set by neither and keep the values they had.
  EXPECT_EQ(fields, "leading-string= target-triple=nvptx-nvidia-cuda target-chip=sm_80 "
                    "target-features= optimization-level=3 flag1=false flag2=false flag3=false "
                    "string-list={} downstream-compiler-options= final-flag=true");
}

// Appending a value to a manager must do the same as reading its printed text into that manager,
// including the joining of nestings where the two meet.
TEST_F(PipelineEdit, AValueAppendsAsReadingItsPrintedTextDoes) {
  const EditablePipeline pipeline = readValue(kNested);
  // A manager ending in a gpu.module nesting, which the value's leading
  // nesting would join; this value starts with a pass, so build one that
  // starts with its nesting.
  EditResult<EditablePipeline> nestingFirst =
      pipeline.without({StepSelector::step(1), StepSelector::step(2)});
  ASSERT_TRUE(nestingFirst.ok());
  // Returns a newly built manager on each call, so appending and reading start from equal but
  // separate ones.
  const auto prepared = [] {
    vorn::OpPassManager manager("builtin.module");
    manager.addPass(vorn::createLowerAffinePass());
    manager.nest("gpu.module").addPass(vorn::createCSEPass());
    return manager;
  };
  vorn::OpPassManager appended = prepared();
  // appendTo returns an error if there is one, so an empty optional means success.
  EXPECT_FALSE(nestingFirst.value().appendTo(appended).has_value());
  vorn::OpPassManager read = prepared();
  vorn::PipelineTextError error;
  ASSERT_TRUE(
      quor::succeeded(vorn::readPipelineTextInto(nestingFirst.value().print(), read, error)))
      << error.message;
  EXPECT_TRUE(appended == read);
  EXPECT_EQ(appended.getEntries().size(), 4u) << "lower-affine, gpu.module, cse, gpu.module";
  // The manager's gpu.module(cse) took in the value's leading gpu.module(canonicalizer, cse),
  // which makes three passes. Without the join there would be five entries above instead of four.
  EXPECT_EQ(appended.getEntries()[1].getNested()->getNumPasses(), 3u);

  // A value anchored on builtin.module cannot go into a gpu.module manager. The one pass added
  // here lets the last check see whether the refusal changed anything.
  vorn::OpPassManager elsewhere("gpu.module");
  elsewhere.addPass(vorn::createCSEPass());
  std::optional<PipelineEditError> refused = pipeline.appendTo(elsewhere);
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->kind, Kind::WrongAnchor);
  EXPECT_EQ(refused->message,
            "the pipeline is anchored on 'builtin.module' but runs on 'gpu.module'");
  EXPECT_EQ(elsewhere.getNumPasses(), 1u) << "a refused append leaves the manager as it was";
}

// Covers who owns the manager behind a value: copyOf makes a new one, construction from a
// unique_ptr takes over the given one, and copying a value shares it.
TEST_F(PipelineEdit, ACopyOfAManagerOutlivesItAndAnAdoptedOneIsShared) {
  auto manager = std::make_unique<vorn::OpPassManager>("builtin.module");
  manager->addPass(vorn::createCSEPass());
  manager->nest("gpu.module").addPass(vorn::createConvertIndexToQUORPass({16}));
  // Taken before the move, since the unique_ptr is null afterwards. Comparing addresses is how the
  // test tells sharing from copying.
  const vorn::OpPassManager *adoptedAt = manager.get();

  // The copy has to be made while the manager is still held here. It sits in an optional so that
  // it can be destroyed before the test ends.
  std::optional<EditablePipeline> copy = EditablePipeline::copyOf(*manager);
  const EditablePipeline adopted(std::move(manager));
  EXPECT_EQ(&adopted.manager(), adoptedAt);
  EXPECT_TRUE(*copy == adopted);
  EXPECT_NE(&copy->manager(), adoptedAt);

  // The copy is what is checked.
  // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
  const EditablePipeline shared = adopted;
  EXPECT_EQ(&shared.manager(), adoptedAt) << "a copy of the value shares its manager";

  // The value's text shares its passes and keeps them alive.
  vorn::PipelineText text = copy->text();
  // Destroys the copied value. If the text merely pointed at its passes, the reads below would
  // touch freed memory.
  copy.reset();
  ASSERT_EQ(text.elements.size(), 2u);
  EXPECT_EQ(text.elements[1].children.at(0).pass->getArgument(), "convert-index-to-quor");

  // A null manager is accepted and gives the same value as the default constructor: an empty
  // pipeline anchored on builtin.module.
  EXPECT_TRUE(EditablePipeline(nullptr) == EditablePipeline());
  EXPECT_EQ(EditablePipeline().print(), "builtin.module()");
  EXPECT_FALSE(EditablePipeline() == adopted);
}

} // namespace

//===- MisuseTableTest.cpp - Wrong calls of the C interface, as a table ---===//
//
// Each case is one call that a careless caller makes: a NULL handle or
// out-parameter, a NULL string with a length, a zero length, embedded NULs,
// bytes that are not UTF-8, an index past the end, a value of the wrong
// kind. Each must come back as the status (and error kind) the headers
// document, with an error object that says so, and no crash, leak or
// double free: the suite runs under AddressSanitizer with leak checks.
// Destroying a handle twice is the caller's fault and is not a case.
//
//===----------------------------------------------------------------------===//
#include "vorn-gpu-pipelines-c/vorn-gpu-pipelines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the C interface with wrong calls and checks the status, the error object and the
// out-parameters that come back. A table of cases, each a small function with the status and error
// kind it must give, feeds one parameterised test, which builds fresh handles, makes the call with
// an error out-parameter and, where a failure is expected, reads the error and repeats the call
// without one. Handles to misuse come from one struct and whatever a call makes goes into another,
// and their destructors free both. The separate tests after the table cover what a table row
// cannot show: out-parameters before and after a call, accessors and destroy functions given NULL,
// and the position an error reports.
constexpr const char kNvvm[] = "gpu-lower-to-nvvm-pipeline";

/// What each case gets to misuse: handles made properly.
struct Fixtures {
  // The handles start out null because the EXPECTs in the constructor do not stop it: after a
  // failed creation the destructor still runs over all of them, and destroying null does nothing.
  vgp_pipeline *pipeline = nullptr;
  vgp_pipeline *other = nullptr;
  vgp_catalogue *catalogue = nullptr;
  vgp_options *options = nullptr;
  vgp_field_settings *settings = nullptr;
  vgp_diff *diff = nullptr;

  Fixtures() {
    // Comes first, since reading kNvvm looks the pipeline up by name. Every case builds its own
    // Fixtures, so within one process a repeated registration has to return VGP_OK as well.
    EXPECT_EQ(vgp_register_library_pipelines(nullptr), VGP_OK);
    EXPECT_EQ(vgp_pipeline_read(kNvvm, std::strlen(kNvvm), &pipeline, nullptr), VGP_OK);
    // A pipeline read from plain pass text, not from a registered pipeline's name. It gives the
    // diff a second side and ExplainOfText a pipeline that vgp_explain refuses.
    EXPECT_EQ(vgp_pipeline_read("cse", 3, &other, nullptr), VGP_OK);
    EXPECT_EQ(vgp_catalogue_create(&catalogue, nullptr), VGP_OK);
    EXPECT_EQ(vgp_options_create(kNvvm, std::strlen(kNvvm), &options, nullptr), VGP_OK);
    EXPECT_EQ(vgp_field_settings_create(&settings, nullptr), VGP_OK);
    EXPECT_EQ(vgp_diff_create(pipeline, other, &diff, nullptr), VGP_OK);
  }
  ~Fixtures() {
    // Reverse order of creation, so the diff goes before the two pipelines it was made from.
    vgp_diff_destroy(diff);
    vgp_field_settings_destroy(settings);
    vgp_options_destroy(options);
    vgp_catalogue_destroy(catalogue);
    vgp_pipeline_destroy(other);
    vgp_pipeline_destroy(pipeline);
  }
};

/// Frees whatever a call made, when a misused call made something after all.
struct Made {
  vgp_pipeline *pipeline = nullptr;
  vgp_options *options = nullptr;
  vgp_explanation *explanation = nullptr;
  vgp_plugin *plugin = nullptr;
  // Text that the caller owns and gives back through vgp_string_free, unlike the vgp_string views
  // below, which the destructor leaves alone.
  char *buffer = nullptr;
  size_t size = 0;
  vgp_string view{nullptr, 0};
  vgp_string second{nullptr, 0};
  vgp_string third{nullptr, 0};
  vgp_string fourth{nullptr, 0};
  size_t count = 0;
  int flag = 0;

  ~Made() {
    // A refused call leaves its slot null, so this normally frees nothing.
    // InvalidUtf8KeptInAStringOption succeeds, and its pipeline is freed here.
    vgp_pipeline_destroy(pipeline);
    vgp_options_destroy(options);
    vgp_explanation_destroy(explanation);
    vgp_plugin_destroy(plugin);
    vgp_string_free(buffer);
  }
};

// One row of the table. The name becomes part of the gtest name, so it must be unique and hold
// only letters, digits and underscores.
struct MisuseCase {
  std::string name;
  // May be called twice with the same Fixtures, the second time with a null error out-parameter,
  // so a case must give the same status again and not depend on what its first call did.
  std::function<vgp_status(Fixtures &, Made &, vgp_error **)> call;
  vgp_status status;
  // The expected vgp_error_kind, finer than the status: VGP_ERROR_REFUSED_EDIT, for one, comes
  // with step-out-of-range, unknown-pass or bad-field-value. Empty for VGP_OK, where there is no
  // error to compare it with.
  std::string kind;
};

// Selects by number, counted from 1. It is a proper selector for kNvvm, so in the cases that use
// it the fault lies in another argument.
const vgp_selector kFirstStep{nullptr, 0, 1};
// Number 0 is no step, so the expected refusal is step-out-of-range. If the length 4 were read
// with the null pointer, the result would be null-argument instead.
const vgp_selector kNullPassWithLength{nullptr, 4, 0};

// Lengths are written out beside the literals, because the interface takes pointer and length and
// does not look for a terminator; a changed literal needs its length changed too. Only the call
// under test gets `e`; helper calls inside a case pass nullptr, so the error that is read belongs
// to the misuse.
std::vector<MisuseCase> misuseCases() {
  using F = Fixtures;
  using M = Made;
  using E = vgp_error **;
  return {
      // A NULL handle.
      {"NullPipelineToPrint",
       [](F &, M &m, E e) { return vgp_pipeline_print(nullptr, &m.buffer, &m.size, e); },
       VGP_ERROR_NULL_ARGUMENT, "null-argument"},
      {"NullPipelineToStepCount",
       [](F &, M &m, E e) { return vgp_pipeline_step_count(nullptr, &m.count, e); },
       VGP_ERROR_NULL_ARGUMENT, "null-argument"},
      {"NullPipelineToEdit",
       [](F &, M &m, E e) {
         return vgp_pipeline_insert_after(nullptr, &kFirstStep, "cse", 3, &m.pipeline, e);
       },
       VGP_ERROR_NULL_ARGUMENT, "null-argument"},
      {"NullSideOfDiff",
       [](F &f, M &, E e) {
         // Made has no slot for a diff, and writing to f.diff would lose the fixture's own handle.
         vgp_diff *diff = nullptr;
         return vgp_diff_create(f.pipeline, nullptr, &diff, e);
       },
       VGP_ERROR_NULL_ARGUMENT, "null-argument"},
      {"NullPipelineToExplain",
       [](F &, M &m, E e) { return vgp_explain(nullptr, "opt-level", 9, &m.explanation, e); },
       VGP_ERROR_NULL_ARGUMENT, "null-argument"},
      {"NullCatalogue",
       [](F &, M &m, E e) { return vgp_catalogue_pipeline_name(nullptr, 0, &m.view, e); },
       VGP_ERROR_NULL_ARGUMENT, "null-argument"},
      {"NullOptions",
       [](F &, M &m, E e) { return vgp_options_json(nullptr, &m.buffer, &m.size, e); },
       VGP_ERROR_NULL_ARGUMENT, "null-argument"},
      {"NullPlugin", [](F &, M &m, E e) { return vgp_plugin_name(nullptr, &m.view, e); },
       VGP_ERROR_NULL_ARGUMENT, "null-argument"},
      {"NullDiff", [](F &, M &m, E e) { return vgp_diff_equal(nullptr, &m.flag, e); },
       VGP_ERROR_NULL_ARGUMENT, "null-argument"},
      {"NullSettingsToAdd",
       [](F &, M &, E e) { return vgp_field_settings_add_bool(nullptr, "flag", 4, 1, e); },
       VGP_ERROR_NULL_ARGUMENT, "null-argument"},
      {"NullSettingsToEdit",
       [](F &f, M &m, E e) {
         return vgp_pipeline_with_fields(f.pipeline, &kFirstStep, nullptr, &m.pipeline, e);
       },
       VGP_ERROR_NULL_ARGUMENT, "null-argument"},
      {"NullManagerToAppendTo",
       [](F &f, M &, E e) { return vgp_pipeline_append_to(f.pipeline, nullptr, e); },
       VGP_ERROR_NULL_ARGUMENT, "null-argument"},
      // A NULL out-parameter.
      {"NullPipelineOut", [](F &, M &, E e) { return vgp_pipeline_read("cse", 3, nullptr, e); },
       VGP_ERROR_NULL_ARGUMENT, "null-argument"},
      {"NullSizeOut",
       [](F &f, M &m, E e) { return vgp_pipeline_dump(f.pipeline, &m.buffer, nullptr, e); },
       VGP_ERROR_NULL_ARGUMENT, "null-argument"},
      {"NullBufferOut",
       [](F &f, M &m, E e) { return vgp_pipeline_fingerprint(f.pipeline, nullptr, &m.size, e); },
       VGP_ERROR_NULL_ARGUMENT, "null-argument"},
      {"NullViewOut", [](F &f, M &, E e) { return vgp_pipeline_anchor(f.pipeline, nullptr, e); },
       VGP_ERROR_NULL_ARGUMENT, "null-argument"},
      {"NullOneOfSeveralOuts",
       [](F &f, M &m, E e) {
         // The null sits between proper out-parameters, so checking just the first or the last of
         // them would not catch it.
         return vgp_pipeline_step(f.pipeline, 1, &m.view, &m.second, nullptr, &m.fourth, e);
       },
       VGP_ERROR_NULL_ARGUMENT, "null-argument"},
      {"NullSelector",
       [](F &f, M &m, E e) {
         return vgp_pipeline_replace(f.pipeline, nullptr, "cse", 3, &m.pipeline, e);
       },
       VGP_ERROR_NULL_ARGUMENT, "null-argument"},
      {"NullSelectorsWithCount",
       [](F &f, M &m, E e) { return vgp_pipeline_without(f.pipeline, nullptr, 2, &m.pipeline, e); },
       VGP_ERROR_NULL_ARGUMENT, "null-argument"},
      {"NullCatalogueOut", [](F &, M &, E e) { return vgp_catalogue_create(nullptr, e); },
       VGP_ERROR_NULL_ARGUMENT, "null-argument"},
      // A NULL string with a length.
      {"NullTextWithLength",
       [](F &, M &m, E e) { return vgp_pipeline_read(nullptr, 5, &m.pipeline, e); },
       VGP_ERROR_NULL_ARGUMENT, "null-argument"},
      {"NullOptionTextWithLength",
       [](F &, M &m, E e) {
         return vgp_pipeline_build(kNvvm, std::strlen(kNvvm), nullptr, 3, &m.pipeline, e);
       },
       VGP_ERROR_NULL_ARGUMENT, "null-argument"},
      {"NullInsertedTextWithLength",
       [](F &f, M &m, E e) {
         return vgp_pipeline_insert_before(f.pipeline, &kFirstStep, nullptr, 1, &m.pipeline, e);
       },
       VGP_ERROR_NULL_ARGUMENT, "null-argument"},
      // A selector without a pass name selects by number; its length is
      // not read.
      {"NullSelectorPassSelectsByNumber",
       [](F &f, M &m, E e) {
         return vgp_pipeline_without(f.pipeline, &kNullPassWithLength, 1, &m.pipeline, e);
       },
       VGP_ERROR_REFUSED_EDIT, "step-out-of-range"},
      {"NullListElementWithLength",
       [](F &f, M &, E e) {
         // The first element is proper, so the refusal has to come from checking the elements one
         // by one and not just the array pointer.
         const vgp_string elements[] = {{"a", 1}, {nullptr, 2}};
         return vgp_field_settings_add_list(f.settings, "list", 4, elements, 2, e);
       },
       VGP_ERROR_NULL_ARGUMENT, "null-argument"},
      {"NullListWithCount",
       [](F &f, M &, E e) {
         return vgp_field_settings_add_list(f.settings, "list", 4, nullptr, 1, e);
       },
       VGP_ERROR_NULL_ARGUMENT, "null-argument"},
      {"NullPluginPathWithLength",
       [](F &, M &m, E e) { return vgp_load_plugin(nullptr, 9, &m.plugin, e); },
       VGP_ERROR_NULL_ARGUMENT, "null-argument"},
      // Zero lengths: the empty string, whatever the pointer.
      {"EmptyText", [](F &, M &m, E e) { return vgp_pipeline_read("cse", 0, &m.pipeline, e); },
       VGP_ERROR_INVALID_TEXT, "invalid-text"},
      {"NullEmptyText",
       [](F &, M &m, E e) { return vgp_pipeline_read(nullptr, 0, &m.pipeline, e); },
       VGP_ERROR_INVALID_TEXT, "invalid-text"},
      {"EmptyPipelineName",
       [](F &, M &m, E e) { return vgp_pipeline_build(kNvvm, 0, "", 0, &m.pipeline, e); },
       VGP_ERROR_INVALID_TEXT, "invalid-text"},
      {"EmptyOptionName",
       [](F &f, M &m, E e) { return vgp_explain(f.pipeline, nullptr, 0, &m.explanation, e); },
       VGP_ERROR_UNKNOWN_NAME, "unknown-name"},
      {"EmptyPassName", [](F &, M &m, E e) { return vgp_pass_json("", 0, &m.buffer, &m.size, e); },
       VGP_ERROR_UNKNOWN_NAME, "unknown-name"},
      {"EmptyPluginPath", [](F &, M &m, E e) { return vgp_load_plugin("", 0, &m.plugin, e); },
       VGP_ERROR_PLUGIN, "plugin"},
      {"EmptySelectorPass",
       [](F &f, M &m, E e) {
         // A pointer that is not null selects by name even when its length is 0, hence
         // unknown-pass. With a null pointer the same zeros would select by number and give
         // step-out-of-range.
         const vgp_selector selector{"", 0, 0};
         return vgp_pipeline_without(f.pipeline, &selector, 1, &m.pipeline, e);
       },
       VGP_ERROR_REFUSED_EDIT, "unknown-pass"},
      // Embedded NULs: bytes like any other, which no name holds.
      {"NulInText", [](F &, M &m, E e) { return vgp_pipeline_read("cse\0cse", 7, &m.pipeline, e); },
       VGP_ERROR_UNKNOWN_NAME, "unknown-name"},
      {"NulInPipelineName",
       [](F &, M &m, E e) { return vgp_options_create("cse\0", 4, &m.options, e); },
       VGP_ERROR_UNKNOWN_NAME, "unknown-name"},
      {"NulInOptionText",
       [](F &, M &m, E e) {
         // The 12 bytes are the 11 of opt-level=3 and the NUL. Passing 11 would leave the NUL out
         // and give valid option text.
         return vgp_pipeline_build(kNvvm, std::strlen(kNvvm), "opt-level=3\0", 12, &m.pipeline, e);
       },
       VGP_ERROR_INVALID_TEXT, "invalid-text"},
      {"NulInPluginPath",
       [](F &, M &m, E e) { return vgp_load_plugin("./a\0b.so", 8, &m.plugin, e); },
       VGP_ERROR_PLUGIN, "plugin"},
      // Bytes that are not UTF-8.
      {"InvalidUtf8Name",
       [](F &, M &m, E e) { return vgp_pipeline_read("\xff\xfe", 2, &m.pipeline, e); },
       VGP_ERROR_UNKNOWN_NAME, "unknown-name"},
      {"InvalidUtf8ForAnIntegerField",
       [](F &, M &m, E e) {
         // sizeof counts the literal's terminator, so 1 is taken off. The byte stands where an
         // integer is expected and is refused as invalid text; the next case puts such bytes in a
         // string option, which keeps them.
         const char text[] = "convert-index-to-quor{index-type-bitwidth=\xc3}";
         return vgp_pipeline_read(text, sizeof text - 1, &m.pipeline, e);
       },
       VGP_ERROR_INVALID_TEXT, "invalid-text"},
      {"InvalidUtf8KeptInAStringOption",
       [](F &, M &m, E e) {
         const char text[] = "gpu-lower-to-nvvm-pipeline{cubin-chip=\xc3\xff}";
         return vgp_pipeline_read(text, sizeof text - 1, &m.pipeline, e);
       },
       VGP_OK, ""},
      {"InvalidUtf8Field",
       [](F &f, M &, E e) { return vgp_field_settings_add_bool(f.settings, "\xc3", 1, 1, e); },
       VGP_OK, ""},
      // Indexes and values outside what a function takes.
      {"PipelineIndexPastTheEnd",
       [](F &f, M &m, E e) {
         // The largest size_t. A bounds check written as index + 1 would wrap to 0 and let it
         // through, which a merely large index would not reveal.
         return vgp_catalogue_pipeline_name(f.catalogue, static_cast<size_t>(-1), &m.view, e);
       },
       VGP_ERROR_INVALID_ARGUMENT, "invalid-argument"},
      {"StepZero",
       [](F &f, M &m, E e) {
         // Steps count from 1. Here 0 is an invalid argument, while a selector with number 0 is a
         // refused edit.
         return vgp_pipeline_step(f.pipeline, 0, &m.view, &m.second, &m.third, &m.fourth, e);
       },
       VGP_ERROR_INVALID_ARGUMENT, "invalid-argument"},
      {"FieldPastTheEnd",
       [](F &f, M &m, E e) {
         // Step 1 exists, so the field index 999 is what gets refused.
         return vgp_pipeline_step_field(f.pipeline, 1, 999, &m.view, &m.second, &m.third, e);
       },
       VGP_ERROR_INVALID_ARGUMENT, "invalid-argument"},
      {"KnownValuePastTheEnd",
       [](F &f, M &m, E e) { return vgp_options_known_value(f.options, 0, 999, &m.view, e); },
       VGP_ERROR_INVALID_ARGUMENT, "invalid-argument"},
      {"NoSuchDocument",
       [](F &f, M &m, E e) {
         // The cast is needed because C++ does not convert an integer to an enum by itself; a C
         // caller can pass such a number directly.
         return vgp_pipeline_json(f.pipeline, static_cast<vgp_pipeline_document>(7), &m.buffer,
                                  &m.size, e);
       },
       VGP_ERROR_INVALID_ARGUMENT, "invalid-argument"},
      {"ExplainOfText",
       [](F &f, M &m, E e) { return vgp_explain(f.other, "x", 1, &m.explanation, e); },
       VGP_ERROR_INVALID_ARGUMENT, "usage"},
      {"StepNumberPastTheEnd",
       [](F &f, M &m, E e) {
         const vgp_selector selector{nullptr, 0, 1000};
         return vgp_pipeline_insert_before(f.pipeline, &selector, "cse", 3, &m.pipeline, e);
       },
       VGP_ERROR_REFUSED_EDIT, "step-out-of-range"},
      {"IntegerOutOfTheFieldsRange",
       [](F &f, M &m, E e) {
         // Settings of its own, so that f.settings stays as it was and the repeated call starts
         // from an empty set again.
         vgp_field_settings *settings = nullptr;
         vgp_field_settings_create(&settings, nullptr);
         // 1 << 40 is 1099511627776, which fits the int64_t taken here. The range is that of the
         // pass's field, so the refusal is expected from the edit below.
         vgp_field_settings_add_int(settings, "optimization-level", 18, int64_t{1} << 40, nullptr);
         const vgp_selector attach{"gpu-nvvm-attach-target", 22, 0};
         vgp_status status =
             vgp_pipeline_with_fields(f.pipeline, &attach, settings, &m.pipeline, e);
         // Freed before the error is read: the test looks at the kind and message only after this
         // function has returned, so they must not depend on the settings.
         vgp_field_settings_destroy(settings);
         return status;
       },
       VGP_ERROR_REFUSED_EDIT, "bad-field-value"},
      {"NoSuchPluginFile",
       [](F &, M &m, E e) { return vgp_load_plugin("./no-such.so", 12, &m.plugin, e); },
       VGP_ERROR_PLUGIN, "plugin"},
  };
}

class Misuse : public testing::TestWithParam<MisuseCase> {};

TEST_P(Misuse, ComesBackAsTheDocumentedStatus) {
  const MisuseCase &misuse = GetParam();
  // Declared before `made` and therefore destroyed after it: what a call made goes first, then the
  // handles it was made from.
  Fixtures fixtures;
  Made made;
  vgp_error *error = nullptr;
  // The call inside the message runs only when the comparison fails, as gtest evaluates streamed
  // operands only then.
  EXPECT_EQ(misuse.call(fixtures, made, &error), misuse.status)
      << vgp_status_name(misuse.call(fixtures, made, nullptr));
  if (misuse.status == VGP_OK) {
    EXPECT_EQ(error, nullptr);
    return;
  }
  // Fatal, because without an error the message below would keep its null data pointer, and
  // indexing it would crash the whole run.
  ASSERT_NE(error, nullptr);
  vgp_status recorded = VGP_OK;
  vgp_string kind{nullptr, 0}, message{nullptr, 0};
  EXPECT_EQ(vgp_error_status(error, &recorded), VGP_OK);
  EXPECT_EQ(recorded, misuse.status);
  EXPECT_EQ(vgp_error_kind(error, &kind), VGP_OK);
  EXPECT_EQ(std::string(kind.data, kind.size), misuse.kind);
  EXPECT_EQ(vgp_error_message(error, &message), VGP_OK);
  EXPECT_GT(message.size, 0u);
  // The size does not count the terminator, yet one must follow, so that C callers can print the
  // message as an ordinary string.
  EXPECT_EQ(message.data[message.size], '\0');
  vgp_error_destroy(error);
  // Without an error object the status is the same.
  Made again;
  // Uses a second Made, so the out-parameters start from null again, and passes no error
  // out-parameter: asking for no details must not change the outcome.
  EXPECT_EQ(misuse.call(fixtures, again, nullptr), misuse.status);
}

INSTANTIATE_TEST_SUITE_P(CInterface, Misuse, testing::ValuesIn(misuseCases()),
                         [](const testing::TestParamInfo<MisuseCase> &info) {
                           return info.param.name;
                         });

TEST(CInterfaceErrors, AFailureLeavesOutParametersAsTheyWere) {
  // The variable's own address serves as a marker: it is not null and no real handle can equal it,
  // so any write by the call shows. It is only compared, never used as a pipeline.
  vgp_pipeline *untouched = reinterpret_cast<vgp_pipeline *>(&untouched);
  vgp_error *error = reinterpret_cast<vgp_error *>(&error);
  EXPECT_EQ(vgp_pipeline_read("nope", 4, &untouched, &error), VGP_ERROR_UNKNOWN_NAME);
  EXPECT_EQ(untouched, reinterpret_cast<vgp_pipeline *>(&untouched));
  // Fatal, since destroying the marker would pass the address of a local variable to the library
  // as an error.
  ASSERT_NE(error, reinterpret_cast<vgp_error *>(&error));
  vgp_error_destroy(error);
}

TEST(CInterfaceErrors, SuccessClearsTheErrorOutParameter) {
  // Starting from null would prove nothing. The marker also shows that the old value is simply
  // overwritten and not freed as an earlier error.
  vgp_error *error = reinterpret_cast<vgp_error *>(&error);
  vgp_pipeline *pipeline = nullptr;
  EXPECT_EQ(vgp_pipeline_read("cse", 3, &pipeline, &error), VGP_OK);
  EXPECT_EQ(error, nullptr);
  vgp_pipeline_destroy(pipeline);
}

TEST(CInterfaceErrors, ErrorAccessorsRefuseNull) {
  vgp_string view{nullptr, 0};
  size_t number = 0;
  vgp_status status = VGP_OK;
  char *buffer = nullptr;
  EXPECT_EQ(vgp_error_status(nullptr, &status), VGP_ERROR_NULL_ARGUMENT);
  EXPECT_EQ(vgp_error_kind(nullptr, &view), VGP_ERROR_NULL_ARGUMENT);
  EXPECT_EQ(vgp_error_message(nullptr, &view), VGP_ERROR_NULL_ARGUMENT);
  EXPECT_EQ(vgp_error_text(nullptr, &view), VGP_ERROR_NULL_ARGUMENT);
  EXPECT_EQ(vgp_error_offset(nullptr, &number), VGP_ERROR_NULL_ARGUMENT);
  EXPECT_EQ(vgp_error_line(nullptr, &number), VGP_ERROR_NULL_ARGUMENT);
  EXPECT_EQ(vgp_error_column(nullptr, &number), VGP_ERROR_NULL_ARGUMENT);
  EXPECT_EQ(vgp_error_report(nullptr, &view), VGP_ERROR_NULL_ARGUMENT);
  EXPECT_EQ(vgp_error_json(nullptr, &buffer, &number), VGP_ERROR_NULL_ARGUMENT);
  vgp_error *error = nullptr;
  // The text is malformed too, but the null out-parameter is what gets reported. The call serves
  // to obtain a real error for the two accessor checks that follow.
  ASSERT_EQ(vgp_pipeline_read("x(", 2, nullptr, &error), VGP_ERROR_NULL_ARGUMENT);
  EXPECT_EQ(vgp_error_kind(error, nullptr), VGP_ERROR_NULL_ARGUMENT);
  EXPECT_EQ(vgp_error_json(error, nullptr, &number), VGP_ERROR_NULL_ARGUMENT);
  vgp_error_destroy(error);
}

// The destructors of Fixtures and Made rely on this for every handle that was not created.
TEST(CInterfaceErrors, DestroyingNullDoesNothing) {
  vgp_error_destroy(nullptr);
  vgp_string_free(nullptr);
  vgp_pipeline_destroy(nullptr);
  vgp_catalogue_destroy(nullptr);
  vgp_options_destroy(nullptr);
  vgp_plugin_destroy(nullptr);
  vgp_field_settings_destroy(nullptr);
  vgp_diff_destroy(nullptr);
  vgp_explanation_destroy(nullptr);
}

TEST(CInterfaceErrors, RefusedTextPointsIntoTheTextGiven) {
  struct Refusal {
    const char *text;
    // The offset counts bytes from 0; line and column count from 1, and the column counts
    // characters, not bytes.
    size_t offset, line, column;
  };
  const Refusal refusals[] = {
      {"gpu-lower-to-nvvm-pipeline{opt-level=abc}", 37, 1, 38},
      {"cse,\n  nope", 7, 2, 3},
      {"cse,\xc3\xa9x(", 8, 1, 8},
  };
  ASSERT_EQ(vgp_register_library_pipelines(nullptr), VGP_OK);
  for (const Refusal &refusal : refusals) {
    SCOPED_TRACE(refusal.text);
    vgp_pipeline *pipeline = nullptr;
    vgp_error *error = nullptr;
    // Fatal, because the accessors below need an error. A refused read leaves `pipeline` null, so
    // there is nothing to destroy.
    ASSERT_NE(vgp_pipeline_read(refusal.text, std::strlen(refusal.text), &pipeline, &error),
              VGP_OK);
    size_t offset = 0, line = 0, column = 0;
    vgp_string text{nullptr, 0};
    vgp_error_offset(error, &offset);
    vgp_error_line(error, &line);
    vgp_error_column(error, &column);
    vgp_error_text(error, &text);
    EXPECT_EQ(offset, refusal.offset);
    EXPECT_EQ(line, refusal.line);
    EXPECT_EQ(column, refusal.column);
    // The error hands back the whole text, so a caller can apply the offset to it without keeping
    // the input.
    EXPECT_EQ(std::string(text.data, text.size), refusal.text);
    vgp_error_destroy(error);
  }
}

} // namespace

//===- CInterfaceFuzzer.cpp - The C interface: text in, built, edited -----===//
//
// The input is pipeline text, a NUL byte, then the text an edit inserts
// (no NUL: the whole input is the pipeline text and the edits insert
// "cse"). Through the C interface alone, the pipeline text is read; when it
// reads, every output is written, its canonical text must read back to an
// equal pipeline, and each edit (insert before and after, replace, without,
// fields set from the edit text) at a step the last byte picks is made,
// printed and compared with the original; everything made is freed. Any
// refusal must come with an error object that says what was refused. The
// sanitizers and the leak check watch the rest.
//
//===----------------------------------------------------------------------===//
#include "FuzzSupport.h"

#include "vorn-gpu-pipelines-c/vorn-gpu-pipelines.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

/// Frees an output buffer; fails when a call that succeeded left none.
void consume(vgp_status status, char *buffer, const std::string &input) {
  if (status == VGP_OK && !buffer)
    vgp_fuzz::fail("a call succeeded without its output", input);
  vgp_string_free(buffer);
}

/// Checks that a refusal came with an error object of its own status.
void checkRefusal(vgp_status status, vgp_error *error, const std::string &input) {
  if (status == VGP_OK) {
    if (error)
      vgp_fuzz::fail("a success left an error object", input);
    return;
  }
  vgp_status recorded = VGP_OK;
  vgp_string message{nullptr, 0};
  if (!error || vgp_error_status(error, &recorded) != VGP_OK || recorded != status ||
      vgp_error_message(error, &message) != VGP_OK || message.size == 0)
    vgp_fuzz::fail("a refusal without its error", input);
  char *json = nullptr;
  size_t size = 0;
  consume(vgp_error_json(error, &json, &size), json, input);
  vgp_error_destroy(error);
}

/// Every output of a pipeline, each freed.
void writeEverything(const vgp_pipeline *pipeline, const std::string &input) {
  using Writer = vgp_status (*)(const vgp_pipeline *, char **, size_t *, vgp_error **);
  for (Writer write : {vgp_pipeline_print, vgp_pipeline_dump, vgp_pipeline_canonical_text,
                       vgp_pipeline_fingerprint, vgp_pipeline_canonical_form}) {
    char *out = nullptr;
    size_t size = 0;
    consume(write(pipeline, &out, &size, nullptr), out, input);
  }
  for (vgp_pipeline_document document :
       {VGP_DOCUMENT_BUILD, VGP_DOCUMENT_PRINT, VGP_DOCUMENT_FINGERPRINT}) {
    char *out = nullptr;
    size_t size = 0;
    consume(vgp_pipeline_json(pipeline, document, &out, &size, nullptr), out, input);
  }
  size_t notes = 0;
  vgp_pipeline_note_count(pipeline, &notes, nullptr);
  for (size_t i = 0; i < notes; ++i) {
    vgp_string kind{nullptr, 0}, message{nullptr, 0};
    if (vgp_pipeline_note(pipeline, i, &kind, &message, nullptr) != VGP_OK)
      vgp_fuzz::fail("a counted note is not there", input);
  }
}

/// What its canonical text reads back to is equal to it.
void checkReadsBack(const vgp_pipeline *pipeline, const std::string &input) {
  char *canonical = nullptr;
  size_t size = 0;
  if (vgp_pipeline_canonical_text(pipeline, &canonical, &size, nullptr) != VGP_OK)
    vgp_fuzz::fail("no canonical text", input);
  vgp_pipeline *again = nullptr;
  vgp_status status = vgp_pipeline_read(canonical, size, &again, nullptr);
  int equal = 0;
  if (status != VGP_OK || vgp_pipeline_equal(pipeline, again, &equal, nullptr) != VGP_OK || !equal)
    vgp_fuzz::fail("the canonical text does not read back to an equal pipeline",
                   input + "\ncanonical: " + std::string(canonical, size));
  vgp_string_free(canonical);
  vgp_pipeline_destroy(again);
}

/// Compares an edit's result with the original, then frees it.
void compareAndFree(const vgp_pipeline *original, vgp_pipeline *edited, const std::string &input) {
  writeEverything(edited, input);
  vgp_diff *diff = nullptr;
  if (vgp_diff_create(original, edited, &diff, nullptr) != VGP_OK)
    vgp_fuzz::fail("no diff of an edit", input);
  char *out = nullptr;
  size_t size = 0;
  consume(vgp_diff_text(diff, &out, &size, nullptr), out, input);
  consume(vgp_diff_json(diff, &out, &size, nullptr), out, input);
  vgp_diff_destroy(diff);
  vgp_pipeline_destroy(edited);
}

void edit(const vgp_pipeline *pipeline, uint8_t pick, const std::string &editText,
          const std::string &input) {
  size_t steps = 0;
  vgp_pipeline_step_count(pipeline, &steps, nullptr);
  // One past the last step too, which every edit refuses.
  const vgp_selector step{nullptr, 0, steps == 0 ? 1 : pick % (steps + 1) + 1};
  using TextEdit = vgp_status (*)(const vgp_pipeline *, const vgp_selector *, const char *, size_t,
                                  vgp_pipeline **, vgp_error **);
  for (TextEdit apply :
       {vgp_pipeline_insert_before, vgp_pipeline_insert_after, vgp_pipeline_replace}) {
    vgp_pipeline *edited = nullptr;
    vgp_error *error = nullptr;
    vgp_status status = apply(pipeline, &step, editText.data(), editText.size(), &edited, &error);
    checkRefusal(status, error, input);
    if (status == VGP_OK)
      compareAndFree(pipeline, edited, input);
  }
  vgp_pipeline *edited = nullptr;
  vgp_error *error = nullptr;
  const vgp_selector byName{editText.data(), editText.size(), 0};
  const vgp_selector both[] = {step, byName};
  vgp_status status = vgp_pipeline_without(pipeline, both, 2, &edited, &error);
  checkRefusal(status, error, input);
  if (status == VGP_OK)
    compareAndFree(pipeline, edited, input);

  // The edit text as a field name, with a value of each kind.
  vgp_field_settings *settings = nullptr;
  vgp_field_settings_create(&settings, nullptr);
  const vgp_string elements[] = {{editText.data(), editText.size()}, {"x", 1}};
  switch (pick % 4) {
  case 0:
    vgp_field_settings_add_bool(settings, editText.data(), editText.size(), pick & 1, nullptr);
    break;
  case 1:
    vgp_field_settings_add_int(settings, editText.data(), editText.size(),
                               int64_t{static_cast<int8_t>(pick)} * (int64_t{1} << (pick % 40)),
                               nullptr);
    break;
  case 2:
    vgp_field_settings_add_string(settings, "target-chip", 11, editText.data(), editText.size(),
                                  nullptr);
    break;
  default:
    vgp_field_settings_add_list(settings, editText.data(), editText.size(), elements, 2, nullptr);
    break;
  }
  status = vgp_pipeline_with_fields(pipeline, &step, settings, &edited, &error);
  checkRefusal(status, error, input);
  if (status == VGP_OK)
    compareAndFree(pipeline, edited, input);
  vgp_field_settings_destroy(settings);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  vgp_register_library_pipelines(nullptr);
  const std::string input(reinterpret_cast<const char *>(data), size);
  const size_t nul = input.find('\0');
  const std::string text = input.substr(0, nul);
  const std::string editText = nul == std::string::npos ? "cse" : input.substr(nul + 1);

  vgp_pipeline *pipeline = nullptr;
  vgp_error *error = nullptr;
  vgp_status status = vgp_pipeline_read(text.data(), text.size(), &pipeline, &error);
  checkRefusal(status, error, input);
  if (status != VGP_OK)
    return 0;
  writeEverything(pipeline, input);
  checkReadsBack(pipeline, input);
  edit(pipeline, size > 0 ? data[size - 1] : 0, editText, input);
  vgp_pipeline_destroy(pipeline);
  return 0;
}

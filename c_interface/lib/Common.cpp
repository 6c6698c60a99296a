//===- Common.cpp - Versions, status names, error objects -----------------===//
#include "Boundary.h"
#include "CInterfaceVersion.h"

#include "inspection/Fingerprint.h"
#include "inspection/PipelineJson.h"
#include "inspection/RefusalJson.h"

#include <cstdlib>

using namespace vgp::c_interface;

extern "C" {

// Gives C callers the version values, a fixed name for each status code, and read access to error
// objects. The plain error readers test both pointers before touching either, and report by status
// alone because they take no error slot. Only the JSON reader builds new text, so it alone runs
// under guarded and hands its result out through owned.
unsigned vgp_interface_version(void) { return VGP_INTERFACE_VERSION; }

const char *vgp_c_library_version(void) { return VGP_C_LIBRARY_VERSION_STRING; }

const char *vgp_library_version(void) { return vgp::libraryVersion(); }

// The switch has no default, so a compiler that warns about unhandled enumerators will point here
// when a status is added. An integer from C that matches no case falls to the last return.
const char *vgp_status_name(vgp_status status) {
  switch (status) {
  case VGP_OK:
    return "ok";
  case VGP_ERROR_INVALID_TEXT:
    return "invalid-text";
  case VGP_ERROR_UNKNOWN_NAME:
    return "unknown-name";
  case VGP_ERROR_REFUSED_EDIT:
    return "refused-edit";
  case VGP_ERROR_NULL_ARGUMENT:
    return "null-argument";
  case VGP_ERROR_INVALID_ARGUMENT:
    return "invalid-argument";
  case VGP_ERROR_PLUGIN:
    return "plugin";
  case VGP_ERROR_NO_MEMORY:
    return "no-memory";
  case VGP_ERROR_INTERNAL:
    return "internal";
  case VGP_STATUS_MAX_ENUM:
    break;
  }
  return "unknown-status";
}

// Uses free, so the buffer must come from the malloc family and not from new; NULL does nothing.
void vgp_string_free(char *buffer) { std::free(buffer); }

void vgp_error_destroy(vgp_error *error) { delete error; }

vgp_status vgp_error_status(const vgp_error *error, vgp_status *status) {
  if (!error || !status)
    return VGP_ERROR_NULL_ARGUMENT;
  *status = error->status;
  return VGP_OK;
}

vgp_status vgp_error_kind(const vgp_error *error, vgp_string *kind) {
  if (!error || !kind)
    return VGP_ERROR_NULL_ARGUMENT;
  return borrowed(error->kind, kind);
}

vgp_status vgp_error_message(const vgp_error *error, vgp_string *message) {
  if (!error || !message)
    return VGP_ERROR_NULL_ARGUMENT;
  return borrowed(error->message, message);
}

vgp_status vgp_error_text(const vgp_error *error, vgp_string *text) {
  if (!error || !text)
    return VGP_ERROR_NULL_ARGUMENT;
  return borrowed(error->text, text);
}

vgp_status vgp_error_offset(const vgp_error *error, size_t *offset) {
  if (!error || !offset)
    return VGP_ERROR_NULL_ARGUMENT;
  *offset = error->offset;
  return VGP_OK;
}

vgp_status vgp_error_line(const vgp_error *error, size_t *line) {
  if (!error || !line)
    return VGP_ERROR_NULL_ARGUMENT;
  *line = error->line;
  return VGP_OK;
}

vgp_status vgp_error_column(const vgp_error *error, size_t *column) {
  if (!error || !column)
    return VGP_ERROR_NULL_ARGUMENT;
  *column = error->column;
  return VGP_OK;
}

vgp_status vgp_error_report(const vgp_error *error, vgp_string *report) {
  if (!error || !report)
    return VGP_ERROR_NULL_ARGUMENT;
  return borrowed(error->report, report);
}

vgp_status vgp_error_json(const vgp_error *error, char **json, size_t *size) {
  if (!error || !json || !size)
    return VGP_ERROR_NULL_ARGUMENT;
  // The error slot is null because the function has no vgp_error parameter; a failure here shows
  // only in the status.
  return guarded("vgp_error_json", nullptr, [&](Failure &failure) {
    // The document is rendered from the stored refusal on each call, not from the report text.
    return owned(failure, vgp::dumpJson(vgp::refusalJson(error->refusal)) + "\n", json, size);
  });
}

} // extern "C"

//===- Boundary.cpp - Arguments in, strings out, failures as data ---------===//
#include "Boundary.h"

#include "inspection/TextFormat.h"

#include "quor/CommandLine.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace vgp::c_interface {

namespace {

/// What the tool's error document calls a failure of `status`.
Refusal::Kind refusalKind(vgp_status status) {
  // The statuses with no case here, such as VGP_ERROR_NULL_ARGUMENT and
  // VGP_ERROR_INVALID_ARGUMENT, count as Usage through the default, and so does any status added
  // later without a case of its own.
  switch (status) {
  case VGP_ERROR_INVALID_TEXT:
    return Refusal::Kind::InvalidText;
  case VGP_ERROR_UNKNOWN_NAME:
    return Refusal::Kind::UnknownName;
  case VGP_ERROR_NO_MEMORY:
  case VGP_ERROR_INTERNAL:
    return Refusal::Kind::Internal;
  default:
    return Refusal::Kind::Usage;
  }
}

} // namespace

// The error is built completely before it is stored, so an exception on the way leaves an earlier
// error in place, while a second success replaces it.
vgp_status Failure::fail(vgp_status status, std::string kind, std::string message,
                         std::string_view text, size_t offset) {
  auto made = std::make_unique<vgp_error>();
  made->status = status;
  made->kind = std::move(kind);
  made->message = std::move(message);
  made->text = std::string(text);
  // With neither text nor offset there is no place to name, and offset, line and column keep their
  // initial 0.
  if (!text.empty() || offset > 0) {
    made->offset = offset;
    quor::cl::TextPosition place =
        quor::cl::positionInText(quor::StringRef(text.data(), text.size()), offset);
    made->line = place.line;
    made->column = place.column;
  }
  made->report = "error: " + made->message + "\n";
  // Reads the members of `made`, since the `message` parameter has been moved from by now.
  made->refusal = {refusalKind(status), made->message, made->text, made->offset};
  error = std::move(made);
  return status;
}

// Does not go through fail(), because the refusal already carries its own place and report, which
// fail() would compute again from the text.
vgp_status Failure::textRefused(const PipelineTextFailure &refused) {
  const vgp_status status = refused.unknownName ? VGP_ERROR_UNKNOWN_NAME : VGP_ERROR_INVALID_TEXT;
  auto made = std::make_unique<vgp_error>();
  made->status = status;
  made->kind = refused.unknownName ? "unknown-name" : "invalid-text";
  made->message = refused.message;
  made->text = refused.text;
  made->offset = refused.column;
  made->line = refused.place.line;
  made->column = refused.place.column;
  made->report = refused.report();
  made->refusal = refusalOf(refused);
  error = std::move(made);
  return status;
}

// The text reads like "vgp_options_count: 'handle' is NULL", with `what` quoted as the caller
// spelt it.
vgp_status Failure::nullArgument(const char *what) {
  return fail(VGP_ERROR_NULL_ARGUMENT, "null-argument",
              std::string(function) + ": '" + what + "' is NULL");
}

// For index 3 of 3 pipelines the message ends in "pipeline 3 is out of range (3 there)".
vgp_status Failure::indexOutOfRange(const char *what, size_t index, size_t count) {
  return fail(VGP_ERROR_INVALID_ARGUMENT, "invalid-argument",
              std::string(function) + ": " + what + " " + std::to_string(index) +
                  " is out of range (" + std::to_string(count) + " there)");
}

vgp_status Failure::internal(const std::string &message) {
  return fail(VGP_ERROR_INTERNAL, "internal", std::string(function) + ": " + message);
}

bool textArgument(Failure &failure, const char *data, size_t size, const char *what,
                  std::string_view &text) {
  // A null pointer with size 0 passes and gives an empty view. The view borrows the caller's bytes
  // and needs no NUL after them.
  if (!data && size > 0) {
    failure.fail(VGP_ERROR_NULL_ARGUMENT, "null-argument",
                 std::string(failure.function) + ": '" + what + "' is NULL with a size of " +
                     std::to_string(size));
    return false;
  }
  text = data ? std::string_view(data, size) : std::string_view();
  return true;
}

// Never fails, so a caller may drop the result. The pointer holds until `text` is changed or
// destroyed.
vgp_status borrowed(const std::string &text, vgp_string *out) {
  out->data = text.c_str();
  out->size = text.size();
  return VGP_OK;
}

vgp_status owned(Failure &failure, const std::string &text, char **out, size_t *size) {
  // One byte more than the text for the NUL, which `*size` leaves out: "ab" takes 3 bytes and
  // reports 2.
  char *buffer = static_cast<char *>(std::malloc(text.size() + 1));
  // malloc reports exhaustion by returning null instead of throwing, so guarded's bad_alloc
  // handler would not see it. Neither output is written in this case.
  if (!buffer)
    return failure.fail(VGP_ERROR_NO_MEMORY, "no-memory", "memory ran out");
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  *out = buffer;
  *size = text.size();
  return VGP_OK;
}

// `index` is unsigned, so the upper bound is the whole check; with a count of 0 every index fails.
bool inRange(Failure &failure, const char *what, size_t index, size_t count) {
  if (index < count)
    return true;
  failure.indexOutOfRange(what, index, count);
  return false;
}

} // namespace vgp::c_interface

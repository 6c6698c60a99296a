//===- Boundary.h - The line between the C interface and the C++ layers ---===//
//
// Every function of the C interface runs its body through `guarded`, which
// is where the conventions of common.h are kept: the error out-parameter is
// cleared first and filled on failure, and no exception gets past it (one
// becomes VGP_ERROR_NO_MEMORY or VGP_ERROR_INTERNAL). The helpers below
// check arguments the same way everywhere: a NULL handle or out-parameter, a
// NULL string pointer with a length, an index past the end.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_C_INTERFACE_BOUNDARY_H
#define VGP_C_INTERFACE_BOUNDARY_H

#include "vorn-gpu-pipelines-c/common.h"

#include "inspection/PipelineReading.h"
#include "inspection/RefusalJson.h"

#include <cstddef>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct vgp_error {
  vgp_status status = VGP_ERROR_INTERNAL;
  std::string kind;
  std::string message;
  std::string text;
  size_t offset = 0;
  size_t line = 0;
  size_t column = 0;
  /// As the tool reports it on standard error.
  std::string report;
  /// What the tool's error document says of it.
  vgp::Refusal refusal;
};

namespace vgp::c_interface {

/// Collects the failure of one call. Every `fail...` returns the status to
/// return, so that a body reads `return failure.nullArgument(...)`.
class Failure {
public:
  explicit Failure(const char *function) : function(function) {}

  /// A failure of status `status` and kind `kind`, about `text` at
  /// `offset` (0-based byte).
  vgp_status fail(vgp_status status, std::string kind, std::string message,
                  std::string_view text = {}, size_t offset = 0);
  /// The refusal of pipeline or option text, as readPipeline reports it.
  vgp_status textRefused(const PipelineTextFailure &failure);
  vgp_status nullArgument(const char *what);
  vgp_status indexOutOfRange(const char *what, size_t index, size_t count);
  vgp_status internal(const std::string &message);

  /// The error made, for the caller; null when none was.
  std::unique_ptr<vgp_error> take() { return std::move(error); }

  const char *const function;

private:
  std::unique_ptr<vgp_error> error;
};

/// Runs `body(failure)` and keeps common.h's promises about `error`.
template <typename Body>
vgp_status guarded(const char *function, vgp_error **error, Body &&body) noexcept {
  if (error)
    *error = nullptr;
  vgp_status status = VGP_ERROR_INTERNAL;
  std::unique_ptr<vgp_error> made;
  try {
    Failure failure(function);
    status = body(failure);
    if (status != VGP_OK) {
      made = failure.take();
      if (!made) {
        Failure generic(function);
        generic.internal("the call failed without saying why");
        made = generic.take();
      }
    }
  } catch (const std::bad_alloc &) {
    status = VGP_ERROR_NO_MEMORY;
  } catch (const std::exception &caught) {
    status = VGP_ERROR_INTERNAL;
    try {
      Failure failure(function);
      failure.internal(caught.what());
      made = failure.take();
    } catch (...) {
    }
  } catch (...) {
    status = VGP_ERROR_INTERNAL;
  }
  if (status == VGP_ERROR_NO_MEMORY && !made) {
    try {
      Failure failure(function);
      failure.fail(VGP_ERROR_NO_MEMORY, "no-memory", "memory ran out");
      made = failure.take();
    } catch (...) {
    }
  }
  if (error && status != VGP_OK)
    *error = made.release();
  return status;
}

/// The `size` bytes at `data` as a string view; false, with the failure
/// made, for a NULL pointer with a length.
bool textArgument(Failure &failure, const char *data, size_t size, const char *what,
                  std::string_view &text);

/// Writes a borrowed view of `text`, which must outlive it.
vgp_status borrowed(const std::string &text, vgp_string *out);

/// Hands out a copy of `text` as an owned buffer (malloc'd, NUL after it).
vgp_status owned(Failure &failure, const std::string &text, char **out, size_t *size);

/// `index` lies below `count`; else the failure is made.
bool inRange(Failure &failure, const char *what, size_t index, size_t count);

} // namespace vgp::c_interface

/// A check of a pointer argument inside a guarded body.
#define VGP_C_REQUIRE(failure, pointer)                                                            \
  do {                                                                                             \
    if (!(pointer))                                                                                \
      return (failure).nullArgument(#pointer);                                                     \
  } while (false)

#endif

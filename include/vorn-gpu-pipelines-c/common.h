/*===- vorn-gpu-pipelines-c/common.h - Status, errors, strings, versions ---===*
 *
 * What every part of the C interface shares. The conventions, which every
 * function of every header follows:
 *
 * - Handles are opaque. Each handle type has exactly one destroy function,
 *   which takes NULL and does nothing; every function that hands out a new
 *   handle says which one frees it. Destroying a handle twice, or using it
 *   after it is destroyed, is the caller's fault: the library cannot see it.
 * - Strings go in as a pointer and a length in bytes: no NUL is needed, and
 *   bytes after the length are never read. A NULL pointer with length 0 is
 *   the empty string; a NULL pointer with any other length is refused
 *   (VGP_ERROR_NULL_ARGUMENT). A length that runs past the caller's data is
 *   the caller's fault.
 * - Strings come out either as a borrowed view (vgp_string: valid while the
 *   handle it came from lives, never freed by the caller) or as an owned
 *   buffer (char ** + size_t *: freed with vgp_string_free). Both are
 *   followed by a NUL byte that the size does not count, so that text
 *   without NULs can be used as a C string as it is.
 * - Every function that can fail returns a vgp_status and takes a
 *   vgp_error ** as its last argument. On failure, when that argument is not
 *   NULL, *error receives a new error object that the caller frees with
 *   vgp_error_destroy; on success *error is set to NULL. Passing NULL drops
 *   the details; the status stays. Out-parameters are left as they were on
 *   failure.
 * - A NULL handle or a NULL out-parameter is VGP_ERROR_NULL_ARGUMENT, never a
 *   crash. No function aborts, exits, writes to a stream or lets a C++
 *   exception through.
 * - Threads: every handle is immutable once made, so any number of threads
 *   may read one handle at once. Creating and destroying handles is safe
 *   from any thread; destroying one while another thread uses it is not.
 *   Each function's comment says where it differs.
 *
 * The interface keeps its ABI across releases of the C++ libraries: within
 * SONAME libvorn-gpu-pipelines-c.so.1 functions are only ever added, none is
 * removed or changed, and enumerators keep their values.
 *
 *===----------------------------------------------------------------------===*/
#ifndef VORN_GPU_PIPELINES_C_COMMON_H
#define VORN_GPU_PIPELINES_C_COMMON_H

#include <stddef.h>
#include <stdint.h>

#if defined(VGP_C_BUILDING_LIBRARY)
#define VGP_C_API __attribute__((visibility("default")))
#else
#define VGP_C_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The interface version this header declares. It grows by one with every
 * release that adds functions; vgp_interface_version() gives the loaded
 * library's, which is at least this when every declared function is there. */
#define VGP_INTERFACE_VERSION 1

/* What a call came to. Values never change; new ones may be added. */
typedef enum vgp_status {
  VGP_OK = 0,
  /* Pipeline text or option text that does not read. */
  VGP_ERROR_INVALID_TEXT = 1,
  /* A pipeline, pass, option or field name that names nothing registered. */
  VGP_ERROR_UNKNOWN_NAME = 2,
  /* An edit the pipeline does not allow: a step out of range, a field the
   * record lacks, a value of the wrong type (the error's kind says which). */
  VGP_ERROR_REFUSED_EDIT = 3,
  /* A NULL handle, out-parameter or string pointer with a length. */
  VGP_ERROR_NULL_ARGUMENT = 4,
  /* An argument outside what the function takes: an index past the end, a
   * document kind it does not write, a request it cannot serve. */
  VGP_ERROR_INVALID_ARGUMENT = 5,
  /* A plugin that could not be loaded. */
  VGP_ERROR_PLUGIN = 6,
  /* Memory ran out. */
  VGP_ERROR_NO_MEMORY = 7,
  /* The library could not do its part (a digest that could not be computed,
   * say). */
  VGP_ERROR_INTERNAL = 8,
  /* Never returned: it keeps the type as wide as int in C and C++ alike,
   * so that any value a caller holds can be passed to vgp_status_name. */
  VGP_STATUS_MAX_ENUM = 0x7FFFFFFF
} vgp_status;

/* A borrowed view of bytes: `size` bytes at `data`, then a NUL byte. */
typedef struct vgp_string {
  const char *data;
  size_t size;
} vgp_string;

/* Why a call failed. */
typedef struct vgp_error vgp_error;

/* The interface version of the loaded library (see VGP_INTERFACE_VERSION).
 * Never fails; any thread. */
VGP_C_API unsigned vgp_interface_version(void);

/* The C library's own version, "MAJOR.MINOR.PATCH", MAJOR that of its SONAME.
 * Static storage; never fails; any thread. */
VGP_C_API const char *vgp_c_library_version(void);

/* The version of the C++ libraries it stands on, "MAJOR.MINOR.PATCH", as the
 * tool's --version states it. Static storage; never fails; any thread. */
VGP_C_API const char *vgp_library_version(void);

/* The status's name in lower case with hyphens ("invalid-text"; "ok");
 * "unknown-status" for any other value from 0 up. Static
 * storage; never fails; any thread. */
VGP_C_API const char *vgp_status_name(vgp_status status);

/* Frees an owned buffer that a function of this interface handed out. NULL
 * does nothing. */
VGP_C_API void vgp_string_free(char *buffer);

/* Frees an error object. NULL does nothing.
 *
 * The accessors below take no vgp_error ** of their own: a NULL argument
 * (and, for vgp_error_json, memory running out) is all that can fail them,
 * and the status says so. */
VGP_C_API void vgp_error_destroy(vgp_error *error);

/* The status the failing call returned. */
VGP_C_API vgp_status vgp_error_status(const vgp_error *error, vgp_status *status);

/* What failed, finer than the status, as a word of lower case and hyphens:
 * "invalid-text", "unknown-name", "null-argument", "invalid-argument",
 * "usage", "plugin", "no-memory", "internal", and for refused edits
 * "step-out-of-range", "unknown-pass", "bad-text", "unknown-field",
 * "bad-field-value", "wrong-value-type", "unregistered-pass" or
 * "wrong-anchor". Borrowed from `error`. */
VGP_C_API vgp_status vgp_error_kind(const vgp_error *error, vgp_string *kind);

/* One line, without "error: ". Bytes taken from the input are quoted and
 * escaped. Borrowed from `error`. */
VGP_C_API vgp_status vgp_error_message(const vgp_error *error, vgp_string *message);

/* The text that was refused (pipeline text, option text, a name); empty when
 * no text is at fault. Borrowed from `error`. */
VGP_C_API vgp_status vgp_error_text(const vgp_error *error, vgp_string *text);

/* Where in that text the message points: the 0-based byte offset, and the
 * same place as people count it, the 1-based line and the 1-based column in
 * characters on that line. All 0 when no text is at fault. */
VGP_C_API vgp_status vgp_error_offset(const vgp_error *error, size_t *offset);
VGP_C_API vgp_status vgp_error_line(const vgp_error *error, size_t *line);
VGP_C_API vgp_status vgp_error_column(const vgp_error *error, size_t *column);

/* The error as the tool reports it on standard error: "error: MESSAGE\n",
 * then for refused text the text and a caret line. Borrowed from `error`. */
VGP_C_API vgp_status vgp_error_report(const vgp_error *error, vgp_string *report);

/* The error document ("vorn-gpu-pipelines/error/1") that the tool writes
 * with --format=json for the same refusal, final newline included. Owned:
 * free *json with vgp_string_free. */
VGP_C_API vgp_status vgp_error_json(const vgp_error *error, char **json, size_t *size);

#ifdef __cplusplus
}
#endif

#endif

/*===- vorn-gpu-pipelines-c/pipeline.h - A built pipeline ------------------===*
 *
 * A vgp_pipeline is a built pass pipeline held as an immutable value, with
 * where it came from: the text given, the named pipeline and its option
 * text, and the notes the tool prints for it. It is read from pipeline text
 * (the grammar of `vorn-gpu-pipelines help pipeline-text`), built from a
 * pipeline name and option text, or made by an edit (edit.h); every one is
 * freed by vgp_pipeline_destroy. Conventions: common.h.
 *
 *===----------------------------------------------------------------------===*/
#ifndef VORN_GPU_PIPELINES_C_PIPELINE_H
#define VORN_GPU_PIPELINES_C_PIPELINE_H

#include "vorn-gpu-pipelines-c/common.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vgp_pipeline vgp_pipeline;

/* A C++ caller's `vorn::OpPassManager *`, passed through as it is. It must be
 * a manager of the program's own copy of the shared framework library, the
 * one this library is linked to. */
typedef struct vgp_op_pass_manager vgp_op_pass_manager;

/* Reads and builds pipeline text, as the tool reads its PIPELINE argument:
 * `NAME`, `NAME{option text}`, passes, nestings `OP(...)`, on
 * "builtin.module". VGP_ERROR_INVALID_TEXT for text that does not read,
 * VGP_ERROR_UNKNOWN_NAME for a name that no pipeline or pass has; the error
 * points into the text. *pipeline receives a new handle; free it with
 * vgp_pipeline_destroy. */
VGP_C_API vgp_status vgp_pipeline_read(const char *text, size_t text_size, vgp_pipeline **pipeline,
                                       vgp_error **error);

/* Builds the pipeline registered as `name` with its options set by
 * `options` (option text, without braces: "cubin-chip=sm_90 opt-level=3"),
 * as `NAME{options}` would build. The error of text that does not read
 * points into `options`. *pipeline receives a new handle; free it with
 * vgp_pipeline_destroy. */
VGP_C_API vgp_status vgp_pipeline_build(const char *name, size_t name_size, const char *options,
                                        size_t options_size, vgp_pipeline **pipeline,
                                        vgp_error **error);

VGP_C_API void vgp_pipeline_destroy(vgp_pipeline *pipeline);

/* The text it stands for: the text read, `NAME{options}` for a built one,
 * the canonical text for an edited one. Diff's header lines show it.
 * Borrowed. */
VGP_C_API vgp_status vgp_pipeline_source(const vgp_pipeline *pipeline, vgp_string *source,
                                         vgp_error **error);

/* The pipeline's name when the text is one named pipeline, else the whole
 * text; and its option text as given (empty when none). As the tool's JSON
 * documents have them under "pipeline" and "options". Borrowed. */
VGP_C_API vgp_status vgp_pipeline_name(const vgp_pipeline *pipeline, vgp_string *name,
                                       vgp_error **error);
VGP_C_API vgp_status vgp_pipeline_options(const vgp_pipeline *pipeline, vgp_string *options,
                                          vgp_error **error);

/* The operation the top-level manager runs on: "builtin.module". Borrowed. */
VGP_C_API vgp_status vgp_pipeline_anchor(const vgp_pipeline *pipeline, vgp_string *anchor,
                                         vgp_error **error);

/* The notes on option values it accepts but likely did not mean, as the
 * tool prints them on standard error without "note: " (`index` from 0), and
 * each note's kind: "not-one-of", "missing-required", "narrowed" or
 * "unknown-value". Borrowed. */
VGP_C_API vgp_status vgp_pipeline_note_count(const vgp_pipeline *pipeline, size_t *count,
                                             vgp_error **error);
VGP_C_API vgp_status vgp_pipeline_note(const vgp_pipeline *pipeline, size_t index, vgp_string *kind,
                                       vgp_string *message, vgp_error **error);

/* Its steps: every pass in execution order across every nesting, numbered
 * from 1 as the tool numbers them. For step `step` (1 to the count): the
 * anchors it runs under joined by "/" ("builtin.module/gpu.module"), the
 * pass's name in pipeline text, its constructor relative to namespace vorn,
 * and its record's name (empty for a pass without one). Borrowed.
 * VGP_ERROR_INVALID_ARGUMENT for a step number outside them. */
VGP_C_API vgp_status vgp_pipeline_step_count(const vgp_pipeline *pipeline, size_t *count,
                                             vgp_error **error);
VGP_C_API vgp_status vgp_pipeline_step(const vgp_pipeline *pipeline, size_t step,
                                       vgp_string *anchor_path, vgp_string *pass,
                                       vgp_string *constructor, vgp_string *record,
                                       vgp_error **error);

/* The record fields of a step, in declaration order (`field` from 0): the
 * name as pipeline text writes it ("target-chip"), the type ("bool",
 * "int32", "uint32", "string", "list<string>") and the value as the tool's
 * text shows it ('' for the empty string). Borrowed. */
VGP_C_API vgp_status vgp_pipeline_step_field_count(const vgp_pipeline *pipeline, size_t step,
                                                   size_t *count, vgp_error **error);
VGP_C_API vgp_status vgp_pipeline_step_field(const vgp_pipeline *pipeline, size_t step,
                                             size_t field, vgp_string *name, vgp_string *type,
                                             vgp_string *value, vgp_error **error);

/* What the tool writes on standard output, byte for byte, final newline
 * included:
 *   vgp_pipeline_print   `print`: one line, NAME{every option} for one named
 *                        pipeline, else the canonical text
 *   vgp_pipeline_dump    `build`: the passes as nested text, one per line
 * Owned: free *text with vgp_string_free. */
VGP_C_API vgp_status vgp_pipeline_print(const vgp_pipeline *pipeline, char **text, size_t *size,
                                        vgp_error **error);
VGP_C_API vgp_status vgp_pipeline_dump(const vgp_pipeline *pipeline, char **text, size_t *size,
                                       vgp_error **error);

/* The canonical pipeline text on one line, every element explicit and
 * every pipeline expanded, without a newline. It reads back to an equal
 * pipeline. Owned: free *text with vgp_string_free. */
VGP_C_API vgp_status vgp_pipeline_canonical_text(const vgp_pipeline *pipeline, char **text,
                                                 size_t *size, vgp_error **error);

/* The documents of one pipeline that the tool writes with --format=json. */
typedef enum vgp_pipeline_document {
  /* `build --format=json`: "vorn-gpu-pipelines/build/1" */
  VGP_DOCUMENT_BUILD = 0,
  /* `print --format=json`: "vorn-gpu-pipelines/print/1" */
  VGP_DOCUMENT_PRINT = 1,
  /* `fingerprint --format=json`: "vorn-gpu-pipelines/fingerprint/1" */
  VGP_DOCUMENT_FINGERPRINT = 2,
  /* Not a document: it keeps the type as wide as int in C and C++ alike. */
  VGP_DOCUMENT_MAX_ENUM = 0x7FFFFFFF
} vgp_pipeline_document;

/* The document, byte for byte as the tool writes it, final newline
 * included. VGP_ERROR_INVALID_ARGUMENT for another value of `document`.
 * Owned: free *json with vgp_string_free. */
VGP_C_API vgp_status vgp_pipeline_json(const vgp_pipeline *pipeline, vgp_pipeline_document document,
                                       char **json, size_t *size, vgp_error **error);

/* The fingerprint: the SHA-256 of the canonical form, 64 lower-case hex
 * digits without a newline (`fingerprint` prints it with one). Owned. */
VGP_C_API vgp_status vgp_pipeline_fingerprint(const vgp_pipeline *pipeline, char **digest,
                                              size_t *size, vgp_error **error);

/* The canonical form, the bytes the fingerprint digests, as
 * `fingerprint --canonical` writes them (no newline). Owned. */
VGP_C_API vgp_status vgp_pipeline_canonical_form(const vgp_pipeline *pipeline, char **form,
                                                 size_t *size, vgp_error **error);

/* *equal is 1 when both build the same passes with the same records in the
 * same nestings (then their fingerprints agree), else 0. */
VGP_C_API vgp_status vgp_pipeline_equal(const vgp_pipeline *a, const vgp_pipeline *b, int *equal,
                                        vgp_error **error);

/* Appends copies of its passes to `manager` (a vorn::OpPassManager *), as
 * reading the canonical text into it would. VGP_ERROR_REFUSED_EDIT, kind
 * "wrong-anchor", with the manager unchanged, when the manager runs on
 * another operation. The caller keeps owning the manager; using it from
 * another thread meanwhile is the caller's fault. */
VGP_C_API vgp_status vgp_pipeline_append_to(const vgp_pipeline *pipeline,
                                            vgp_op_pass_manager *manager, vgp_error **error);

#ifdef __cplusplus
}
#endif

#endif

/*===- vorn-gpu-pipelines-c/edit.h - Edits of a built pipeline -------------===*
 *
 * Every edit reads a pipeline and makes a new one, never changing the one it
 * was asked of: the steps a selector picks removed, text inserted before or
 * after them or put in their place, fields of their records set. Inserted
 * text is read in the nesting of the step it goes beside. An edit that is
 * refused returns VGP_ERROR_REFUSED_EDIT (VGP_ERROR_INVALID_TEXT for text
 * that does not read, the error pointing into that text) with the error's
 * kind saying why. Each new pipeline is freed by vgp_pipeline_destroy.
 * Conventions: common.h.
 *
 *===----------------------------------------------------------------------===*/
#ifndef VORN_GPU_PIPELINES_C_EDIT_H
#define VORN_GPU_PIPELINES_C_EDIT_H

#include "vorn-gpu-pipelines-c/common.h"
#include "vorn-gpu-pipelines-c/pipeline.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Picks steps: with `pass` NULL, the one step numbered `step` (from 1);
 * else every step of the pass named by the `pass_size` bytes at `pass`, and
 * `step` is not read. */
typedef struct vgp_selector {
  const char *pass;
  size_t pass_size;
  size_t step;
} vgp_selector;

/* The pipeline without every step that any of the `count` selectors picks.
 * `selectors` may be NULL when `count` is 0. */
VGP_C_API vgp_status vgp_pipeline_without(const vgp_pipeline *pipeline,
                                          const vgp_selector *selectors, size_t count,
                                          vgp_pipeline **edited, vgp_error **error);

/* The pipeline with `text` read and inserted before, or after, each step the
 * selector picks. */
VGP_C_API vgp_status vgp_pipeline_insert_before(const vgp_pipeline *pipeline,
                                                const vgp_selector *selector, const char *text,
                                                size_t text_size, vgp_pipeline **edited,
                                                vgp_error **error);
VGP_C_API vgp_status vgp_pipeline_insert_after(const vgp_pipeline *pipeline,
                                               const vgp_selector *selector, const char *text,
                                               size_t text_size, vgp_pipeline **edited,
                                               vgp_error **error);

/* The pipeline with each step the selector picks replaced by `text`, read. */
VGP_C_API vgp_status vgp_pipeline_replace(const vgp_pipeline *pipeline,
                                          const vgp_selector *selector, const char *text,
                                          size_t text_size, vgp_pipeline **edited,
                                          vgp_error **error);

/* Fields to set, in order, each by its name in pipeline text
 * ("target-chip") with a typed value. Made by vgp_field_settings_create,
 * freed by vgp_field_settings_destroy. Unlike the other handles it changes:
 * the add functions append to it, so one thread at a time may use it. */
typedef struct vgp_field_settings vgp_field_settings;

VGP_C_API vgp_status vgp_field_settings_create(vgp_field_settings **settings, vgp_error **error);
VGP_C_API void vgp_field_settings_destroy(vgp_field_settings *settings);

/* A bool field (any nonzero `value` is true); an int32 or uint32 field (a
 * signed or an unsigned value; the field's range is checked when the edit
 * reads it, as in text); a string field; a list field, whose `count`
 * elements replace the record's (`elements` may be NULL when `count` is 0). */
VGP_C_API vgp_status vgp_field_settings_add_bool(vgp_field_settings *settings, const char *name,
                                                 size_t name_size, int value, vgp_error **error);
VGP_C_API vgp_status vgp_field_settings_add_int(vgp_field_settings *settings, const char *name,
                                                size_t name_size, int64_t value, vgp_error **error);
VGP_C_API vgp_status vgp_field_settings_add_uint(vgp_field_settings *settings, const char *name,
                                                 size_t name_size, uint64_t value,
                                                 vgp_error **error);
VGP_C_API vgp_status vgp_field_settings_add_string(vgp_field_settings *settings, const char *name,
                                                   size_t name_size, const char *value,
                                                   size_t value_size, vgp_error **error);
VGP_C_API vgp_status vgp_field_settings_add_list(vgp_field_settings *settings, const char *name,
                                                 size_t name_size, const vgp_string *elements,
                                                 size_t count, vgp_error **error);

/* The pipeline with `settings` set on each step the selector picks, read as
 * `pass{field=value ...}` is read: an unknown field ("did you mean"), a
 * value out of range or of another type than the field's is refused. */
VGP_C_API vgp_status vgp_pipeline_with_fields(const vgp_pipeline *pipeline,
                                              const vgp_selector *selector,
                                              const vgp_field_settings *settings,
                                              vgp_pipeline **edited, vgp_error **error);

#ifdef __cplusplus
}
#endif

#endif

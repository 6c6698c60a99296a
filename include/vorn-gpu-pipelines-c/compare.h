/*===- vorn-gpu-pipelines-c/compare.h - Diff and explain -------------------===*
 *
 * Two pipelines compared step by step (`diff`), and what one option of a
 * named pipeline reaches (`explain`), each as a result handle that holds
 * counts and writes the tool's text and JSON. Conventions: common.h.
 *
 *===----------------------------------------------------------------------===*/
#ifndef VORN_GPU_PIPELINES_C_COMPARE_H
#define VORN_GPU_PIPELINES_C_COMPARE_H

#include "vorn-gpu-pipelines-c/common.h"
#include "vorn-gpu-pipelines-c/pipeline.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The steps of A and B aligned and compared. Made by vgp_diff_create, freed
 * by vgp_diff_destroy; it keeps what it needs of both pipelines, which may
 * be destroyed first. */
typedef struct vgp_diff vgp_diff;

VGP_C_API vgp_status vgp_diff_create(const vgp_pipeline *a, const vgp_pipeline *b, vgp_diff **diff,
                                     vgp_error **error);
VGP_C_API void vgp_diff_destroy(vgp_diff *diff);

/* *equal is 1 when the pipelines run the same steps in the same nestings. */
VGP_C_API vgp_status vgp_diff_equal(const vgp_diff *diff, int *equal, vgp_error **error);

/* The steps only A runs, only B runs, and paired steps whose values differ;
 * the last line of the text form states them. */
VGP_C_API vgp_status vgp_diff_counts(const vgp_diff *diff, size_t *removed, size_t *added,
                                     size_t *changed, vgp_error **error);

/* How many steps each pipeline runs. */
VGP_C_API vgp_status vgp_diff_steps(const vgp_diff *diff, size_t *steps_a, size_t *steps_b,
                                    vgp_error **error);

/* *differs is 1 when the steps agree but their grouping into nested managers
 * does not. */
VGP_C_API vgp_status vgp_diff_nesting_differs(const vgp_diff *diff, int *differs,
                                              vgp_error **error);

/* What `diff A B` writes on standard output, without colour: nothing for
 * equal pipelines, else the header lines (naming each side by its
 * vgp_pipeline_source), a line per difference and the counts. Owned. */
VGP_C_API vgp_status vgp_diff_text(const vgp_diff *diff, char **text, size_t *size,
                                   vgp_error **error);

/* `diff --format=json`, byte for byte, final newline included. Owned. */
VGP_C_API vgp_status vgp_diff_json(const vgp_diff *diff, char **json, size_t *size,
                                   vgp_error **error);

/* What one option of one named pipeline reaches. Made by vgp_explain, freed
 * by vgp_explanation_destroy. */
typedef struct vgp_explanation vgp_explanation;

/* Builds the pipeline again with `option` at other values and compares.
 * `pipeline` must have been read as one named pipeline (NAME or
 * NAME{options}) or built by vgp_pipeline_build: else
 * VGP_ERROR_INVALID_ARGUMENT, kind "usage". VGP_ERROR_UNKNOWN_NAME for an
 * option the pipeline does not have. */
VGP_C_API vgp_status vgp_explain(const vgp_pipeline *pipeline, const char *option,
                                 size_t option_size, vgp_explanation **explanation,
                                 vgp_error **error);
VGP_C_API void vgp_explanation_destroy(vgp_explanation *explanation);

/* *changes is 1 when some value of the option makes the builder run other
 * passes; *fields counts the record fields the option reaches. */
VGP_C_API vgp_status vgp_explanation_changes_passes(const vgp_explanation *explanation,
                                                    int *changes, vgp_error **error);
VGP_C_API vgp_status vgp_explanation_field_count(const vgp_explanation *explanation, size_t *fields,
                                                 vgp_error **error);

/* `explain PIPELINE OPTION` and its --format=json, byte for byte, final
 * newline included. Owned. */
VGP_C_API vgp_status vgp_explanation_text(const vgp_explanation *explanation, char **text,
                                          size_t *size, vgp_error **error);
VGP_C_API vgp_status vgp_explanation_json(const vgp_explanation *explanation, char **json,
                                          size_t *size, vgp_error **error);

#ifdef __cplusplus
}
#endif

#endif

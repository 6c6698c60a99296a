/* A C program that uses an installed copy through the C interface: it reads
 * a pipeline, sets fields of one pass, compares the two, checks that the
 * edited pipeline has the fingerprint of the text that says the same, and
 * shows how a refusal reads. */
#include <vorn-gpu-pipelines-c/vorn-gpu-pipelines.h>

#include <stdio.h>
#include <string.h>

/* Prints what went wrong and frees the error; returns 1 for main. */
static int report(const char *what, vgp_status status, vgp_error *error) {
  vgp_string message = {NULL, 0};
  vgp_error_message(error, &message);
  fprintf(stderr, "%s: %s: %.*s\n", what, vgp_status_name(status), (int)message.size,
          message.data);
  vgp_error_destroy(error);
  return 1;
}

/* Reads pipeline text into *pipeline; prints the refusal, if any. */
static int read_text(const char *text, vgp_pipeline **pipeline) {
  vgp_error *error = NULL;
  vgp_status status = vgp_pipeline_read(text, strlen(text), pipeline, &error);
  return status == VGP_OK ? 0 : report("read", status, error);
}

/* 1 when both pipelines have one fingerprint, 0 when not, -1 on failure. */
static int same_fingerprint(const vgp_pipeline *a, const vgp_pipeline *b) {
  char *digest_a = NULL, *digest_b = NULL;
  size_t size_a = 0, size_b = 0;
  int same = -1;
  if (vgp_pipeline_fingerprint(a, &digest_a, &size_a, NULL) == VGP_OK &&
      vgp_pipeline_fingerprint(b, &digest_b, &size_b, NULL) == VGP_OK)
    same = size_a == size_b && memcmp(digest_a, digest_b, size_a) == 0;
  vgp_string_free(digest_a);
  vgp_string_free(digest_b);
  return same;
}

int main(void) {
  vgp_error *error = NULL;
  vgp_status status = vgp_register_library_pipelines(&error);
  if (status != VGP_OK)
    return report("register", status, error);

  vgp_pipeline *pipeline = NULL;
  if (read_text("gpu-lower-to-nvvm-pipeline{opt-level=3}", &pipeline))
    return 1;
  size_t steps = 0;
  vgp_pipeline_step_count(pipeline, &steps, NULL);
  printf("%zu steps\n", steps);

  /* An edit makes a new pipeline and leaves the first as it was. */
  vgp_field_settings *settings = NULL;
  vgp_field_settings_create(&settings, NULL);
  vgp_field_settings_add_string(settings, "target-chip", strlen("target-chip"), "sm_90", 5, NULL);
  const vgp_selector attach = {"gpu-nvvm-attach-target", strlen("gpu-nvvm-attach-target"), 0};
  vgp_pipeline *edited = NULL;
  status = vgp_pipeline_with_fields(pipeline, &attach, settings, &edited, &error);
  vgp_field_settings_destroy(settings);
  if (status != VGP_OK)
    return report("edit", status, error);

  vgp_diff *diff = NULL;
  status = vgp_diff_create(pipeline, edited, &diff, &error);
  if (status != VGP_OK)
    return report("diff", status, error);
  size_t removed = 0, added = 0, changed = 0;
  vgp_diff_counts(diff, &removed, &added, &changed, NULL);
  printf("%zu removed, %zu added, %zu changed\n", removed, added, changed);
  vgp_diff_destroy(diff);

  /* The text that says what the edit did builds the same pipeline. */
  const char *same_text = "gpu-lower-to-nvvm-pipeline{cubin-chip=sm_90 opt-level=3}";
  vgp_pipeline *from_text = NULL;
  if (read_text(same_text, &from_text))
    return 1;
  printf("same fingerprint as %s: %s\n", same_text,
         same_fingerprint(edited, from_text) == 1 ? "yes" : "no");
  vgp_pipeline_destroy(from_text);
  vgp_pipeline_destroy(edited);
  vgp_pipeline_destroy(pipeline);

  /* A refusal is data: the message and where in the text it points. */
  const char *wrong = "gpu-lower-to-nvvm-pipeline{opt-level=abc}";
  status = vgp_pipeline_read(wrong, strlen(wrong), &pipeline, &error);
  if (status == VGP_ERROR_INVALID_TEXT) {
    vgp_string message = {NULL, 0};
    size_t column = 0;
    vgp_error_message(error, &message);
    vgp_error_column(error, &column);
    printf("%s at column %zu: %.*s\n", vgp_status_name(status), column, (int)message.size,
           message.data);
    vgp_error_destroy(error);
  }
  return 0;
}

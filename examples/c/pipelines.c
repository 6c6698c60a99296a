/* A C program that uses an installed copy through the C interface: it
 * builds a pipeline, sets fields of one pass, compares the two, prints the
 * difference and both fingerprints, and shows how a refusal reads. */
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

static int print_fingerprint(const char *label, const vgp_pipeline *pipeline) {
  char *digest = NULL;
  size_t size = 0;
  vgp_error *error = NULL;
  vgp_status status = vgp_pipeline_fingerprint(pipeline, &digest, &size, &error);
  if (status != VGP_OK)
    return report("fingerprint", status, error);
  printf("%s: %.*s\n", label, (int)size, digest);
  vgp_string_free(digest);
  return 0;
}

int main(void) {
  vgp_error *error = NULL;
  vgp_status status = vgp_register_library_pipelines(&error);
  if (status != VGP_OK)
    return report("register", status, error);

  /* Strings go in as pointer and length. */
  const char *text = "gpu-lower-to-nvvm-pipeline{opt-level=3}";
  vgp_pipeline *pipeline = NULL;
  status = vgp_pipeline_read(text, strlen(text), &pipeline, &error);
  if (status != VGP_OK)
    return report("read", status, error);
  size_t steps = 0;
  vgp_pipeline_step_count(pipeline, &steps, NULL);
  printf("%zu steps\n", steps);

  /* An edit makes a new pipeline; the first is left as it was. */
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
  char *shown = NULL;
  size_t size = 0;
  if (vgp_diff_text(diff, &shown, &size, NULL) == VGP_OK) {
    fwrite(shown, 1, size, stdout);
    vgp_string_free(shown);
  }
  vgp_diff_destroy(diff);

  if (print_fingerprint("before", pipeline) || print_fingerprint("after", edited))
    return 1;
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
    printf("refused at column %zu: %.*s\n", column, (int)message.size, message.data);
    vgp_error_destroy(error);
  }
  return 0;
}

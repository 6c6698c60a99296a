/*===- vorn-gpu-pipelines-c/catalogue.h - What is registered ---------------===*
 *
 * Registering the library's pipelines, loading plugins, and listing the
 * pipelines, their options and the passes of the pass library, both as data
 * and as the documents and text the tool writes for `list`, `options` and
 * `passes`. Conventions: common.h.
 *
 *===----------------------------------------------------------------------===*/
#ifndef VORN_GPU_PIPELINES_C_CATALOGUE_H
#define VORN_GPU_PIPELINES_C_CATALOGUE_H

#include "vorn-gpu-pipelines-c/common.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Registers every pipeline of the library with the process's pipeline
 * registry: what the tool offers by name. Idempotent: later calls, from any
 * thread, return once the first has finished. Nothing is registered before a
 * program calls it (or the C++ equivalent). */
VGP_C_API vgp_status vgp_register_library_pipelines(vgp_error **error);

/* What a loaded plugin registered. Made by vgp_load_plugin, freed by
 * vgp_plugin_destroy. */
typedef struct vgp_plugin vgp_plugin;

/* Loads the plugin (a shared library) at `path`, which is used as given:
 * never looked up on a search path. Its pipelines and passes are registered
 * all or nothing; on failure (VGP_ERROR_PLUGIN) nothing is, and the error's
 * message names the file and the reason. Loading the same file again
 * succeeds and registers nothing new. *plugin receives a new handle; free it
 * with vgp_plugin_destroy (the plugin stays loaded). Safe from any thread;
 * calls are serialised. */
VGP_C_API vgp_status vgp_load_plugin(const char *path, size_t path_size, vgp_plugin **plugin,
                                     vgp_error **error);

VGP_C_API void vgp_plugin_destroy(vgp_plugin *plugin);

/* The plugin's path as loaded, its name and its version. Borrowed. */
VGP_C_API vgp_status vgp_plugin_path(const vgp_plugin *plugin, vgp_string *path, vgp_error **error);
VGP_C_API vgp_status vgp_plugin_name(const vgp_plugin *plugin, vgp_string *name, vgp_error **error);
VGP_C_API vgp_status vgp_plugin_version(const vgp_plugin *plugin, vgp_string *version,
                                        vgp_error **error);

/* The names of the pipelines and of the passes it registered, each sorted by
 * name; `index` from 0. Borrowed. */
VGP_C_API vgp_status vgp_plugin_pipeline_count(const vgp_plugin *plugin, size_t *count,
                                               vgp_error **error);
VGP_C_API vgp_status vgp_plugin_pipeline(const vgp_plugin *plugin, size_t index, vgp_string *name,
                                         vgp_error **error);
VGP_C_API vgp_status vgp_plugin_pass_count(const vgp_plugin *plugin, size_t *count,
                                           vgp_error **error);
VGP_C_API vgp_status vgp_plugin_pass(const vgp_plugin *plugin, size_t index, vgp_string *name,
                                     vgp_error **error);

/* A snapshot of the registries: every registered pipeline and every pass of
 * the pass library, as they were when it was made; later registrations do
 * not change it. Made by vgp_catalogue_create, freed by
 * vgp_catalogue_destroy. */
typedef struct vgp_catalogue vgp_catalogue;

VGP_C_API vgp_status vgp_catalogue_create(vgp_catalogue **catalogue, vgp_error **error);
VGP_C_API void vgp_catalogue_destroy(vgp_catalogue *catalogue);

/* The pipelines, ordered by name as `list` prints them; `index` from 0. The
 * origin is the name and version of the plugin that registered the entry,
 * both empty for one the program registered itself. All borrowed. */
VGP_C_API vgp_status vgp_catalogue_pipeline_count(const vgp_catalogue *catalogue, size_t *count,
                                                  vgp_error **error);
VGP_C_API vgp_status vgp_catalogue_pipeline_name(const vgp_catalogue *catalogue, size_t index,
                                                 vgp_string *name, vgp_error **error);
VGP_C_API vgp_status vgp_catalogue_pipeline_description(const vgp_catalogue *catalogue,
                                                        size_t index, vgp_string *description,
                                                        vgp_error **error);
VGP_C_API vgp_status vgp_catalogue_pipeline_origin(const vgp_catalogue *catalogue, size_t index,
                                                   vgp_string *plugin, vgp_string *version,
                                                   vgp_error **error);

/* The passes, ordered by name as `passes` prints them; `index` from 0. The
 * record is empty for a pass without one. All borrowed. */
VGP_C_API vgp_status vgp_catalogue_pass_count(const vgp_catalogue *catalogue, size_t *count,
                                              vgp_error **error);
VGP_C_API vgp_status vgp_catalogue_pass_name(const vgp_catalogue *catalogue, size_t index,
                                             vgp_string *name, vgp_error **error);
VGP_C_API vgp_status vgp_catalogue_pass_summary(const vgp_catalogue *catalogue, size_t index,
                                                vgp_string *summary, vgp_error **error);
VGP_C_API vgp_status vgp_catalogue_pass_constructor(const vgp_catalogue *catalogue, size_t index,
                                                    vgp_string *constructor, vgp_error **error);
VGP_C_API vgp_status vgp_catalogue_pass_record(const vgp_catalogue *catalogue, size_t index,
                                               vgp_string *record, vgp_error **error);
VGP_C_API vgp_status vgp_catalogue_pass_origin(const vgp_catalogue *catalogue, size_t index,
                                               vgp_string *plugin, vgp_string *version,
                                               vgp_error **error);

/* The fields of the pass's record, in declaration order; `field` from 0.
 * The type is "bool", "int32", "uint32", "string" or "list<string>"; the
 * default is the record's, as option text writes it after `name=`. All
 * borrowed. */
VGP_C_API vgp_status vgp_catalogue_pass_field_count(const vgp_catalogue *catalogue, size_t index,
                                                    size_t *count, vgp_error **error);
VGP_C_API vgp_status vgp_catalogue_pass_field(const vgp_catalogue *catalogue, size_t index,
                                              size_t field, vgp_string *name, vgp_string *type,
                                              vgp_string *default_text, vgp_error **error);

/* The options of one registered pipeline, in declaration order. Made by
 * vgp_options_create, freed by vgp_options_destroy. */
typedef struct vgp_options vgp_options;

/* The options of the pipeline registered as `pipeline` (a name, as `list`
 * shows it). VGP_ERROR_UNKNOWN_NAME when none is, with "did you mean" when
 * one name is close; VGP_ERROR_INVALID_ARGUMENT, kind "usage", for one
 * registered without typed options (by registerPassPipeline's callbacks
 * alone), which has none to list. */
VGP_C_API vgp_status vgp_options_create(const char *pipeline, size_t pipeline_size,
                                        vgp_options **options, vgp_error **error);
VGP_C_API void vgp_options_destroy(vgp_options *options);

/* The option at `index` (from 0): its name as option text writes it, its
 * type ("bool", "int32", "uint32", "int64", "string", "list<string>") and
 * description. All borrowed. */
VGP_C_API vgp_status vgp_options_count(const vgp_options *options, size_t *count,
                                       vgp_error **error);
VGP_C_API vgp_status vgp_options_name(const vgp_options *options, size_t index, vgp_string *name,
                                      vgp_error **error);
VGP_C_API vgp_status vgp_options_type(const vgp_options *options, size_t index, vgp_string *type,
                                      vgp_error **error);
VGP_C_API vgp_status vgp_options_description(const vgp_options *options, size_t index,
                                             vgp_string *description, vgp_error **error);

/* Its initial value as option text writes it (empty for the empty string;
 * bytes no option text can hold as they are); *has_default is 0, and
 * *default_text empty, for an option declared without one. Borrowed. */
VGP_C_API vgp_status vgp_options_default(const vgp_options *options, size_t index, int *has_default,
                                         vgp_string *default_text, vgp_error **error);

/* The values the pipeline knows the option to take (`value` from 0), and
 * the patterns of known families of values, in which N stands for one
 * decimal digit ("sm_NN"). None for most options. Borrowed. */
VGP_C_API vgp_status vgp_options_known_value_count(const vgp_options *options, size_t index,
                                                   size_t *count, vgp_error **error);
VGP_C_API vgp_status vgp_options_known_value(const vgp_options *options, size_t index, size_t value,
                                             vgp_string *known, vgp_error **error);
VGP_C_API vgp_status vgp_options_known_pattern_count(const vgp_options *options, size_t index,
                                                     size_t *count, vgp_error **error);
VGP_C_API vgp_status vgp_options_known_pattern(const vgp_options *options, size_t index,
                                               size_t pattern, vgp_string *known,
                                               vgp_error **error);

/* The tool's output, byte for byte, final newline included. Owned: free *text
 * or *json with vgp_string_free.
 *   vgp_list_text / vgp_list_json          `list` / `list --format=json`
 *   vgp_options_text / vgp_options_json    `options NAME` (of the handle's pipeline)
 *   vgp_passes_text / vgp_passes_json      `passes`
 *   vgp_pass_text / vgp_pass_json          `passes NAME`: VGP_ERROR_UNKNOWN_NAME
 *                                          for a name that no pass has
 * The list and the passes are those registered when the call is made. */
VGP_C_API vgp_status vgp_list_text(char **text, size_t *size, vgp_error **error);
VGP_C_API vgp_status vgp_list_json(char **json, size_t *size, vgp_error **error);
VGP_C_API vgp_status vgp_options_text(const vgp_options *options, char **text, size_t *size,
                                      vgp_error **error);
VGP_C_API vgp_status vgp_options_json(const vgp_options *options, char **json, size_t *size,
                                      vgp_error **error);
VGP_C_API vgp_status vgp_passes_text(char **text, size_t *size, vgp_error **error);
VGP_C_API vgp_status vgp_passes_json(char **json, size_t *size, vgp_error **error);
VGP_C_API vgp_status vgp_pass_text(const char *pass, size_t pass_size, char **text, size_t *size,
                                   vgp_error **error);
VGP_C_API vgp_status vgp_pass_json(const char *pass, size_t pass_size, char **json, size_t *size,
                                   vgp_error **error);

#ifdef __cplusplus
}
#endif

#endif

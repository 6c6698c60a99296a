//===- Plugin.cpp - Loading a plugin and what it registered ---------------===//
#include "Boundary.h"

#include "vorn-gpu-pipelines-c/catalogue.h"

#include "vorn/Plugin.h"

#include <memory>
#include <string>
#include <vector>

using namespace vgp::c_interface;

// Holds the record that vgp_load_plugin fills once; the accessors below take the handle as const
// and read their strings, counts and names straight from it.
struct vgp_plugin {
  vorn::LoadedPlugin loaded;
};

namespace {

using NameList = std::vector<std::string> vorn::LoadedPlugin::*;

// Read picks one string out of the loaded record. It runs only after both null checks, because
// calling it dereferences the handle.
template <typename Read>
vgp_status pluginString(const char *function, const vgp_plugin *plugin, vgp_string *out,
                        vgp_error **error, Read read) {
  return guarded(function, error, [&](Failure &failure) {
    VGP_C_REQUIRE(failure, plugin);
    VGP_C_REQUIRE(failure, out);
    return borrowed(read(plugin->loaded), out);
  });
}

// The list argument is a pointer to member, so this one body serves both the pipeline names and
// the pass names: `plugin->loaded.*list` selects the vector.
vgp_status nameCount(const char *function, const vgp_plugin *plugin, NameList list, size_t *count,
                     vgp_error **error) {
  return guarded(function, error, [&](Failure &failure) {
    VGP_C_REQUIRE(failure, plugin);
    VGP_C_REQUIRE(failure, count);
    *count = (plugin->loaded.*list).size();
    return VGP_OK;
  });
}

vgp_status nameAt(const char *function, const vgp_plugin *plugin, NameList list, size_t index,
                  vgp_string *name, vgp_error **error) {
  return guarded(function, error, [&](Failure &failure) {
    VGP_C_REQUIRE(failure, plugin);
    VGP_C_REQUIRE(failure, name);
    // The vector's operator[] does not check its index, so this test has to come before it. A
    // plugin that registered no names has no valid index, not even 0.
    if (!inRange(failure, "name", index, (plugin->loaded.*list).size()))
      return VGP_ERROR_INVALID_ARGUMENT;
    return borrowed((plugin->loaded.*list)[index], name);
  });
}

} // namespace

extern "C" {

vgp_status vgp_load_plugin(const char *path, size_t path_size, vgp_plugin **plugin,
                           vgp_error **error) {
  return guarded("vgp_load_plugin", error, [&](Failure &failure) {
    std::string_view file;
    if (!textArgument(failure, path, path_size, "path", file))
      return VGP_ERROR_NULL_ARGUMENT;
    VGP_C_REQUIRE(failure, plugin);
    // The handle stays owned here until loading succeeds. On a refusal it is destroyed on return
    // and the caller's *plugin is left unwritten; on success release() passes ownership to the
    // caller, who ends it with vgp_plugin_destroy.
    auto made = std::make_unique<vgp_plugin>();
    std::string refused;
    if (quor::failed(
            vorn::loadPlugin(quor::StringRef(file.data(), file.size()), refused, &made->loaded)))
      return failure.fail(VGP_ERROR_PLUGIN, "plugin", refused, file);
    *plugin = made.release();
    return VGP_OK;
  });
}

// Deleting null does nothing, so a handle variable initialized to null can be passed here even if
// loading failed.
void vgp_plugin_destroy(vgp_plugin *plugin) { delete plugin; }

// The lambda spells out its reference return type because a plain one would return a temporary
// copy, and borrowed would then receive that instead of the handle's own string.
vgp_status vgp_plugin_path(const vgp_plugin *plugin, vgp_string *path, vgp_error **error) {
  return pluginString("vgp_plugin_path", plugin, path, error,
                      [](const vorn::LoadedPlugin &p) -> const std::string & { return p.path; });
}

vgp_status vgp_plugin_name(const vgp_plugin *plugin, vgp_string *name, vgp_error **error) {
  return pluginString("vgp_plugin_name", plugin, name, error,
                      [](const vorn::LoadedPlugin &p) -> const std::string & { return p.name; });
}

vgp_status vgp_plugin_version(const vgp_plugin *plugin, vgp_string *version, vgp_error **error) {
  return pluginString("vgp_plugin_version", plugin, version, error,
                      [](const vorn::LoadedPlugin &p) -> const std::string & { return p.version; });
}

vgp_status vgp_plugin_pipeline_count(const vgp_plugin *plugin, size_t *count, vgp_error **error) {
  return nameCount("vgp_plugin_pipeline_count", plugin, &vorn::LoadedPlugin::pipelines, count,
                   error);
}

// Valid indices run from 0 to one below vgp_plugin_pipeline_count, as both read the same vector;
// with two pipelines these are 0 and 1.
vgp_status vgp_plugin_pipeline(const vgp_plugin *plugin, size_t index, vgp_string *name,
                               vgp_error **error) {
  return nameAt("vgp_plugin_pipeline", plugin, &vorn::LoadedPlugin::pipelines, index, name, error);
}

vgp_status vgp_plugin_pass_count(const vgp_plugin *plugin, size_t *count, vgp_error **error) {
  return nameCount("vgp_plugin_pass_count", plugin, &vorn::LoadedPlugin::passes, count, error);
}

vgp_status vgp_plugin_pass(const vgp_plugin *plugin, size_t index, vgp_string *name,
                           vgp_error **error) {
  return nameAt("vgp_plugin_pass", plugin, &vorn::LoadedPlugin::passes, index, name, error);
}

} // extern "C"

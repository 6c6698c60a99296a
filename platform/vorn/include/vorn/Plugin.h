//===- Plugin.h - Pipelines and passes from a shared library --------------===//
//
// A plugin is a shared library that exports one C function, named by
// VORN_PLUGIN_ENTRY_POINT, returning its descriptor. The host reads the
// descriptor's interface version before anything else and refuses a plugin
// built for another version; then it calls the plugin's registration
// function, which registers pipelines (PassPipelineRegistration,
// registerPassPipeline) and passes (registerPass) through the ordinary C++
// API.
//
// Loading is all or nothing: while the registration function runs, what it
// registers on the loading thread is staged, and it reaches the registries only when the function
// returned true and no name it chose is taken. Otherwise every registry is
// exactly as before and the loader says, in one line naming the file, why.
// Inside a plugin a pipeline name that is taken is a refusal, where a
// program registering a pipeline again replaces it.
//
// The framework loads only the file named: a path is never looked up on a
// search path. A path without a slash names a file in the working directory,
// as any file argument does (`acme.so` is `./acme.so`). A loaded plugin stays
// loaded for the life of the process; loading the same file again (the same
// file by any path) succeeds and registers nothing new.
//
//===----------------------------------------------------------------------===//
#ifndef VORN_PLUGIN_H
#define VORN_PLUGIN_H

#include "quor/LogicalResult.h"
#include "quor/StringRef.h"
#include "vorn/Export.h"
#include "vorn/RegistrationOrigin.h"

#include <cstdint>
#include <string>
#include <vector>

/// The name of the C function a plugin exports: it takes no arguments and
/// returns a pointer to the plugin's descriptor (static storage).
#define VORN_PLUGIN_ENTRY_POINT "vornGetPluginDescriptor"
/// The interface version of this framework. It changes whenever a plugin
/// built against an older framework could no longer work in this one.
#define VORN_PLUGIN_INTERFACE_VERSION 1u

/// Declares the entry point so that the host finds it, whatever the
/// plugin's own default visibility:
///   VORN_PLUGIN_EXPORT const VornPluginDescriptor *vornGetPluginDescriptor();
#define VORN_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

extern "C" {
/// What a plugin hands the host.
struct VornPluginDescriptor {
  /// VORN_PLUGIN_INTERFACE_VERSION as the plugin saw it when it was built.
  /// Always the first member; the host reads it before any other.
  uint32_t interfaceVersion;
  /// The plugin's name, e.g. "acme-gpu"; not empty.
  const char *name;
  /// The plugin's version, e.g. "1.2.0".
  const char *version;
  /// Registers the plugin's pipelines and passes through the C++ API and
  /// returns true on success. An exception it throws counts as failure.
  bool (*registerPlugin)();
};

/// The signature of the entry point.
typedef const struct VornPluginDescriptor *(*VornPluginEntryPoint)(void);
}

namespace vorn {

/// A plugin that is loaded.
struct LoadedPlugin {
  /// The path it was loaded from, made absolute.
  std::string path;
  std::string name;
  std::string version;
  /// What it registered, each sorted by name.
  std::vector<std::string> pipelines;
  std::vector<std::string> passes;
};

/// Loads the plugin at `path`, checks its interface version, calls its
/// registration function with the registries staging, and commits all or
/// nothing. On failure returns failure and sets `error` to one line naming
/// the file and the reason; every registry is as before. Loading a file that
/// is already loaded succeeds and registers nothing. On success, `loaded`
/// (when given) receives the plugin.
VORN_API quor::LogicalResult loadPlugin(quor::StringRef path, std::string &error,
                                        LoadedPlugin *loaded = nullptr);

/// Every plugin loaded so far, in load order.
VORN_API std::vector<LoadedPlugin> loadedPlugins();

} // namespace vorn

#endif

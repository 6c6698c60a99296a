//===- PluginLoading.h - The plugins a run of the tool loads --------------===//
//
// A run loads the plugins the environment variable kPluginsVariable names (a
// `:`-separated list of absolute paths; empty entries are skipped), then those
// of each --load PATH in the order given, each through vorn::loadPlugin, before
// the command reads its arguments. Nothing is loaded that the user did not
// name: no search path, and no file of the working directory unless --load
// names it. A plugin that cannot be loaded ends the run as a usage error with
// one line naming the file and the reason (and, under --format=json, the
// error document), every registry as it was before that plugin.
//
//===----------------------------------------------------------------------===//
#ifndef VORN_GPU_PIPELINES_TOOL_PLUGINLOADING_H
#define VORN_GPU_PIPELINES_TOOL_PLUGINLOADING_H

#include "Command.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vgp {
namespace tool {

/// The environment variable that lists plugins to load on every run.
constexpr const char *kPluginsVariable = "VORN_GPU_PIPELINES_PLUGINS";

/// What loading the plugins of a run found wrong: one line, without
/// "error: ", and the path it is about.
struct PluginRefusal {
  std::string message;
  std::string path;
};

/// Loads the plugins of `variable` (the environment variable's value, null
/// when it is not set) and then those of `loads`; stops at the first that
/// cannot be loaded and says why.
std::optional<PluginRefusal> loadRunPlugins(const char *variable,
                                            const std::vector<std::string> &loads);

/// Loads them as loadRunPlugins does; a refusal is written as every refusal
/// of the request is (CommandSupport.h: refuse) and gives a usage error.
Outcome loadPluginsFor(const Request &request, const char *variable,
                       const std::vector<std::string> &loads, std::ostream &out, std::ostream &err);

} // namespace tool
} // namespace vgp

#endif

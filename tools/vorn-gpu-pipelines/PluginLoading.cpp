//===- PluginLoading.cpp - The plugins a run of the tool loads ------------===//
#include "PluginLoading.h"

#include "CommandSupport.h"
#include "TerminalSafeText.h"

#include "inspection/TextFormat.h"

#include "vorn/Plugin.h"

namespace vgp {
namespace tool {

namespace {

std::optional<PluginRefusal> load(const std::string &path) {
  std::string error;
  if (failed(vorn::loadPlugin(path, error)))
    return PluginRefusal{quoteArgumentsIn(error, {path}), path};
  return std::nullopt;
}

} // namespace

std::optional<PluginRefusal> loadRunPlugins(const char *variable,
                                            const std::vector<std::string> &loads) {
  if (variable) {
    const std::string list = variable;
    size_t start = 0;
    while (start <= list.size()) {
      size_t end = list.find(':', start);
      if (end == std::string::npos)
        end = list.size();
      const std::string path = list.substr(start, end - start);
      start = end + 1;
      if (path.empty())
        continue;
      // A relative entry would name a file of whatever directory the tool
      // happens to run in: the variable names files for every run.
      if (path[0] != '/')
        return PluginRefusal{std::string(kPluginsVariable) + " holds " + quotedText(path) +
                                 ", which is not an absolute path; give plugins there by "
                                 "absolute path, or use --load",
                             path};
      if (std::optional<PluginRefusal> refused = load(path))
        return refused;
    }
  }
  for (const std::string &path : loads)
    if (std::optional<PluginRefusal> refused = load(path))
      return refused;
  return std::nullopt;
}

Outcome loadPluginsFor(const Request &request, const char *variable,
                       const std::vector<std::string> &loads, std::ostream &out,
                       std::ostream &err) {
  std::optional<PluginRefusal> refused = loadRunPlugins(variable, loads);
  if (!refused)
    return Outcome::Success;
  return refuse(request, {Refusal::Kind::Usage, refused->message, refused->path, 0},
                Outcome::UsageError, out, err);
}

} // namespace tool
} // namespace vgp

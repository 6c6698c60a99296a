//===- PluginBindings.cpp - Loading plugins into the registries -----------===//
#include "Bindings.h"
#include "PythonText.h"

#include "vorn/Plugin.h"

#include <string>
#include <utility>

namespace py = pybind11;

namespace vgp::python {

namespace {

py::tuple describePlugin(const vorn::LoadedPlugin &plugin) {
  py::list pipelines;
  for (const std::string &name : plugin.pipelines)
    pipelines.append(pythonText(name));
  py::list passes;
  for (const std::string &name : plugin.passes)
    passes.append(pythonText(name));
  return py::make_tuple(pythonText(plugin.name), pythonText(plugin.version),
                        pythonText(plugin.path), pipelines, passes);
}

/// (name, version, path, pipelines, passes) of the plugin at `path` (file
/// system bytes), or the refusal's one line as a str. Bytes that are not
/// UTF-8 come back as pythonText gives them, which is how os.fsdecode does.
py::object loadPlugin(const py::bytes &path) {
  std::string file = path;
  std::string error;
  vorn::LoadedPlugin plugin;
  bool loaded;
  {
    py::gil_scoped_release release;
    loaded = quor::succeeded(vorn::loadPlugin(file, error, &plugin));
  }
  if (!loaded)
    return std::move(pythonText(error));
  return describePlugin(plugin);
}

py::list loadedPlugins() {
  py::list all;
  for (const vorn::LoadedPlugin &plugin : vorn::loadedPlugins())
    all.append(describePlugin(plugin));
  return all;
}

} // namespace

void bindPlugins(py::module_ &module) {
  module.def("load_plugin", &loadPlugin, py::arg("path"),
             "(name, version, path, [pipeline], [pass]) of the plugin loaded from `path`\n"
             "(bytes), or the one-line reason it was refused, as a str.");
  module.def("loaded_plugins", &loadedPlugins,
             "[(name, version, path, [pipeline], [pass])] of every plugin loaded, in load order.");
}

} // namespace vgp::python

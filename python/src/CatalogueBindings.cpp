//===- CatalogueBindings.cpp - Registered pipelines and their options -----===//
#include "Bindings.h"
#include "OptionValueConversion.h"
#include "PythonText.h"

#include "inspection/OptionValues.h"

#include "vorn/PassRegistry.h"

#include <memory>
#include <string>
#include <vector>

namespace py = pybind11;

namespace vgp::python {

namespace {

py::list registeredPipelines() {
  std::vector<std::shared_ptr<const vorn::PassPipelineInfo>> all;
  {
    py::gil_scoped_release release;
    all = vorn::PassPipelineInfo::getAll();
  }
  py::list pipelines;
  for (const auto &info : all)
    pipelines.append(py::make_tuple(pythonText(info->getPassArgument().str()),
                                    pythonText(info->getPassDescription().str())));
  return pipelines;
}

/// (name, kind, initial or None, description) per option, or None when no
/// pipeline of that name is registered.
py::object pipelineOptions(const std::string &name) {
  std::vector<OptionInfo> described;
  bool registered = false;
  {
    py::gil_scoped_release release;
    if (auto info = vorn::PassPipelineInfo::lookup(name)) {
      registered = true;
      info->withOptions(
          [&](const vorn::detail::PassOptions &record) { described = describeOptions(record); });
    }
  }
  if (!registered)
    return py::none();
  py::list options;
  for (const OptionInfo &option : described)
    options.append(
        py::make_tuple(pythonText(option.name), optionKindName(option.kind),
                       option.hasInitial ? pythonOptionValue(option.initial) : py::none(),
                       pythonText(option.description)));
  return std::move(options);
}

} // namespace

void bindCatalogue(py::module_ &module) {
  module.def("pipelines", &registeredPipelines,
             "[(name, description)] of every registered pipeline, ordered by name.");
  module.def("options", &pipelineOptions, py::arg("name"),
             "[(name, kind, initial, description)] of the pipeline's options in declaration\n"
             "order (initial None when the option has none), or None for an unknown name.");
}

} // namespace vgp::python

//===- CatalogueBindings.cpp - Registered pipelines and their options -----===//
#include "Bindings.h"
#include "PipelineNames.h"
#include "PythonText.h"
#include "PythonValues.h"

#include "inspection/OptionValues.h"
#include "inspection/PipelineJson.h"

#include "vorn/PassRegistry.h"
#include "vorn/PipelineRegistry.h"

#include <nlohmann/json.hpp>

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

py::list pythonTexts(const std::vector<std::string> &texts) {
  py::list list;
  for (const std::string &text : texts)
    list.append(pythonText(text));
  return list;
}

/// (name, type, default or None, description, known values, known
/// patterns) per option, or a TextFailure when no pipeline of that name is
/// registered.
py::object pipelineOptions(py::handle pipeline) {
  std::string name = libraryBytes(pipeline);
  std::vector<OptionInfo> described;
  bool registered = false;
  {
    py::gil_scoped_release release;
    if (auto info = vorn::PassPipelineInfo::lookup(name)) {
      registered = true;
      info->withOptions([&](const vorn::detail::PassOptions &record) {
        described = describeOptions(record, info->getOptionHints());
      });
    }
  }
  if (!registered)
    return py::cast(notAPipelineName(name));
  py::list options;
  for (const OptionInfo &option : described)
    options.append(
        py::make_tuple(pythonText(option.name), optionTypeName(option.kind),
                       option.defaultValue ? pythonOptionValue(*option.defaultValue) : py::none(),
                       pythonText(option.description), pythonTexts(option.known.values),
                       pythonTexts(option.known.patterns)));
  return std::move(options);
}

/// (name, summary, constructor, record or None, fields) per pass of the pass
/// library, ordered by name; fields are (name, type, default) with the
/// option name in kebab case and the default as a Python value.
py::list passLibrary() {
  struct Described {
    const vorn::PassInfo *info;
    nlohmann::ordered_json defaults;
  };
  std::vector<Described> described;
  {
    py::gil_scoped_release release;
    for (const vorn::PassInfo &info : vorn::passInfos()) {
      // The defaults as the pass itself holds them, so they have the types
      // the JSON gives field values.
      nlohmann::ordered_json defaults = nlohmann::ordered_json::object();
      if (info.hasRecord())
        for (const auto &field : fieldsJson(*info.createPass()))
          defaults[field["name"].get<std::string>()] = field["value"];
      described.push_back({&info, std::move(defaults)});
    }
  }
  py::list passes;
  for (const Described &pass : described) {
    py::list fields;
    for (const vorn::PassFieldInfo &field : pass.info->getFields()) {
      auto value = pass.defaults.find(field.name);
      fields.append(py::make_tuple(
          pythonText(field.name), pythonText(vorn::getPassFieldTypeName(field.type).str()),
          value == pass.defaults.end() ? py::none() : pythonValue(*value)));
    }
    passes.append(py::make_tuple(
        pythonText(pass.info->getName().str()), pythonText(pass.info->getSummary().str()),
        pythonText(pass.info->getConstructorName().str()),
        pass.info->hasRecord() ? py::object(pythonText(pass.info->getRecordName().str()))
                               : py::none(),
        fields));
  }
  return passes;
}

} // namespace

void bindCatalogue(py::module_ &module) {
  module.def("pipelines", &registeredPipelines,
             "[(name, description)] of every registered pipeline, ordered by name.");
  module.def("options", &pipelineOptions, py::arg("name"),
             "[(name, type, default, description, known_values, known_patterns)] of the\n"
             "pipeline's options in declaration order (default None when the option has\n"
             "none), or a TextFailure for a name that names no registered pipeline.");
  module.def("passes", &passLibrary,
             "[(name, summary, constructor, record, [(field, type, default)])] of every pass of\n"
             "the pass library, ordered by name.");
}

} // namespace vgp::python

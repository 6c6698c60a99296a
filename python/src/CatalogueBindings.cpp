//===- CatalogueBindings.cpp - Registered pipelines and their options -----===//
#include "Bindings.h"
#include "PipelineNames.h"
#include "PythonText.h"
#include "PythonValues.h"

#include "inspection/OptionValues.h"
#include "inspection/PipelineReading.h"
#include "inspection/RecordFields.h"
#include "inspection/TextFormat.h"

#include "quor/ArrayRef.h"
#include "quor/EditDistance.h"
#include "quor/StringRef.h"
#include "vorn/PassRegistry.h"
#include "vorn/PipelineRegistry.h"

#include <memory>
#include <string>
#include <vector>

namespace py = pybind11;

namespace vgp::python {

namespace {

/// None for built in, else (plugin, version).
py::object pythonOrigin(const vorn::RegistrationOrigin &origin) {
  if (origin.isBuiltIn())
    return py::none();
  return py::make_tuple(pythonText(origin.plugin), pythonText(origin.version));
}

py::list registeredPipelines() {
  std::vector<std::shared_ptr<const vorn::PassPipelineInfo>> all;
  {
    py::gil_scoped_release release;
    all = vorn::PassPipelineInfo::getAll();
  }
  py::list pipelines;
  for (const auto &info : all)
    pipelines.append(py::make_tuple(pythonText(info->getPassArgument().str()),
                                    pythonText(info->getPassDescription().str()),
                                    pythonOrigin(info->getOrigin())));
  return pipelines;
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
                       pythonText(option.description),
                       PythonValue<std::vector<std::string>>::toPython(option.known.values),
                       PythonValue<std::vector<std::string>>::toPython(option.known.patterns)));
  return std::move(options);
}

/// (name, summary, constructor, record or None, fields, origin) of a
/// registered pass; fields are (name, type, default) with the default as a
/// Python value, origin as pythonOrigin gives it.
py::tuple describePass(const vorn::PassInfo &info) {
  std::vector<RecordField> defaults;
  {
    py::gil_scoped_release release;
    // The defaults as the pass itself holds them, in the fields' own types.
    if (info.hasRecord())
      defaults = recordFields(*info.createPass());
  }
  py::list fields;
  for (const vorn::PassFieldInfo &field : info.getFields()) {
    const FieldValue *value = findField(defaults, field.name);
    fields.append(py::make_tuple(pythonText(field.name),
                                 pythonText(vorn::getPassFieldTypeName(field.type).str()),
                                 value ? pythonFieldValue(*value) : py::none()));
  }
  return py::make_tuple(pythonText(info.getName().str()), pythonText(info.getSummary().str()),
                        pythonText(info.getConstructorName().str()),
                        info.hasRecord() ? py::object(pythonText(info.getRecordName().str()))
                                         : py::none(),
                        fields, pythonOrigin(info.getOrigin()));
}

/// describePass of every pass of the pass library, ordered by name.
py::list passLibrary() {
  py::list passes;
  for (const vorn::PassInfo &info : vorn::passInfos())
    passes.append(describePass(info));
  return passes;
}

/// describePass of the pass `name`, or a TextFailure, with "did you mean",
/// when the pass library has no such pass.
py::object passNamed(py::handle pass) {
  std::string name = libraryBytes(pass);
  if (const vorn::PassInfo *info = vorn::lookupPassInfo(name))
    return describePass(*info);
  std::vector<quor::StringRef> names;
  for (const vorn::PassInfo &info : vorn::passInfos())
    names.push_back(info.getName());
  PipelineTextFailure failure;
  failure.text = name;
  failure.message = "unknown pass " + quotedText(name);
  size_t found =
      quor::findNearMiss(name, quor::ArrayRef<quor::StringRef>(names), quor::nearMissLimit(name));
  if (found < names.size())
    failure.message += "; did you mean " + quotedText(names[found].str()) + "?";
  failure.unknownName = true;
  return py::cast(std::move(failure));
}

} // namespace

void bindCatalogue(py::module_ &module) {
  module.def("pipelines", &registeredPipelines,
             "[(name, description, origin)] of every registered pipeline, ordered by name;\n"
             "origin is None for one built in, else (plugin, version).");
  module.def("options", &pipelineOptions, py::arg("name"),
             "[(name, type, default, description, known_values, known_patterns)] of the\n"
             "pipeline's options in declaration order (default None when the option has\n"
             "none), or a TextFailure for a name that names no registered pipeline.");
  module.def("passes", &passLibrary,
             "[(name, summary, constructor, record, [(field, type, default)], origin)] of\n"
             "every registered pass, ordered by name.");
  module.def("pass_named", &passNamed, py::arg("name"),
             "(name, summary, constructor, record, [(field, type, default)], origin) of one\n"
             "registered pass, or a TextFailure for a name that names none.");
}

} // namespace vgp::python

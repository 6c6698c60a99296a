//===- PipelineBindings.cpp - Pipeline text read, printed, compared -------===//
#include "Bindings.h"
#include "BuiltPipeline.h"
#include "KeywordOptions.h"
#include "PythonText.h"
#include "PythonValues.h"

#include "inspection/Explain.h"
#include "inspection/ExplainJson.h"
#include "inspection/OptionValues.h"
#include "inspection/PipelineDiff.h"
#include "inspection/PipelineDiffJson.h"
#include "inspection/PipelineJson.h"
#include "inspection/PipelineReading.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <utility>

namespace py = pybind11;

namespace vgp::python {

namespace {

/// The pipeline text `pipeline` as bytes, refused with TypeError unless it
/// is a str.
std::string pipelineTextArgument(const py::str &caller, py::handle pipeline) {
  if (!PyUnicode_Check(pipeline.ptr()))
    raise(PyExc_TypeError, py::str("{}() takes pipeline text as a str, not {}")
                               .format(caller, py::type::handle_of(pipeline).attr("__name__")));
  return libraryBytes(pipeline);
}

py::object build(const py::str &caller, py::handle pipeline, const py::dict &keywords) {
  std::string text = pipelineTextArgument(caller, pipeline);
  PipelineTextFailure failure;
  if (keywords.empty()) {
    ReadPipeline read;
    bool ok;
    {
      py::gil_scoped_release release;
      ok = vgp::readPipeline(text, read, failure);
    }
    if (!ok)
      return py::cast(std::move(failure));
    return py::cast(BuiltPipeline(std::move(read)));
  }
  KeywordPipeline named;
  if (!pipelineWithKeywords(caller, pipeline, text, keywords, named, failure))
    return py::cast(std::move(failure));
  ReadPipeline read = [&] {
    py::gil_scoped_release release;
    return buildNamedPipeline(std::move(named.info), std::move(named.record),
                              std::move(named.optionText));
  }();
  return py::cast(BuiltPipeline(std::move(read)));
}

py::object printOptions(const py::str &caller, py::handle pipeline, const py::dict &keywords) {
  std::string text = pipelineTextArgument(caller, pipeline);
  PipelineTextFailure failure;
  std::string printed;
  if (keywords.empty()) {
    bool ok;
    {
      py::gil_scoped_release release;
      ok = vgp::printPipeline(text, printed, failure);
    }
    if (!ok)
      return py::cast(std::move(failure));
    return pythonText(printed);
  }
  KeywordPipeline named;
  if (!pipelineWithKeywords(caller, pipeline, text, keywords, named, failure))
    return py::cast(std::move(failure));
  {
    py::gil_scoped_release release;
    printed = printPipelineRecord(text, *named.record);
  }
  return pythonText(printed);
}

py::object explain(py::handle pipeline, py::handle optionName) {
  std::string text = libraryBytes(pipeline);
  std::string option = libraryBytes(optionName);
  std::replace(option.begin(), option.end(), '_', '-');
  nlohmann::ordered_json result;
  PipelineTextFailure failure;
  bool ok;
  {
    py::gil_scoped_release release;
    OptionExplanation explanation;
    ok = explainOption(text, option, explanation, failure);
    if (ok)
      result = explanationJson(explanation);
  }
  if (!ok)
    return py::cast(std::move(failure));
  return pythonValue(result);
}

py::object diff(const BuiltPipeline &a, const BuiltPipeline &b) {
  nlohmann::ordered_json result = [&] {
    py::gil_scoped_release release;
    return pipelineDiffJson(diffPipelines(a.manager(), b.manager()));
  }();
  return pythonValue(result);
}

/// [(name, value)] of every option of the record the pipeline was built
/// from: what the option text delivered. None when the text was not one
/// named pipeline.
py::object recordValues(const BuiltPipeline &pipeline) {
  const auto &record = pipeline.read().record;
  if (!record)
    return py::none();
  py::list values;
  for (const OptionBase *option : record->getOptions())
    values.append(py::make_tuple(pythonText(option->getOption()->ArgStr.str()),
                                 pythonOptionValue(optionValue(*option))));
  return std::move(values);
}

/// Wraps a method that needs no Python object so that it runs without the
/// GIL and converts its string result with it held.
template <std::string (BuiltPipeline::*method)() const>
py::str unlockedText(const BuiltPipeline &pipeline) {
  std::string text;
  {
    py::gil_scoped_release release;
    text = (pipeline.*method)();
  }
  return pythonText(text);
}

} // namespace

void bindPipelines(py::module_ &module) {
  py::class_<PipelineTextFailure>(module, "TextFailure",
                                  "Why a pipeline text was refused, as data.")
      .def_property_readonly(
          "text", [](const PipelineTextFailure &f) { return pythonText(f.text); },
          "The whole pipeline text as given.")
      .def_readonly("column", &PipelineTextFailure::column,
                    "0-based index into the text that the message points at.")
      .def_property_readonly(
          "message", [](const PipelineTextFailure &f) { return pythonText(f.message); },
          "One line, without 'error: '.")
      .def_readonly("unknown_name", &PipelineTextFailure::unknownName,
                    "True when the text names no registered pipeline or pass.")
      .def_property_readonly(
          "report", [](const PipelineTextFailure &f) { return pythonText(f.report()); },
          "The message as the tool prints it, caret lines included.");

  py::class_<BuiltPipeline>(module, "BuiltPipeline",
                            "A built pass manager and the pipeline text it came from.")
      .def("text", &unlockedText<&BuiltPipeline::text>, "The nested text `build` prints.")
      .def("json", &unlockedText<&BuiltPipeline::json>,
           "The object `build --format=json` prints, dumped as the tool dumps it.")
      .def("fingerprint", &unlockedText<&BuiltPipeline::fingerprint>,
           "The SHA-256 of the canonical form, 64 lower-case hex digits.")
      .def(
          "canonical_form",
          [](const BuiltPipeline &p) {
            std::string form;
            {
              py::gil_scoped_release release;
              form = p.canonicalForm();
            }
            return py::bytes(form);
          },
          "The bytes the fingerprint digests.")
      .def(
          "tree", [](const BuiltPipeline &p) { return pythonValue(passManagerJson(p.manager())); },
          "{'anchor': ..., 'passes': [...]} as in the JSON, nested managers nested.")
      .def(
          "num_passes", [](const BuiltPipeline &p) { return p.manager().getNumPasses(); },
          "The number of passes, nested ones included.")
      .def(
          "anchor",
          [](const BuiltPipeline &p) { return pythonText(p.manager().getOpName().str()); },
          "The operation the top-level manager runs on.")
      .def(
          "pipeline", [](const BuiltPipeline &p) { return pythonText(p.read().pipeline); },
          "The pipeline name, or the whole text when it is not one named pipeline.")
      .def(
          "options", [](const BuiltPipeline &p) { return pythonText(p.read().options); },
          "The option text of a named pipeline as given.")
      .def("record_values", &recordValues,
           "[(name, value)] of the options record the pipeline was built from, or None.");

  module.def("build", &build, py::arg("caller"), py::arg("pipeline"), py::arg("keywords"),
             "Builds pipeline text, or a bare pipeline name with its options as keywords (a\n"
             "dict), for the function `caller`: a BuiltPipeline, or a TextFailure. Raises\n"
             "TypeError and ValueError for keywords and values the options do not take.");
  module.def("print_options", &printOptions, py::arg("caller"), py::arg("pipeline"),
             py::arg("keywords"),
             "What the tool's `print` writes for what `build` takes (no final newline), or a\n"
             "TextFailure.");
  module.def("diff", &diff, py::arg("a"), py::arg("b"),
             "The `diff --format=json` object of two built pipelines, as a dict.");
  module.def("explain", &explain, py::arg("text"), py::arg("option"),
             "The `explain --format=json` object as a dict, or a TextFailure. The option is\n"
             "named as in option text or as a keyword (cubin_chip).");
}

} // namespace vgp::python

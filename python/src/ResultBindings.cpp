//===- ResultBindings.cpp - Diff and explain results as plain data --------===//
//
// The typed results of inspection/PipelineDiff.h and Explain.h as tuples in
// the order of the package's dataclasses, with the tool's text of each.
//
//===----------------------------------------------------------------------===//
#include "Bindings.h"
#include "BuiltPipeline.h"
#include "PythonText.h"
#include "PythonValues.h"

#include "inspection/Explain.h"
#include "inspection/Notes.h"
#include "inspection/OptionValues.h"
#include "inspection/PipelineDiff.h"
#include "inspection/TextFormat.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace py = pybind11;

namespace vgp::python {

namespace {

using Change = StepDifference::Change;

const char *changeName(Change change) {
  switch (change) {
  case Change::Removed:
    return "removed";
  case Change::Added:
    return "added";
  case Change::Changed:
    break;
  }
  return "changed";
}

py::object stepNumber(const std::optional<PipelineStep> &step) {
  return step ? py::object(py::int_(step->number)) : py::none();
}

py::object sideValue(const std::optional<FieldValue> &value) {
  return value ? pythonFieldValue(*value) : py::none();
}

/// (steps of A, steps of B, nesting differs, differences, text):
/// each difference (change, A's step number or None, B's or None,
/// [(field, A's value or None, B's or None)]).
py::tuple diff(const BuiltPipeline &a, const BuiltPipeline &b, py::handle labelA,
               py::handle labelB) {
  std::string textA = libraryBytes(labelA), textB = libraryBytes(labelB);
  PipelineDiffResult result;
  std::string text;
  {
    py::gil_scoped_release release;
    result = diffPipelines(a.manager(), b.manager());
    // The tool prints nothing for pipelines that agree.
    if (!result.equal())
      text = diffText(result, textA, textB);
  }
  py::list differences;
  for (const StepDifference &difference : result.differences) {
    py::list fields;
    for (const FieldDifference &field : difference.fields)
      fields.append(py::make_tuple(pythonText(field.name), sideValue(field.a), sideValue(field.b)));
    differences.append(py::make_tuple(changeName(difference.change), stepNumber(difference.a),
                                      stepNumber(difference.b), fields));
  }
  return py::make_tuple(result.stepsA, result.stepsB, result.nestingDiffers, differences,
                        pythonText(text));
}

py::list numbers(const std::vector<size_t> &values) {
  py::list list;
  for (size_t value : values)
    list.append(value);
  return list;
}

/// (pipeline, options, (name, type, value, description), steps, changes
/// passes, trials, fields, notes, text): each trial (value, steps, same
/// passes, steps without, [(after, step, anchor, pass)]), each field (step,
/// anchor, pass, record, field, value, [(option value, field value)]), each
/// note as the tool words it without "note: "; or a TextFailure.
py::object explain(py::handle pipeline, py::handle optionName) {
  std::string text = libraryBytes(pipeline);
  std::string option = libraryBytes(optionName);
  std::replace(option.begin(), option.end(), '_', '-');
  OptionExplanation explanation;
  PipelineTextFailure failure;
  std::string printed;
  bool ok;
  {
    py::gil_scoped_release release;
    ok = explainOption(text, option, explanation, failure);
    if (ok)
      printed = explainText(explanation);
  }
  if (!ok)
    return py::cast(std::move(failure));
  const ExplainedOption &explained = explanation.option;
  py::list trials;
  for (const ExplainTrial &trial : explanation.trials) {
    py::list added;
    for (const AddedStep &step : trial.addedSteps)
      added.append(py::make_tuple(step.after, step.step, pythonText(step.anchorPath),
                                  pythonText(step.pass)));
    trials.append(py::make_tuple(pythonOptionValue(trial.value), trial.steps, trial.samePasses(),
                                 numbers(trial.withoutSteps), added));
  }
  py::list fields;
  for (const ReachedField &field : explanation.fields) {
    py::list fieldTrials;
    for (const FieldTrial &trial : field.trials)
      fieldTrials.append(
          py::make_tuple(pythonOptionValue(trial.value), pythonFieldValue(trial.fieldValue)));
    fields.append(py::make_tuple(field.step, pythonText(field.anchorPath), pythonText(field.pass),
                                 pythonText(field.record), pythonText(field.field),
                                 pythonFieldValue(field.value), fieldTrials));
  }
  py::list notes;
  for (const OptionNote &note : explanation.notes)
    notes.append(pythonText(noteMessage(note)));
  return py::make_tuple(
      pythonText(explanation.pipeline), pythonText(explanation.options),
      py::make_tuple(pythonText(explained.name), optionTypeName(explained.kind),
                     pythonOptionValue(explained.value), pythonText(explained.description)),
      explanation.steps, explanation.changesPasses(), trials, fields, notes, pythonText(printed));
}

} // namespace

void bindResults(py::module_ &module) {
  module.def("diff", &diff, py::arg("a"), py::arg("b"), py::arg("label_a"), py::arg("label_b"),
             "Two built pipelines compared step by step, as a tuple, with the tool's text\n"
             "(headed by the labels).");
  module.def("explain", &explain, py::arg("text"), py::arg("option"),
             "What one option reaches, as a tuple with the tool's text, or a TextFailure. The\n"
             "option is named as in option text or as a keyword (cubin_chip).");
}

} // namespace vgp::python

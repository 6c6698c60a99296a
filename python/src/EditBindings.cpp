//===- EditBindings.cpp - Edits of built pipelines and passes -------------===//
//
// Each edit is one call of the editing core (inspection/PipelineEdit.h):
// the Python values are converted to selectors and field settings here,
// and the result is a new value or the core's refusal as data.
//
//===----------------------------------------------------------------------===//
#include "Bindings.h"
#include "BuiltPass.h"
#include "BuiltPipeline.h"
#include "PipelineNames.h"
#include "PythonText.h"
#include "PythonValues.h"

#include "inspection/PipelineEdit.h"
#include "inspection/PipelineReading.h"
#include "inspection/RecordFields.h"

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace py = pybind11;

namespace vgp::python {

namespace {

using EditKind = PipelineEditError::Kind;

/// A refused edit, and for BadText the text it was refused in.
struct EditFailure {
  // The core's refusal as it came. Its offset and place refer to `text`, so they mean something
  // only for BadText.
  PipelineEditError error;
  // The caller's own copy of the text given to the edit. It is empty for edits that take no text,
  // such as without and with_fields.
  std::string text;

  // Puts the refusal in the form a failed reading of pipeline text has, so that Python receives
  // both as one type. The text_failure property calls it for BadText alone.
  PipelineTextFailure textFailure() const {
    PipelineTextFailure failure;
    failure.text = text;
    failure.column = error.offset;
    failure.place = error.place;
    failure.message = error.message;
    return failure;
  }
};

/// A step number (an int, not a bool) or a pass name (a str), for the
/// function `caller`.
StepSelector selector(const char *caller, py::handle value) {
  // Python's bool is a subclass of int, so without the second test True would select step 1.
  if (PyLong_Check(value.ptr()) && !PyBool_Check(value.ptr())) {
    py::int_ number = py::reinterpret_borrow<py::int_>(value);
    int overflow = 0;
    // A number outside long long sets `overflow` to -1 or 1 and raises no Python exception, so
    // both ends can be handled here.
    long long asLong = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
    // Anything below 1, however far below, becomes step 0. Cast directly, -3 would wrap to a huge
    // size_t.
    if (overflow < 0 || (overflow == 0 && asLong < 1))
      return StepSelector::step(0);
    // An int such as 2**70 becomes the largest size_t, so the core still gets a number to judge
    // and no Python overflow error arises.
    if (overflow > 0)
      return StepSelector::step(std::numeric_limits<size_t>::max());
    return StepSelector::step(static_cast<size_t>(asLong));
  }
  if (PyUnicode_Check(value.ptr()))
    return StepSelector::pass(libraryBytes(value));
  // For True passed to without, the message ends "not bool".
  raise(PyExc_TypeError,
        py::str("{}() selects steps by number (an int) or pass name (a str), not {}")
            .format(caller, py::type::handle_of(value).attr("__name__")));
}

/// The fields to set, keyword by keyword in the order given: `target_chip`
/// sets `target-chip`. A field given in both spellings is refused, as
/// build() refuses an option given so, whatever the field's type.
std::vector<FieldSetting> fieldSettings(const char *caller, const py::dict &fields) {
  std::vector<FieldSetting> settings;
  // Keyed by the field name each keyword stands for.
  py::dict given;
  for (const auto &[keyword, value] : fields) {
    // Only this lookup name is rewritten; `keyword` keeps the caller's spelling for messages.
    py::object fieldName = keyword.attr("replace")("_", "-");
    // A dict can hold both 'target_chip' and 'target-chip' as separate keys. The second one met is
    // refused here, with both spellings in the message.
    if (given.contains(fieldName))
      raise(PyExc_TypeError, py::str("{}() got field {!r} twice (as {!r} and {!r})")
                                 .format(caller, fieldName, given[fieldName], keyword));
    given[fieldName] = keyword;
    std::string name = libraryBytes(fieldName);
    // The field's declared type is not known here, so the conversion goes by the Python value
    // alone. The label names the function and keyword in case the value is refused.
    OptionValue converted =
        anyOptionValue(value, py::str("{}(): field {!r}").format(caller, keyword));
    settings.push_back({std::move(name), std::move(converted)});
  }
  return settings;
}

/// An edit's result as the package takes it: a BuiltPipeline, or an
/// EditFailure with the text it concerns.
py::object editResult(EditResult<EditablePipeline> result, std::string_view text) {
  // `text` is only a view of the caller's string, so the failure takes a copy that outlives the
  // call.
  if (!result)
    return py::cast(EditFailure{result.error(), std::string(text)});
  // BuiltPipeline has no default constructor; the optional lets it be declared here and filled
  // inside the block below.
  std::optional<BuiltPipeline> built;
  {
    py::gil_scoped_release release;
    // This prints the whole pipeline to get its source text, C++ work that needs no Python object,
    // so other threads may run meanwhile.
    built = BuiltPipeline::edited(std::move(result).value());
  }
  // Making the Python object needs the interpreter lock, which is held again once the block has
  // ended.
  return py::cast(std::move(*built));
}

py::object without(const BuiltPipeline &pipeline, const py::list &selected) {
  std::vector<StepSelector> selectors;
  // Selectors are read from Python objects, so all of them are converted before the lock is
  // released. One of a wrong type raises before any edit begins.
  for (py::handle value : selected)
    selectors.push_back(selector("without", value));
  std::optional<EditResult<EditablePipeline>> result;
  {
    py::gil_scoped_release release;
    result = pipeline.value().without(selectors);
  }
  return editResult(std::move(*result), "");
}

py::object insert(const BuiltPipeline &pipeline, py::handle selected, py::handle text, bool after) {
  // The selector is converted before the text, so when both are wrong the caller hears of the
  // selector.
  StepSelector step = selector("insert", selected);
  // A C++ copy of the text, which the edit can read with the lock released.
  std::string bytes = libraryBytes(text);
  std::optional<EditResult<EditablePipeline>> result;
  {
    py::gil_scoped_release release;
    result = after ? pipeline.value().insertAfter(step, bytes)
                   : pipeline.value().insertBefore(step, bytes);
  }
  // The text goes along so that a BadText refusal can show where in it the trouble lies.
  return editResult(std::move(*result), bytes);
}

py::object replace(const BuiltPipeline &pipeline, py::handle selected, py::handle text) {
  StepSelector step = selector("replace", selected);
  std::string bytes = libraryBytes(text);
  std::optional<EditResult<EditablePipeline>> result;
  {
    py::gil_scoped_release release;
    result = pipeline.value().replace(step, bytes);
  }
  return editResult(std::move(*result), bytes);
}

py::object withFields(const BuiltPipeline &pipeline, py::handle selected, const py::dict &fields) {
  StepSelector step = selector("with_fields", selected);
  // Duplicate or unconvertible fields raise here, as Python exceptions; refusals from the core
  // come back as an EditFailure.
  std::vector<FieldSetting> settings = fieldSettings("with_fields", fields);
  std::optional<EditResult<EditablePipeline>> result;
  {
    py::gil_scoped_release release;
    result = pipeline.value().withFields(step, settings);
  }
  return editResult(std::move(*result), "");
}

py::object passWithFields(const BuiltPass &pass, const py::dict &fields) {
  std::vector<FieldSetting> settings = fieldSettings("with_fields", fields);
  std::optional<EditResult<std::shared_ptr<const vorn::Pass>>> result;
  {
    py::gil_scoped_release release;
    // The pass is taken as const and the result is another one, so Python's existing handle keeps
    // its fields.
    result = withPassFields(pass.pass(), settings);
  }
  if (!*result)
    return py::cast(EditFailure{result->error(), ""});
  return py::cast(BuiltPass(std::move(*result).value()));
}

/// The one pass that `text` (a pass's text, `name{fields}`) reads to, or a
/// TextFailure; None when it reads to anything else.
py::object passFromText(py::handle text) {
  std::string bytes = libraryBytes(text);
  ReadPipeline read;
  PipelineTextFailure failure;
  if (!readPipelineUnlocked(bytes, read, failure))
    return py::cast(std::move(failure));
  // A view of the manager's entries, not a copy. It stays valid when ownership moves below,
  // because the manager itself stays where it is.
  quor::ArrayRef<vorn::OpPassManager::Entry> entries = read.manager->getEntries();
  // Empty text, two steps, or a single entry that holds no pass all give None.
  if (entries.size() != 1 || !entries[0].getPass())
    return py::none();
  // The pass keeps the manager that owns it alive.
  std::shared_ptr<const vorn::OpPassManager> manager(std::move(read.manager));
  // This shared_ptr points at the pass but shares the manager's count, so the manager is freed
  // only when the last such handle goes.
  return py::cast(BuiltPass(std::shared_ptr<const vorn::Pass>(manager, entries[0].getPass())));
}

py::list passFields(const BuiltPass &pass) {
  py::list fields;
  for (const RecordField &field : recordFields(pass.pass()))
    fields.append(py::make_tuple(pythonText(field.name), pythonFieldValue(field.value)));
  return fields;
}

} // namespace

// The classes must be registered before a function here returns one, since py::cast fails for an
// unregistered type. That goes for BuiltPipeline and TextFailure too, which are not registered
// here.
void bindEditing(py::module_ &module) {
  // No constructor is bound, so Python code can receive an EditFailure but not make one.
  py::class_<EditFailure>(module, "EditFailure", "Why an edit was refused, as data.")
      .def_property_readonly(
          "kind", [](const EditFailure &f) { return editErrorKindName(f.error.kind); },
          "'step-out-of-range', 'unknown-pass', 'bad-text', 'unknown-field',\n"
          "'bad-field-value', 'wrong-value-type', 'unregistered-pass' or 'wrong-anchor'.")
      .def_property_readonly(
          "message", [](const EditFailure &f) { return pythonText(f.error.message); },
          "One line, without 'error: '.")
      .def_property_readonly(
          "text_failure",
          [](const EditFailure &f) -> py::object {
            if (f.error.kind != EditKind::BadText)
              return py::none();
            return py::cast(f.textFailure());
          },
          "For 'bad-text', the refusal of the text as a TextFailure; else None.");

  py::class_<BuiltPass>(module, "BuiltPass", "One pass of a built pipeline.")
      .def(
          "name", [](const BuiltPass &p) { return pythonText(p.pass().getArgument().str()); },
          "The pass's name in pipeline text.")
      .def(
          "constructor",
          [](const BuiltPass &p) { return pythonText(p.pass().getConstructorName().str()); },
          "The pass library's constructor that made it.")
      .def(
          "record",
          [](const BuiltPass &p) -> py::object {
            if (!p.pass().hasRecord())
              return py::none();
            return pythonText(p.pass().getRecordName().str());
          },
          "The name of its options record, or None.")
      .def("fields", &passFields, "[(name, value)] of the record's fields, in declaration order.")
      .def(
          "text",
          [](const BuiltPass &p) {
            // Declared outside the block so that the text is built without the lock and turned
            // into a Python string with it.
            std::string text;
            {
              py::gil_scoped_release release;
              text = p.text();
            }
            return pythonText(text);
          },
          "The pass as canonical pipeline text: name{every field}.");

  module.def("without", &without, py::arg("pipeline"), py::arg("selectors"),
             "The pipeline without the selected steps: a BuiltPipeline or an EditFailure.");
  // `after` has no default, so each caller must say which side it wants.
  module.def("insert", &insert, py::arg("pipeline"), py::arg("selector"), py::arg("text"),
             py::arg("after"),
             "The pipeline with text read and inserted before (or after) each selected step.");
  module.def("replace", &replace, py::arg("pipeline"), py::arg("selector"), py::arg("text"),
             "The pipeline with each selected step replaced by text, read.");
  module.def("with_fields", &withFields, py::arg("pipeline"), py::arg("selector"),
             py::arg("fields"),
             "The pipeline with fields (a dict of keyword to value) set on each selected step.");
  // The argument is named `pass_` because `pass` is a reserved word in Python and could not be
  // given as a keyword.
  module.def("pass_with_fields", &passWithFields, py::arg("pass_"), py::arg("fields"),
             "A copy of the pass with fields set: a BuiltPass or an EditFailure.");
  module.def("pass_from_text", &passFromText, py::arg("text"),
             "The one pass that a pass's text reads to, a TextFailure, or None.");
}

} // namespace vgp::python

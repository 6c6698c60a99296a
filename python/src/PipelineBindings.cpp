//===- PipelineBindings.cpp - Pipeline text read, printed, walked ---------===//
#include "Bindings.h"
#include "BuiltPass.h"
#include "BuiltPipeline.h"
#include "KeywordOptions.h"
#include "PythonText.h"
#include "PythonValues.h"

#include "inspection/OptionValues.h"
#include "inspection/PipelineReading.h"
#include "inspection/PipelineSteps.h"
#include "inspection/TextFormat.h"

#include "quor/StringRef.h"
#include "vorn/PipelineText.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace py = pybind11;

namespace vgp::python {

namespace {

/// The pipeline text `pipeline` as bytes, refused with TypeError unless it
/// is a str.
std::string pipelineTextArgument(const py::str &caller, py::handle pipeline) {
  // Checked ahead of libraryBytes, whose own TypeError says only that a str was expected, so that
  // this message can name the function the user called.
  if (!PyUnicode_Check(pipeline.ptr()))
    raise(PyExc_TypeError, py::str("{}() takes pipeline text as a str, not {}")
                               .format(caller, py::type::handle_of(pipeline).attr("__name__")));
  // Still raises ValueError for a str with lone surrogates that cannot be carried over as bytes.
  return libraryBytes(pipeline);
}

/// NAME, or NAME{OPTIONS}: the text a name with keyword options stands for.
std::string namedSource(quor::StringRef name, const std::string &optionText) {
  std::string source;
  // The 2 is for the braces: a name of 1 byte with the options `a=1` needs 1 + 3 + 2 = 6 bytes,
  // `p{a=1}`.
  source.reserve(name.size() + (optionText.empty() ? 0 : optionText.size() + 2));
  source.append(name.data(), name.size());
  // Empty option text leaves the bare name, without an empty pair of braces.
  if (!optionText.empty())
    source.append(1, '{').append(optionText).append(1, '}');
  return source;
}

/// What build() hands out and warns with, which the package gives the
/// module once it has made them (set_build_classes), held for the life of
/// the process: the classes PassManager and PipelineNote.
struct BuildClasses {
  // Null until set_build_classes runs, which is how passManagerOf knows that it came too early.
  // Both class pointers are strong references owned by this struct.
  PyTypeObject *passManager = nullptr;
  PyObject *note = nullptr;
  /// The names of PassManager's slots, interned.
  PyObject *builtSlot = nullptr;
  PyObject *entriesSlot = nullptr;
};
// Raw pointers rather than py::object, so no destructor runs at process exit, when the interpreter
// may already be gone. Read and written only with the GIL held.
BuildClasses buildClasses;

void setBuildClasses(const py::type &passManager, const py::type &note) {
  // PyErr_WarnFormat needs a Warning class as its category. Checking here, before anything is
  // stored, leaves the earlier classes in place when the call is refused.
  if (!PyType_IsSubtype(reinterpret_cast<PyTypeObject *>(note.ptr()),
                        reinterpret_cast<PyTypeObject *>(PyExc_Warning)))
    raise(PyExc_TypeError, py::str("set_build_classes() takes a Warning class for the notes"));
  if (!buildClasses.builtSlot) {
    buildClasses.builtSlot = PyUnicode_InternFromString("_built");
    buildClasses.entriesSlot = PyUnicode_InternFromString("_entries");
    if (!buildClasses.builtSlot || !buildClasses.entriesSlot)
      throw py::error_already_set();
  }
  // On the first call both are null, which Py_XDECREF accepts; a later call gives up the
  // references that the earlier one took.
  Py_XDECREF(buildClasses.passManager);
  Py_XDECREF(buildClasses.note);
  // inc_ref takes the reference that the struct keeps. The arguments own theirs only for the
  // length of this call.
  buildClasses.passManager = reinterpret_cast<PyTypeObject *>(passManager.inc_ref().ptr());
  buildClasses.note = note.inc_ref().ptr();
}

/// `built` as the package's PassManager, made as PassManager.__init__ makes
/// one (its `_built`, and `_entries` not yet made), with each of its notes
/// warned as a PipelineNote for the caller `stacklevel` Python frames up, as
/// warnings.warn counts them, from the function that called build.
py::object passManagerOf(BuiltPipeline built, int stacklevel) {
  if (!buildClasses.passManager)
    raise(PyExc_RuntimeError, py::str("build() before the package gave its PassManager class"));
  // The messages are collected before `built` is moved from below; after the move its origin can
  // no longer be relied on for them.
  std::vector<std::string> notes;
  for (const OptionNote &note : built.origin().notes)
    notes.push_back(noteMessage(note));
  // From here a Python object owns the pipeline, and the new PassManager's `_built` slot will
  // refer to that object.
  py::object held = py::cast(std::move(built));
  PyTypeObject *type = buildClasses.passManager;
  // tp_alloc makes a blank instance without running `__new__` or `__init__`, so both slots have to
  // be filled by hand here. It returns null on failure, with the Python error set, which the next
  // test covers.
  py::object pm = py::reinterpret_steal<py::object>(type->tp_alloc(type, 0));
  // Past PassManager.__setattr__, which refuses every change, as
  // object.__setattr__ in its __init__ is.
  if (!pm || PyObject_GenericSetAttr(pm.ptr(), buildClasses.builtSlot, held.ptr()) != 0 ||
      PyObject_GenericSetAttr(pm.ptr(), buildClasses.entriesSlot, Py_None) != 0)
    throw py::error_already_set();
  // warnings.warn(note, PipelineNote, stacklevel), the note as pythonText
  // gives it (any byte of it as given).
  for (const std::string &note : notes)
    if (PyErr_WarnFormat(buildClasses.note, stacklevel, "%U", pythonText(note).ptr()) != 0)
      throw py::error_already_set();
  // Reached only when no warning became an exception. Under a filter that turns warnings into
  // errors the loop above throws, and `pm` is released instead of returned.
  return pm;
}

// Takes one of two paths. Without keywords, the text may be any pipeline text and is read and
// built in one go without the GIL. With keywords, pipelineWithKeywords first makes an options
// record with the GIL held, and only the building runs without it. A text that is refused comes
// back as a TextFailure value, while wrong arguments raise.
py::object build(const py::str &caller, py::handle pipeline, const py::dict &keywords,
                 int stacklevel) {
  std::string text = pipelineTextArgument(caller, pipeline);
  PipelineTextFailure failure;
  if (keywords.empty()) {
    // Declared outside the block so that the result outlives it: the Python objects can be made
    // only once the GIL is held again.
    std::optional<BuiltPipeline> built;
    {
      // Nothing in this block may touch a Python object. `read` is declared after `release`, so it
      // is also destroyed before the GIL is taken back.
      py::gil_scoped_release release;
      ReadPipeline read;
      // `text` is moved only once reading has succeeded, and becomes the source that the pipeline
      // reports.
      if (readPipeline(text, read, failure))
        built = BuiltPipeline::fromRead(std::move(read), std::move(text));
    }
    if (!built)
      return py::cast(std::move(failure));
    return passManagerOf(std::move(*built), stacklevel);
  }
  KeywordPipeline named;
  // Runs with the GIL held because it looks at the keywords' Python values.
  if (!pipelineWithKeywords(caller, pipeline, text, keywords, named, failure))
    return py::cast(std::move(failure));
  std::optional<BuiltPipeline> built;
  {
    py::gil_scoped_release release;
    // Has to come before the call below, which moves the name's info and the option text out of
    // `named`. When keywords were set over a text, the source is the name with the merged options,
    // not the text as the caller wrote it.
    std::string source = namedSource(named.info->getPassArgument(), named.optionText);
    built =
        BuiltPipeline::fromRead(buildNamedPipeline(std::move(named.info), std::move(named.record),
                                                   std::move(named.optionText)),
                                std::move(source));
  }
  return passManagerOf(std::move(*built), stacklevel);
}

// Splits on the keywords as build does, but with keywords it prints the options record directly
// and builds no pipeline, so there are no notes to warn.
py::object printOptions(const py::str &caller, py::handle pipeline, const py::dict &keywords) {
  std::string text = pipelineTextArgument(caller, pipeline);
  PipelineTextFailure failure;
  std::string printed;
  if (keywords.empty()) {
    bool ok;
    {
      py::gil_scoped_release release;
      // Fills either `printed` or `failure`; both are plain C++ values, turned into Python objects
      // after the block.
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
    // The record is only read here, so unlike in build nothing is moved out of `named`.
    printed = printPipelineRecord(named.info->getPassArgument().str(), *named.record);
  }
  return pythonText(printed);
}

/// [(keyword, value)] of every option of the one named pipeline of the
/// text, in declaration order, or a TextFailure.
py::object optionValues(py::handle pipeline) {
  // Fixed here, not passed in as for build, so error messages name option_values() itself.
  py::str caller("option_values");
  std::string text = pipelineTextArgument(caller, pipeline);
  ReadPipeline read;
  PipelineTextFailure failure;
  // False covers only text that does not read. Text that reads but is not one named pipeline
  // raises TypeError, so past this point there is a record to walk.
  if (!readNamedPipeline(caller, "text", pipeline, text, read, failure))
    return py::cast(std::move(failure));
  py::list values;
  for (const OptionBase *option : read.record->getOptions()) {
    std::string keyword = option->getOption()->ArgStr.str();
    // Gives the spelling a Python keyword can have: `cubin-chip` becomes `cubin_chip`.
    // recordValues keeps the hyphens.
    std::replace(keyword.begin(), keyword.end(), '-', '_');
    values.append(py::make_tuple(pythonText(keyword), pythonOptionValue(optionValue(*option))));
  }
  return std::move(values);
}

/// A pipeline made again from its canonical text, with the origin it had
/// (what pickling keeps of it), or a TextFailure.
py::object restore(py::handle canonicalText, py::handle source, py::handle pipeline,
                   py::handle options) {
  // All four strings are converted before the GIL is released, since libraryBytes reads Python
  // objects and may raise.
  std::string text = libraryBytes(canonicalText);
  std::string sourceBytes = libraryBytes(source), pipelineBytes = libraryBytes(pipeline),
              optionBytes = libraryBytes(options);
  // Kept outside the block because the failure branch at the end still reads its error.
  std::optional<EditResult<EditablePipeline>> read;
  std::optional<BuiltPipeline> built;
  {
    py::gil_scoped_release release;
    read = EditablePipeline::read(text);
    // The value is moved out only when the read succeeded. Only the canonical text is read here;
    // the other three strings are passed on as the origin.
    if (*read)
      built = BuiltPipeline::restored(std::move(*read).value(), std::move(sourceBytes),
                                      std::move(pipelineBytes), std::move(optionBytes));
  }
  if (built)
    return py::cast(std::move(*built));
  // Puts the error into the type that build returns for refused text, so a caller handles both the
  // same way.
  PipelineTextFailure failure;
  failure.text = std::move(text);
  // A byte offset, as in each PipelineTextFailure; the `column` property turns it into a character
  // index.
  failure.column = read->error().offset;
  failure.place = read->error().place;
  failure.message = read->error().message;
  return py::cast(std::move(failure));
}

/// The entries of `elements`, the tree of a pipeline value: ("pass",
/// BuiltPass) and ("nest", anchor, entries).
py::list entries(const std::vector<vorn::PipelineTextElement> &elements) {
  // Recurses once for each level of nesting. A pass A followed by a nest on `f` that holds B gives
  // [("pass", A), ("nest", "f", [("pass", B)])].
  py::list list;
  for (const vorn::PipelineTextElement &element : elements) {
    if (element.kind == vorn::PipelineTextElement::Kind::Nested)
      list.append(py::make_tuple("nest", pythonText(element.name), entries(element.children)));
    else
      list.append(py::make_tuple("pass", BuiltPass(element.pass)));
  }
  return list;
}

// Flattens the tree depth first into `out`: A, a nest of B and C, then D gives A, B, C, D. A nest
// adds its children but no entry of its own. steps() pairs this list with collectSteps by index,
// so the two orders have to agree.
void passesInStepOrder(const std::vector<vorn::PipelineTextElement> &elements,
                       std::vector<std::shared_ptr<const vorn::Pass>> &out) {
  for (const vorn::PipelineTextElement &element : elements) {
    if (element.kind == vorn::PipelineTextElement::Kind::Nested)
      passesInStepOrder(element.children, out);
    else
      out.push_back(element.pass);
  }
}

/// [(number, anchor path, BuiltPass)] of every step, as collectSteps
/// numbers them.
py::list steps(const BuiltPipeline &pipeline) {
  std::vector<PipelineStep> collected;
  // Shared pointers keep the passes alive after the tree they were taken from is gone.
  std::vector<std::shared_ptr<const vorn::Pass>> passes;
  {
    py::gil_scoped_release release;
    collected = collectSteps(pipeline.manager());
    passesInStepOrder(pipeline.value().text().elements, passes);
  }
  py::list list;
  // Stops at the shorter of the two lists, so neither is indexed past its end.
  for (size_t i = 0; i < collected.size() && i < passes.size(); ++i)
    list.append(py::make_tuple(collected[i].number, pythonText(collected[i].anchorPath.str()),
                               BuiltPass(passes[i])));
  return list;
}

/// [(name, value)] of every option of the record the pipeline was built
/// from: what the option text or keywords delivered. None when it was not
/// built from one named pipeline.
py::object recordValues(const BuiltPipeline &pipeline) {
  const std::shared_ptr<const OptionsRecord> &record = pipeline.origin().record;
  // A pipeline not built from one named pipeline has no record; None tells that apart from a
  // record without options, which gives an empty list.
  if (!record)
    return py::none();
  py::list values;
  // The names are the options' own spelling, hyphens included, not the keyword form that
  // optionValues gives.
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
    // The method is a template argument, so each one gets a plain function that `.def` can bind
    // directly.
    text = (pipeline.*method)();
  }
  return pythonText(text);
}

/// The index into `text` counted in characters, as Python counts them,
/// of the byte `offset`.
size_t characterIndex(const std::string &text, size_t offset) {
  // Decodes the bytes before the offset and counts the characters. In `é{` the brace is at byte 2
  // but at index 1. The offset may equal the text's size; a larger one makes substr throw.
  py::str before = pythonText(std::string_view(text).substr(0, offset));
  return static_cast<size_t>(PyUnicode_GET_LENGTH(before.ptr()));
}

} // namespace

// The two classes are registered here because py::cast, which build and restore use for their
// results, throws for a C++ type that pybind11 does not know. After import, the package still has
// to call set_build_classes before build can return a PassManager.
void bindPipelines(py::module_ &module) {
  // The text properties go through pythonText because pybind11's own std::string conversion raises
  // on bytes that are not UTF-8, which a refused text may hold.
  py::class_<PipelineTextFailure>(module, "TextFailure",
                                  "Why a pipeline text was refused, as data.")
      .def_property_readonly(
          "text", [](const PipelineTextFailure &f) { return pythonText(f.text); },
          "The whole pipeline text as given.")
      .def_property_readonly(
          "column", [](const PipelineTextFailure &f) { return characterIndex(f.text, f.column); },
          "0-based index into the text, in characters, that the message points at.")
      .def_property_readonly(
          "lineno", [](const PipelineTextFailure &f) { return f.place.line; },
          "The 1-based line of the text that the message points at.")
      .def_property_readonly(
          "offset", [](const PipelineTextFailure &f) { return f.place.column; },
          "The 1-based column, in characters, on that line.")
      .def_property_readonly(
          "message", [](const PipelineTextFailure &f) { return pythonText(f.message); },
          "One line, without 'error: '.")
      .def_readonly("unknown_name", &PipelineTextFailure::unknownName,
                    "True when the text names no registered pipeline or pass.")
      .def_property_readonly(
          "report", [](const PipelineTextFailure &f) { return pythonText(f.report()); },
          "The message as the tool prints it, caret lines included.");

  // No constructor is bound, so Python code cannot make an instance itself; each one is handed out
  // by C++ code.
  py::class_<BuiltPipeline>(module, "BuiltPipeline",
                            "A built pipeline value and the pipeline text it came from.")
      .def("text", &unlockedText<&BuiltPipeline::text>, "The nested text `build` prints.")
      .def("json", &unlockedText<&BuiltPipeline::json>,
           "The object `build --format=json` prints, dumped as the tool dumps it.")
      .def("fingerprint", &unlockedText<&BuiltPipeline::fingerprint>,
           "The SHA-256 of the canonical form, 64 lower-case hex digits.")
      .def(
          "canonical_form",
          [](const BuiltPipeline &p) {
            // Not bound through unlockedText, which would decode the result to a str: the digest
            // is taken over bytes, so bytes are what is returned.
            std::string form;
            {
              py::gil_scoped_release release;
              form = p.canonicalForm();
            }
            return py::bytes(form);
          },
          "The bytes the fingerprint digests.")
      .def(
          "canonical_text",
          [](const BuiltPipeline &p) {
            std::string text;
            {
              py::gil_scoped_release release;
              text = p.value().print();
            }
            return pythonText(text);
          },
          "The canonical pipeline text, on one line; it reads back to an equal pipeline.")
      .def(
          "entries",
          [](const BuiltPipeline &p) {
            // The tree is fetched without the GIL, then turned into Python lists and tuples with
            // it held.
            vorn::PipelineText tree;
            {
              py::gil_scoped_release release;
              tree = p.value().text();
            }
            return entries(tree.elements);
          },
          "[('pass', BuiltPass) or ('nest', anchor, entries)] of the top-level manager.")
      .def("steps", &steps, "[(number, anchor path, BuiltPass)] of every step, numbered from 1.")
      .def(
          "pass_count", [](const BuiltPipeline &p) { return p.value().passCount(); },
          "The number of passes, nested ones included.")
      .def(
          "anchor",
          [](const BuiltPipeline &p) { return pythonText(p.manager().getOpName().str()); },
          "The operation the top-level manager runs on.")
      .def(
          "source", [](const BuiltPipeline &p) { return pythonText(p.origin().source); },
          "The pipeline text it was built from, or text that stands for it.")
      .def(
          "pipeline", [](const BuiltPipeline &p) { return pythonText(p.origin().pipeline); },
          "The pipeline name, or the whole text when it is not one named pipeline.")
      .def(
          "options", [](const BuiltPipeline &p) { return pythonText(p.origin().options); },
          "The option text of a named pipeline as given.")
      .def(
          "notes",
          [](const BuiltPipeline &p) {
            // A new list on each call, so a caller that changes it does not change the pipeline's
            // notes.
            py::list notes;
            for (const OptionNote &note : p.origin().notes)
              notes.append(pythonText(noteMessage(note)));
            return notes;
          },
          "The notes the tool prints for the text, without 'note: '.")
      .def("record_values", &recordValues,
           "[(name, value)] of the options record the pipeline was built from, or None.");

  module.def("set_build_classes", &setBuildClasses, py::arg("pass_manager"), py::arg("note"),
             "Gives build() the package's classes PassManager, whose values it makes, and\n"
             "PipelineNote, the warning of each note.");
  // `pipeline` is taken as a bare handle, so an object of the wrong type reaches
  // pipelineTextArgument and its message instead of pybind11's signature error. `keywords` is a
  // py::dict, which pybind11 checks itself.
  module.def("build", &build, py::arg("caller"), py::arg("pipeline"), py::arg("keywords"),
             py::arg("stacklevel"),
             "Builds pipeline text, or a pipeline name or the text of one named pipeline with\n"
             "options as keywords (a dict), for the function `caller`: a PassManager, its notes\n"
             "warned for the caller `stacklevel` frames up from the function calling build, or a\n"
             "TextFailure. Raises TypeError and ValueError for keywords and values the options\n"
             "do not take.");
  module.def("print_options", &printOptions, py::arg("caller"), py::arg("pipeline"),
             py::arg("keywords"),
             "What the tool's `print` writes for what `build` takes (no final newline), or a\n"
             "TextFailure.");
  module.def("option_values", &optionValues, py::arg("pipeline"),
             "[(keyword, value)] of every option of the one named pipeline of the text, in\n"
             "declaration order, or a TextFailure.");
  module.def("restore", &restore, py::arg("canonical_text"), py::arg("source"), py::arg("pipeline"),
             py::arg("options"),
             "A BuiltPipeline made again from its canonical text and origin, or a TextFailure.");
}

} // namespace vgp::python

//===- KeywordOptions.cpp - A pipeline's options given as Python keywords -===//
#include "KeywordOptions.h"

#include "PipelineNames.h"
#include "PythonText.h"
#include "PythonValues.h"

#include "inspection/OptionValues.h"
#include "inspection/TextFormat.h"

#include "quor/StringRef.h"
#include "quor/raw_ostream.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace py = pybind11;

namespace vgp::python {

namespace {

py::object typeName(py::handle value) { return py::type::handle_of(value).attr("__name__"); }

/// "; did you mean 'NAME'?" for the one option to suggest for `keyword`, as
/// the tool suggests one (didYouMean), spelled as a keyword; else nothing.
py::str keywordSuggestion(py::handle keyword, const std::vector<std::string> &names) {
  std::string wanted;
  py::object problem;
  if (!libraryBytes(keyword, wanted, problem))
    return py::str("");
  std::vector<std::string> keywords = names;
  for (std::string &name : keywords)
    std::replace(name.begin(), name.end(), '-', '_');
  return pythonText(didYouMean(wanted, keywords));
}

/// `value`, given for the option `optionName` of `kind` as `keyword`, as
/// the kind's held type, checked as the header says.
OptionValue keywordValue(py::handle keyword, const py::str &optionName, OptionKind kind,
                         py::handle value) {
  return visitOptionType(kind, [&](auto tag) {
    using Type = decltype(tag);
    using Held = typename Type::Held;
    using Converter = PythonValue<Held>;
    py::str kindName(optionTypeName(Type::kind));
    if (!Converter::accepts(value))
      raise(PyExc_TypeError,
            py::str("option '{}' ({}, {}) takes {}, not {}")
                .format(keyword, optionName, kindName, Converter::expected, typeName(value)));
    if constexpr (Type::bounded) {
      py::int_ low(Type::min);
      py::int_ high(Type::max);
      if (PyObject_RichCompareBool(value.ptr(), low.ptr(), Py_LT) == 1 ||
          PyObject_RichCompareBool(value.ptr(), high.ptr(), Py_GT) == 1)
        raise(PyExc_ValueError, py::str("option '{}' ({}, {}): {} is outside {}..{}")
                                    .format(keyword, optionName, kindName, value, low, high));
    }
    py::object problem;
    std::optional<Held> held = Converter::convert(value, problem);
    if (!held)
      raise(PyExc_ValueError, py::str("option '{}' ({}): {}").format(keyword, optionName, problem));
    return OptionValue(std::in_place_type<Held>, std::move(*held));
  });
}

/// Sets `keywords` on `record`, a record of `pipeline`'s options, and gives
/// the option text they stand for, in the order given.
std::string setKeywords(const py::str &caller, py::handle pipeline, const py::dict &keywords,
                        OptionsRecord &record) {
  std::vector<std::string> names;
  for (const OptionBase *option : record.getOptions())
    names.push_back(option->getOption()->ArgStr.str());

  // Keyed by the option name each keyword stands for, so that cubin_chip
  // and cubin-chip count as one option.
  py::dict given;
  std::string optionText;
  for (const auto &[keyword, value] : keywords) {
    py::object optionName = keyword.attr("replace")("_", "-");
    std::string nameBytes;
    py::object problem;
    OptionBase *option =
        libraryBytes(optionName, nameBytes, problem) ? findOption(record, nameBytes) : nullptr;
    std::optional<OptionKind> kind = option ? findOptionKind(*option) : std::nullopt;
    if (!kind)
      raise(PyExc_TypeError,
            py::str("{}() got an unknown option {!r} for pipeline '{}'{}")
                .format(caller, keyword, pipeline, keywordSuggestion(keyword, names)));
    if (given.contains(optionName))
      raise(PyExc_TypeError, py::str("{}() got option {!r} twice (as {!r} and {!r})")
                                 .format(caller, optionName, given[optionName], keyword));
    given[optionName] = keyword;
    py::str optionLabel = pythonText(nameBytes);
    OptionValue held = keywordValue(keyword, optionLabel, *kind, value);
    std::optional<std::string> text = formatOptionValue(*kind, held);
    if (!text)
      raise(PyExc_ValueError, py::str("option '{}' ({}): option text cannot hold the value {!r}")
                                  .format(keyword, optionLabel, value));
    setOptionValue(*option, held);
    optionText += (optionText.empty() ? "" : " ") + nameBytes + "=" + *text;
  }
  return optionText;
}

/// The options of `record` that option text or a keyword gave a value, as
/// the record prints them, in declaration order.
std::string givenOptionsText(const OptionsRecord &record) {
  std::string text;
  for (const OptionBase *option : record.getOptions()) {
    if (!option->hasValue())
      continue;
    std::string printed;
    quor::raw_string_ostream os(printed);
    option->print(os);
    os.flush();
    if (!printed.empty())
      text += (text.empty() ? "" : " ") + printed;
  }
  return text;
}

void refuseUntypedPipeline(const py::str &caller, const char *what, py::handle pipeline) {
  raise(PyExc_TypeError,
        py::str("{}() takes no {} for pipeline {!r}, which has no typed options record")
            .format(caller, what, pipeline));
}

} // namespace

bool readNamedPipeline(const py::str &caller, const char *what, py::handle pipeline,
                       const std::string &text, ReadPipeline &read, PipelineTextFailure &failure) {
  // A pass's name reads as text, and is refused below as text that is not
  // one named pipeline.
  if (isBarePipelineName(text) && !vorn::PassPipelineInfo::lookup(text) && !isPassName(text)) {
    failure = notAPipelineName(text);
    return false;
  }
  if (!readPipelineUnlocked(text, read, failure))
    return false;
  if (!read.info)
    raise(PyExc_TypeError,
          py::str("{}() takes {} only with a pipeline name or the text of one named pipeline, "
                  "not with pipeline text {!r}")
              .format(caller, what, pipeline));
  if (!read.record)
    refuseUntypedPipeline(caller, what, pipeline);
  return true;
}

bool pipelineWithKeywords(const py::str &caller, py::handle pipeline, const std::string &text,
                          const py::dict &keywords, KeywordPipeline &result,
                          PipelineTextFailure &failure) {
  std::shared_ptr<const vorn::PassPipelineInfo> info;
  {
    py::gil_scoped_release release;
    info = vorn::PassPipelineInfo::lookup(text);
  }
  if (info) {
    if (!info->hasTypedPath())
      refuseUntypedPipeline(caller, "keyword options", pipeline);
    std::shared_ptr<OptionsRecord> record = info->createDefaultOptions();
    std::string optionText = setKeywords(caller, pipeline, keywords, *record);
    result = KeywordPipeline{std::move(info), std::move(record), std::move(optionText)};
    return true;
  }
  ReadPipeline read;
  if (!readNamedPipeline(caller, "keyword options", pipeline, text, read, failure))
    return false;
  // Over what the text set: a fresh record with the text's values.
  std::shared_ptr<OptionsRecord> record = read.info->createDefaultOptions();
  record->copyOptionValuesFrom(*read.record);
  py::str name = pythonText(read.pipeline);
  setKeywords(caller, name, keywords, *record);
  std::string optionText = givenOptionsText(*record);
  result = KeywordPipeline{std::move(read.info), std::move(record), std::move(optionText)};
  return true;
}

} // namespace vgp::python

//===- KeywordOptions.cpp - A pipeline's options given as Python keywords -===//
#include "KeywordOptions.h"

#include "PipelineNames.h"
#include "PythonText.h"
#include "PythonValues.h"

#include "inspection/OptionValues.h"
#include "inspection/TextFormat.h"

#include "quor/SmallVector.h"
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
/// The names are gathered only for a suggestion.
py::str keywordSuggestion(py::handle keyword, const OptionsRecord &record) {
  std::string wanted;
  py::object problem;
  if (!libraryBytes(keyword, wanted, problem))
    return py::str("");
  std::vector<std::string> keywords;
  for (const OptionBase *option : record.getOptions()) {
    std::string name = option->getOption()->ArgStr.str();
    std::replace(name.begin(), name.end(), '-', '_');
    keywords.push_back(std::move(name));
  }
  return pythonText(didYouMean(wanted, keywords));
}

/// `value`, given for the option `optionName` of `kind` as `keyword`, as
/// the kind's held type, checked as the header says.
OptionValue keywordValue(py::handle keyword, const std::string &optionName, OptionKind kind,
                         py::handle value) {
  return visitOptionType(kind, [&](auto tag) {
    using Type = decltype(tag);
    using Held = typename Type::Held;
    using Converter = PythonValue<Held>;
    // The names in a message are made only for the message.
    auto kindName = [] { return py::str(optionTypeName(Type::kind)); };
    if (!Converter::accepts(value))
      raise(PyExc_TypeError, py::str("option '{}' ({}, {}) takes {}, not {}")
                                 .format(keyword, pythonText(optionName), kindName(),
                                         Converter::expected, typeName(value)));
    if constexpr (Type::bounded) {
      py::int_ low(Type::min);
      py::int_ high(Type::max);
      if (PyObject_RichCompareBool(value.ptr(), low.ptr(), Py_LT) == 1 ||
          PyObject_RichCompareBool(value.ptr(), high.ptr(), Py_GT) == 1)
        raise(PyExc_ValueError,
              py::str("option '{}' ({}, {}): {} is outside {}..{}")
                  .format(keyword, pythonText(optionName), kindName(), value, low, high));
    }
    py::object problem;
    std::optional<Held> held = Converter::convert(value, problem);
    if (!held)
      raise(PyExc_ValueError,
            py::str("option '{}' ({}): {}").format(keyword, pythonText(optionName), problem));
    return OptionValue(std::in_place_type<Held>, std::move(*held));
  });
}

/// Sets `keywords` on `record`, a record of `pipeline`'s options, and gives
/// the option text they stand for, in the order given.
std::string setKeywords(const py::str &caller, py::handle pipeline, const py::dict &keywords,
                        OptionsRecord &record) {
  // The option name each keyword stands for, with the keyword, so that
  // cubin_chip and cubin-chip count as one option. Names are compared as
  // UTF-8, in which '_' and '-' are bytes of their own.
  // Most calls give a keyword or two: kept inline.
  quor::SmallVector<std::pair<std::string, py::handle>, 4> given;
  std::string optionText;
  for (const auto &[keyword, value] : keywords) {
    std::string nameBytes;
    py::object problem;
    OptionBase *option = nullptr;
    if (libraryBytes(keyword, nameBytes, problem)) {
      std::replace(nameBytes.begin(), nameBytes.end(), '_', '-');
      option = findOption(record, nameBytes);
    }
    std::optional<OptionKind> kind = option ? findOptionKind(*option) : std::nullopt;
    if (!kind)
      raise(PyExc_TypeError,
            py::str("{}() got an unknown option {!r} for pipeline '{}'{}")
                .format(caller, keyword, pipeline, keywordSuggestion(keyword, record)));
    for (const auto &[earlierName, earlierKeyword] : given)
      if (earlierName == nameBytes)
        raise(PyExc_TypeError,
              py::str("{}() got option {!r} twice (as {!r} and {!r})")
                  .format(caller, keyword.attr("replace")("_", "-"), earlierKeyword, keyword));
    const std::string &name = given.emplace_back(std::move(nameBytes), keyword).first;
    OptionValue held = keywordValue(keyword, name, *kind, value);
    std::optional<std::string> text = formatOptionValue(*kind, held);
    if (!text)
      raise(PyExc_ValueError, py::str("option '{}' ({}): option text cannot hold the value {!r}")
                                  .format(keyword, pythonText(name), value));
    setOptionValue(*option, held);
    if (!optionText.empty())
      optionText += ' ';
    optionText.append(name).append(1, '=').append(*text);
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
    // An option can have a value and still print nothing; skipping it avoids a stray space in the
    // text.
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
  // The whole text is exactly a registered name. Nothing needs reading: the keywords go onto a
  // record of defaults, and their text in the given order becomes the option text.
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
  // The messages of setKeywords name the pipeline that was read, not the whole text with its
  // options.
  py::str name = pythonText(read.pipeline);
  // The returned text covers only the keywords, so it is ignored. givenOptionsText prints the
  // merged record instead: if the text set a and b and a keyword sets b again, b appears once,
  // with the keyword's value.
  setKeywords(caller, name, keywords, *record);
  std::string optionText = givenOptionsText(*record);
  result = KeywordPipeline{std::move(read.info), std::move(record), std::move(optionText)};
  return true;
}

} // namespace vgp::python

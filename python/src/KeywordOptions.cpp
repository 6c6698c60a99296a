//===- KeywordOptions.cpp - A pipeline's options given as Python keywords -===//
#include "KeywordOptions.h"

#include "PipelineNames.h"
#include "PythonText.h"
#include "PythonValues.h"

#include "inspection/OptionValues.h"

#include "quor/ArrayRef.h"
#include "quor/EditDistance.h"
#include "quor/StringRef.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace py = pybind11;

namespace vgp::python {

namespace {

py::object typeName(py::handle value) { return py::type::handle_of(value).attr("__name__"); }

/// "; did you mean 'NAME'?" for the one option close enough to `keyword`,
/// spelled as a keyword; else nothing.
py::str keywordSuggestion(py::handle keyword, const std::vector<std::string> &names) {
  std::string wanted;
  py::object problem;
  if (!libraryBytes(keyword.attr("replace")("_", "-"), wanted, problem))
    return py::str("");
  std::vector<quor::StringRef> candidates(names.begin(), names.end());
  size_t index = quor::findNearMiss(wanted, quor::ArrayRef<quor::StringRef>(candidates),
                                    quor::nearMissLimit(wanted));
  if (index >= names.size())
    return py::str("");
  std::string suggested = names[index];
  std::replace(suggested.begin(), suggested.end(), '-', '_');
  return py::str("; did you mean '{}'?").format(pythonText(suggested));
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

} // namespace

bool pipelineWithKeywords(const py::str &caller, py::handle pipeline, const std::string &name,
                          const py::dict &keywords, KeywordPipeline &result,
                          PipelineTextFailure &failure) {
  std::shared_ptr<const vorn::PassPipelineInfo> info;
  {
    py::gil_scoped_release release;
    info = vorn::PassPipelineInfo::lookup(name);
  }
  if (!info) {
    if (!isBarePipelineName(name))
      raise(PyExc_TypeError, py::str("{}() takes keyword options only with a bare pipeline name, "
                                     "not with pipeline text {!r}")
                                 .format(caller, pipeline));
    failure = notAPipelineName(name);
    return false;
  }
  if (!info->hasTypedPath())
    raise(PyExc_TypeError,
          py::str("{}() takes no keyword options for pipeline '{}', which has no typed options "
                  "record")
              .format(caller, pipeline));
  std::shared_ptr<vorn::detail::PassOptions> record = info->createDefaultOptions();
  std::vector<std::string> names;
  for (const OptionBase *option : record->getOptions())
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
        libraryBytes(optionName, nameBytes, problem) ? findOption(*record, nameBytes) : nullptr;
    std::optional<OptionKind> kind = option ? findOptionKind(*option) : std::nullopt;
    if (!kind)
      raise(PyExc_TypeError,
            py::str("{}() got an unknown option '{}' for pipeline '{}'{}")
                .format(caller, keyword, pipeline, keywordSuggestion(keyword, names)));
    if (given.contains(optionName))
      raise(PyExc_TypeError, py::str("{}() got option '{}' twice (as '{}' and '{}')")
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
  result = KeywordPipeline{std::move(info), std::move(record), std::move(optionText)};
  return true;
}

} // namespace vgp::python

//===- OptionTextBindings.cpp - Option kinds, and values as option text ---===//
#include "Bindings.h"
#include "PythonText.h"
#include "PythonValues.h"

#include "inspection/OptionValues.h"

#include <optional>
#include <string>
#include <utility>

namespace py = pybind11;

namespace vgp::python {

namespace {

// Needs the GIL for the checks and the conversion, and releases it only to format the finished C++
// value.
py::object formatValue(const std::string &kindName, py::handle value) {
  std::optional<OptionKind> kind = optionKindOfType(kindName);
  if (!kind)
    raise(PyExc_ValueError, py::str("unknown option type '{}'").format(kindName));
  // The visitor runs one body per kind. Unlike keywordValue it makes no range comparison of its
  // own, so a value outside the bounds is left to the conversion and to formatOptionValue.
  OptionValue converted = visitOptionType(*kind, [&](auto tag) {
    using Held = typename decltype(tag)::Held;
    using Converter = PythonValue<Held>;
    py::object problem;
    // A wrong Python type is a TypeError; a value of the right type that does not convert is a
    // ValueError carrying the converter's own explanation.
    if (!Converter::accepts(value))
      raise(PyExc_TypeError, py::str("a value of kind '{}' is {}, not {}")
                                 .format(kindName, Converter::expected,
                                         py::type::handle_of(value).attr("__name__")));
    auto held = Converter::convert(value, problem);
    if (!held)
      raise(PyExc_ValueError, problem);
    return OptionValue(std::in_place_type<Held>, std::move(*held));
  });
  std::optional<std::string> text;
  {
    py::gil_scoped_release release;
    text = formatOptionValue(*kind, converted);
  }
  // Having no text form is an expected answer here and gives None, whereas setKeywords raises for
  // the same result.
  if (!text)
    return py::none();
  return pythonText(*text);
}

py::list kindNames() {
  py::list names;
  for (OptionKind kind : optionKinds())
    names.append(py::str(optionTypeName(kind)));
  return names;
}

} // namespace

void bindOptionText(py::module_ &module) {
  module.def("option_kinds", &kindNames,
             "The spelling of every option type (OptionInfo.type), in the order of the kinds.");
  module.def("format_option_value", &formatValue, py::arg("kind"), py::arg("value"),
             "The value as the text that follows 'name=' in option text and reads back to\n"
             "exactly this value, or None when no option text can hold it (or the value lies\n"
             "outside the kind's range).");
}

} // namespace vgp::python

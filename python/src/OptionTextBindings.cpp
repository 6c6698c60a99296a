//===- OptionTextBindings.cpp - Option values as option text --------------===//
#include "Bindings.h"
#include "OptionValueConversion.h"
#include "PythonText.h"

#include "inspection/OptionValues.h"

#include "quor/ArrayRef.h"
#include "quor/EditDistance.h"
#include "quor/StringRef.h"

#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <vector>

namespace py = pybind11;

namespace vgp::python {

namespace {

py::object formatValue(const std::string &kindName, const py::handle &value) {
  std::optional<OptionKind> kind = optionKindNamed(kindName);
  if (!kind)
    throw py::value_error("unknown option kind '" + kindName + "'");
  OptionValue converted = optionValueOf(*kind, value);
  std::optional<std::string> text;
  {
    py::gil_scoped_release release;
    text = formatOptionValue(*kind, converted);
  }
  if (!text)
    return py::none();
  return pythonText(*text);
}

py::object integerRangeOf(const std::string &kindName) {
  std::optional<OptionKind> kind = optionKindNamed(kindName);
  std::optional<IntegerRange> range = kind ? integerRange(*kind) : std::nullopt;
  if (!range)
    return py::none();
  return py::make_tuple(range->min, range->max);
}

py::object nearMiss(const std::string &name, const std::vector<std::string> &candidates) {
  std::vector<quor::StringRef> names(candidates.begin(), candidates.end());
  size_t index =
      quor::findNearMiss(name, quor::ArrayRef<quor::StringRef>(names), quor::nearMissLimit(name));
  if (index >= candidates.size())
    return py::none();
  return py::int_(index);
}

} // namespace

void bindOptionText(py::module_ &module) {
  module.def("format_option_value", &formatValue, py::arg("kind"), py::arg("value"),
             "The value as the text that follows 'name=' in option text and reads back to\n"
             "exactly this value, or None when no option text can hold it.");
  module.def("integer_range", &integerRangeOf, py::arg("kind"),
             "(min, max) of an integer option kind, or None for the other kinds.");
  module.def("near_miss", &nearMiss, py::arg("name"), py::arg("candidates"),
             "The index of the one candidate close enough to `name` for 'did you mean', or\n"
             "None.");
}

} // namespace vgp::python

//===- PythonValues.cpp - Option values between C++ and Python ------------===//
#include "PythonValues.h"

#include <algorithm>
#include <utility>

namespace py = pybind11;

namespace vgp::python {

// Converts Python lists and tuples of str to string vectors and back, and picks the C++ form for a
// Python value of unknown type. The pick walks the alternatives of OptionValue in order, asking
// each converter first whether it accepts the value and then to convert it. A failed conversion
// does not end the walk; errors are raised once no alternative is left.
bool PythonValue<std::vector<std::string>>::accepts(py::handle value) {
  // A str is iterable too, but is refused here rather than split into characters. An empty list or
  // tuple passes.
  if (!PyList_Check(value.ptr()) && !PyTuple_Check(value.ptr()))
    return false;
  for (py::handle element : value)
    if (!PyUnicode_Check(element.ptr()))
      return false;
  return true;
}

std::optional<std::vector<std::string>>
PythonValue<std::vector<std::string>>::convert(py::handle value, py::object &problem) {
  std::vector<std::string> elements;
  for (py::handle element : value) {
    // Filled in place; the reference holds only until the next emplace_back.
    std::string &bytes = elements.emplace_back();
    if (!libraryBytes(element, bytes, problem))
      return std::nullopt;
  }
  return elements;
}

py::object PythonValue<std::vector<std::string>>::toPython(const std::vector<std::string> &value) {
  py::tuple elements(value.size());
  for (size_t i = 0; i < value.size(); ++i)
    elements[i] = pythonText(value[i]);
  return std::move(elements);
}

namespace {

template <size_t Index = 0>
std::optional<OptionValue> firstTaker(py::handle value, py::object &problem, bool &accepted) {
  if constexpr (Index == std::variant_size_v<OptionValue>) {
    return std::nullopt;
  } else {
    using Held = std::variant_alternative_t<Index, OptionValue>;
    if (PythonValue<Held>::accepts(value)) {
      accepted = true;
      if (std::optional<Held> held = PythonValue<Held>::convert(value, problem))
        return OptionValue(std::in_place_index<Index>, std::move(*held));
    }
    // Also reached after a failed conversion: 2**63 overflows int64_t but still fits uint64_t,
    // while 2**64 fits neither.
    return firstTaker<Index + 1>(value, problem, accepted);
  }
}

/// "a bool, an int, a str, or a list or tuple of str": what the converters
/// take, each once.
template <size_t... Index> py::str expectedTypes(std::index_sequence<Index...>) {
  std::vector<std::string> words;
  // Both integer types say "an int", which is kept once.
  for (const char *word :
       {PythonValue<std::variant_alternative_t<Index, OptionValue>>::expected...})
    if (std::find(words.begin(), words.end(), word) == words.end())
      words.push_back(word);
  std::string text;
  for (size_t i = 0; i < words.size(); ++i)
    text += (i == 0 ? "" : i + 1 == words.size() ? ", or " : ", ") + words[i];
  return py::str(text);
}

} // namespace

OptionValue anyOptionValue(py::handle value, const py::str &what) {
  py::object problem;
  bool accepted = false;
  if (std::optional<OptionValue> converted = firstTaker(value, problem, accepted))
    return std::move(*converted);
  if (!accepted)
    raise(PyExc_TypeError,
          py::str("{} takes {}, not {}")
              .format(what,
                      expectedTypes(std::make_index_sequence<std::variant_size_v<OptionValue>>()),
                      py::type::handle_of(value).attr("__name__")));
  // Some converter accepted the value but none converted it, so `problem` holds the last reason
  // given.
  raise(PyExc_ValueError, py::str("{}: {}").format(what, problem));
}

} // namespace vgp::python

//===- PythonValues.cpp - Option values between C++ and Python ------------===//
#include "PythonValues.h"

namespace py = pybind11;

namespace vgp::python {

bool PythonValue<std::vector<std::string>>::accepts(py::handle value) {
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
    std::string &bytes = elements.emplace_back();
    if (!libraryBytes(element, bytes, problem))
      return std::nullopt;
  }
  return elements;
}

py::object PythonValue<std::vector<std::string>>::toPython(const std::vector<std::string> &value) {
  py::list elements;
  for (const std::string &element : value)
    elements.append(pythonText(element));
  return std::move(elements);
}

} // namespace vgp::python

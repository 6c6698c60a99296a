//===- PythonText.cpp - Library strings as Python strings -----------------===//
#include "PythonText.h"

#include <cstdint>

namespace py = pybind11;

namespace vgp::python {

py::str pythonText(std::string_view bytes) {
  PyObject *text =
      PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "surrogateescape");
  if (!text)
    throw py::error_already_set();
  return py::reinterpret_steal<py::str>(text);
}

py::object pythonValue(const nlohmann::ordered_json &json) {
  switch (json.type()) {
  case nlohmann::json::value_t::object: {
    py::dict object;
    for (const auto &[key, value] : json.items())
      object[pythonText(key)] = pythonValue(value);
    return std::move(object);
  }
  case nlohmann::json::value_t::array: {
    py::list array;
    for (const auto &element : json)
      array.append(pythonValue(element));
    return std::move(array);
  }
  case nlohmann::json::value_t::string:
    return pythonText(json.get_ref<const std::string &>());
  case nlohmann::json::value_t::boolean:
    return py::bool_(json.get<bool>());
  case nlohmann::json::value_t::number_integer:
    return py::int_(json.get<std::int64_t>());
  case nlohmann::json::value_t::number_unsigned:
    return py::int_(json.get<std::uint64_t>());
  case nlohmann::json::value_t::number_float:
    return py::float_(json.get<double>());
  case nlohmann::json::value_t::null:
  case nlohmann::json::value_t::binary:
  case nlohmann::json::value_t::discarded:
    break;
  }
  return py::none();
}

} // namespace vgp::python

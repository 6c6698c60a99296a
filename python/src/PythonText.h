//===- PythonText.h - Library strings as Python strings -------------------===//
//
// The library hands out byte strings; Python wants text. Bytes that are not
// UTF-8 come through as lone surrogates (surrogateescape) rather than making
// the call fail, so no result is lost on the way.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_PYTHON_PYTHONTEXT_H
#define VGP_PYTHON_PYTHONTEXT_H

#include <nlohmann/json.hpp>
#include <pybind11/pybind11.h>

#include <string_view>

namespace vgp::python {

pybind11::str pythonText(std::string_view bytes);

/// A JSON tree as Python values: objects as dicts in key order, arrays as
/// lists, numbers as int or float.
pybind11::object pythonValue(const nlohmann::ordered_json &json);

} // namespace vgp::python

#endif

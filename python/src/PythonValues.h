//===- PythonValues.h - Option values between C++ and Python --------------===//
//
// One converter per held type of OptionValue (inspection/OptionValues.h),
// beside the others: which Python values it takes, checked strictly (a bool
// is no int, bytes are no str), how it converts them and how it hands a
// value out. An option value type is converted by its OptionValueType's
// Held type, so a type held as an existing one needs nothing here; the
// compiler asks for a converter for every other.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_PYTHON_PYTHONVALUES_H
#define VGP_PYTHON_PYTHONVALUES_H

#include "PythonText.h"

#include "inspection/OptionValues.h"

#include <pybind11/pybind11.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vgp::python {

// Each `convert` takes a value that `accepts` took. It gives std::nullopt
// when the value still has no C++ form, with `problem` (a str) saying why.

template <typename Held> struct PythonValue;

template <> struct PythonValue<bool> {
  static constexpr const char *expected = "a bool";
  static bool accepts(pybind11::handle value) { return PyBool_Check(value.ptr()); }
  static std::optional<bool> convert(pybind11::handle value, pybind11::object &) {
    return value.ptr() == Py_True;
  }
  static pybind11::object toPython(bool value) { return pybind11::bool_(value); }
};

template <typename Integer> struct PythonInteger {
  static constexpr const char *expected = "an int";
  static bool accepts(pybind11::handle value) {
    return PyLong_Check(value.ptr()) && !PyBool_Check(value.ptr());
  }
  static std::optional<Integer> convert(pybind11::handle value, pybind11::object &problem) {
    pybind11::detail::make_caster<Integer> caster;
    if (caster.load(value, /*convert=*/false))
      return pybind11::detail::cast_op<Integer>(caster);
    problem = pybind11::str("{} does not fit in 64 bits").format(value);
    return std::nullopt;
  }
  static pybind11::object toPython(Integer value) { return pybind11::int_(value); }
};

template <> struct PythonValue<std::int64_t> : PythonInteger<std::int64_t> {};
template <> struct PythonValue<std::uint64_t> : PythonInteger<std::uint64_t> {};

template <> struct PythonValue<std::string> {
  static constexpr const char *expected = "a str";
  static bool accepts(pybind11::handle value) { return PyUnicode_Check(value.ptr()); }
  static std::optional<std::string> convert(pybind11::handle value, pybind11::object &problem) {
    std::string bytes;
    if (!libraryBytes(value, bytes, problem))
      return std::nullopt;
    return bytes;
  }
  static pybind11::object toPython(const std::string &value) { return pythonText(value); }
};

template <> struct PythonValue<std::vector<std::string>> {
  static constexpr const char *expected = "a list or tuple of str";
  static bool accepts(pybind11::handle value);
  static std::optional<std::vector<std::string>> convert(pybind11::handle value,
                                                         pybind11::object &problem);
  static pybind11::object toPython(const std::vector<std::string> &value);
};

/// The value as Python holds it: bool, int, str or a list of str.
inline pybind11::object pythonOptionValue(const OptionValue &value) {
  return std::visit(
      [](const auto &held) { return PythonValue<std::decay_t<decltype(held)>>::toPython(held); },
      value);
}

} // namespace vgp::python

#endif

//===- PythonValues.h - Option values between C++ and Python --------------===//
//
// One converter per held type of OptionValue (inspection/OptionValues.h),
// beside the others: which Python values it takes, checked strictly (a bool
// is no int, bytes are no str), how it converts them and how it hands a
// value out; what Python calls the type is in PythonTypeNames.h. An option
// value type is converted by its OptionValueType's Held type, so a type held
// as an existing one needs nothing here; the compiler asks for a converter
// (and its names) for every other. Lists are handed out as tuples, so that
// the values the module hands out can be hashed.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_PYTHON_PYTHONVALUES_H
#define VGP_PYTHON_PYTHONVALUES_H

#include "PythonText.h"
#include "PythonTypeNames.h"

#include "inspection/OptionValues.h"
#include "inspection/RecordFields.h"

#include <pybind11/pybind11.h>

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace vgp::python {

// Each `convert` takes a value that `accepts` took. It gives std::nullopt
// when the value still has no C++ form, with `problem` (a str) saying why.

template <typename Held> struct PythonValue;

template <> struct PythonValue<bool> : PythonTypeName<bool> {
  static bool accepts(pybind11::handle value) { return PyBool_Check(value.ptr()); }
  static std::optional<bool> convert(pybind11::handle value, pybind11::object &) {
    return value.ptr() == Py_True;
  }
  static pybind11::object toPython(bool value) { return pybind11::bool_(value); }
};

template <typename Integer> struct PythonInteger : PythonTypeName<Integer> {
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

template <> struct PythonValue<std::string> : PythonTypeName<std::string> {
  static bool accepts(pybind11::handle value) { return PyUnicode_Check(value.ptr()); }
  static std::optional<std::string> convert(pybind11::handle value, pybind11::object &problem) {
    std::string bytes;
    if (!libraryBytes(value, bytes, problem))
      return std::nullopt;
    return bytes;
  }
  static pybind11::object toPython(const std::string &value) { return pythonText(value); }
};

template <>
struct PythonValue<std::vector<std::string>> : PythonTypeName<std::vector<std::string>> {
  static bool accepts(pybind11::handle value);
  static std::optional<std::vector<std::string>> convert(pybind11::handle value,
                                                         pybind11::object &problem);
  static pybind11::object toPython(const std::vector<std::string> &value);
};

/// The value as Python holds it: bool, int, str or a tuple of str.
inline pybind11::object pythonOptionValue(const OptionValue &value) {
  return std::visit(
      [](const auto &held) { return PythonValue<std::decay_t<decltype(held)>>::toPython(held); },
      value);
}

/// A record field's value likewise: its integers, of 32 bits, as the held
/// integers are handed out.
inline pybind11::object pythonFieldValue(const FieldValue &value) {
  return std::visit(
      [](const auto &field) {
        using Field = std::decay_t<decltype(field)>;
        if constexpr (std::is_integral_v<Field> && !std::is_same_v<Field, bool>)
          return pybind11::object(pybind11::int_(field));
        else
          return PythonValue<Field>::toPython(field);
      },
      value);
}

/// A Python value as the first alternative of OptionValue whose converter
/// takes it: a bool, an int (signed while it fits), a str, a list or tuple
/// of str. Raises TypeError for a value of no such type, and ValueError
/// (naming `what`) for one that still has no C++ form: an int beyond 64
/// bits, a lone surrogate that stands for no byte.
OptionValue anyOptionValue(pybind11::handle value, const pybind11::str &what);

} // namespace vgp::python

#endif

//===- PythonTypeNames.h - What Python calls each held option value type --===//
//
// Beside each converter of PythonValues.h, the words for its held type: how
// messages name the Python values it takes, and the annotation that the
// generated stub gives a keyword of that type. Kept apart from the
// converters, which need the interpreter, so that the stub generator, a
// plain program, can read them too. The compiler asks for an entry for
// every held type that a keyword may take.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_PYTHON_PYTHONTYPENAMES_H
#define VGP_PYTHON_PYTHONTYPENAMES_H

#include <cstdint>
#include <string>
#include <vector>

namespace vgp::python {

template <typename Held> struct PythonTypeName;

template <> struct PythonTypeName<bool> {
  static constexpr const char *expected = "a bool";
  static constexpr const char *annotation = "bool";
};

template <> struct PythonTypeName<std::int64_t> {
  static constexpr const char *expected = "an int";
  static constexpr const char *annotation = "int";
};

template <> struct PythonTypeName<std::uint64_t> : PythonTypeName<std::int64_t> {};

template <> struct PythonTypeName<std::string> {
  static constexpr const char *expected = "a str";
  static constexpr const char *annotation = "str";
};

template <> struct PythonTypeName<std::vector<std::string>> {
  static constexpr const char *expected = "a list or tuple of str";
  static constexpr const char *annotation = "Union[List[str], Tuple[str, ...]]";
};

} // namespace vgp::python

#endif

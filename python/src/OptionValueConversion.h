//===- OptionValueConversion.h - Option values between C++ and Python -----===//
#ifndef VGP_PYTHON_OPTIONVALUECONVERSION_H
#define VGP_PYTHON_OPTIONVALUECONVERSION_H

#include "inspection/OptionValues.h"

#include <pybind11/pybind11.h>

#include <optional>
#include <string_view>

namespace vgp::python {

/// The kind whose optionKindName is `name`.
std::optional<OptionKind> optionKindNamed(std::string_view name);

pybind11::object pythonOptionValue(const OptionValue &value);

/// `value` as the alternative that holds values of `kind`. The caller has
/// checked its Python type and range; a value that still does not convert
/// raises the conversion's TypeError.
OptionValue optionValueOf(OptionKind kind, const pybind11::handle &value);

} // namespace vgp::python

#endif

//===- OptionValueConversion.cpp - Option values between C++ and Python ---===//
#include "OptionValueConversion.h"

#include "PythonText.h"

#include <pybind11/stl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace py = pybind11;

namespace vgp::python {

namespace {
// optionKindNamed searches only this list, so a new kind has to be added here as well as to the
// switch in optionValueOf.
constexpr OptionKind kAllKinds[] = {OptionKind::Bool, OptionKind::Int,    OptionKind::Uint,
                                    OptionKind::Long, OptionKind::String, OptionKind::List};
} // namespace

std::optional<OptionKind> optionKindNamed(std::string_view name) {
  for (OptionKind kind : kAllKinds)
    if (name == optionKindName(kind))
      return kind;
  return std::nullopt;
}

py::object pythonOptionValue(const OptionValue &value) {
  if (const auto *flag = std::get_if<bool>(&value))
    return py::bool_(*flag);
  if (const auto *number = std::get_if<std::int64_t>(&value))
    return py::int_(*number);
  if (const auto *number = std::get_if<std::uint64_t>(&value))
    return py::int_(*number);
  if (const auto *text = std::get_if<std::string>(&value))
    return pythonText(*text);
  // The four tests above leave only the list. std::get throws if the variant holds something else,
  // so a new alternative needs a branch of its own before this point.
  py::list elements;
  for (const std::string &element : std::get<std::vector<std::string>>(value))
    elements.append(pythonText(element));
  return std::move(elements);
}

OptionValue optionValueOf(OptionKind kind, const py::handle &value) {
  switch (kind) {
  case OptionKind::Bool:
    return value.cast<bool>();
  // Int and Long share the 64-bit signed alternative. The cast does not enforce a narrower range
  // for Int, so that check belongs to the caller.
  case OptionKind::Int:
  case OptionKind::Long:
    return value.cast<std::int64_t>();
  case OptionKind::Uint:
    return value.cast<std::uint64_t>();
  case OptionKind::String:
    return value.cast<std::string>();
  case OptionKind::List:
    return value.cast<std::vector<std::string>>();
  }
  // Reached only when kind matches no enumerator; it gives the variant's first alternative,
  // value-initialised.
  return OptionValue();
}

} // namespace vgp::python

//===- TrialValues.cpp - The values explain tries for an option -----------===//
#include "inspection/TrialValues.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>

namespace vgp {

namespace {

/// Every candidate in order: the type's probes, then the known values.
std::vector<OptionValue> candidateValues(OptionKind kind, const OptionValue &current,
                                         const TrialHints &hints) {
  return visitOptionType(kind, [&](auto tag) {
    using Type = decltype(tag);
    using T = ValueTypeOf<Type>;
    std::vector<OptionValue> values;
    if constexpr (std::is_same_v<typename Type::Held, T> && !Type::bounded) {
      // Probed where the value holds it, and each probe moved into place:
      // a long list is not copied for this.
      const T *held = std::get_if<T>(&current);
      if (!held)
        return values;
      for (auto &&probe : Type::probes(*held))
        values.emplace_back(std::in_place_type<T>, std::move(probe));
    } else {
      std::optional<T> value = valueAs<T>(current);
      if (!value)
        return values;
      for (const auto &probe : Type::probes(*value))
        values.push_back(heldValue<T>(probe));
    }
    for (const OptionValue &known : hints.knownValues)
      if (valueAs<T>(known))
        values.push_back(known);
    return values;
  });
}

} // namespace

std::vector<OptionValue> trialValues(OptionKind kind, const OptionValue &current,
                                     const TrialHints &hints) {
  std::vector<OptionValue> values;
  for (OptionValue &candidate : candidateValues(kind, current, hints))
    if (candidate != current && std::find(values.begin(), values.end(), candidate) == values.end())
      values.push_back(std::move(candidate));
  return values;
}

std::vector<OptionValue> knownTrialValues(OptionKind kind, const KnownValues &known) {
  return visitOptionType(kind, [&](auto tag) {
    using Type = decltype(tag);
    using T = ValueTypeOf<Type>;
    std::vector<OptionValue> values;
    // A list's option text is its elements; a listed value is one text.
    if constexpr (!quor::cl::IsListValueType<T>::value) {
      for (const std::string &text : known.values) {
        T parsed{};
        quor::StringRef problem;
        if (!Type::parse(text, parsed, problem))
          values.push_back(heldValue<T>(parsed));
      }
    }
    return values;
  });
}

} // namespace vgp

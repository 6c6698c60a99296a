//===- OptionValues.h - Typed access to the options of a record -----------===//
//
// A record's options are seen through the framework's OptionBase. Here each
// is recognised as one of the option classes the typed options provide (by
// its dynamic type, never by a type name it reports) and its value read and
// set as data. An option of any other class has no kind: findOptionKind
// says so, and callers refuse the record (see firstOptionWithoutKind).
//
// Nothing here names a value type: kinds, names, ranges and the alternatives
// of OptionValue all come from quor/OptionValueTypes.h, so a new option value
// type is stated there and nowhere else.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_OPTIONVALUES_H
#define VGP_INSPECTION_OPTIONVALUES_H

#include "inspection/Export.h"
#include "inspection/KnownValues.h"
#include "inspection/OptionsRecord.h"

#include "quor/OptionValueTypes.h"
#include "vorn/PassOptions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace vgp {

/// The value type of an option, one kind per option value type.
using OptionKind = quor::cl::OptionKind;

namespace option_types {

template <typename Variant, typename T> struct WithAlternative;
template <typename... Alternatives, typename T>
struct WithAlternative<std::variant<Alternatives...>, T> {
  using type = std::conditional_t<(std::is_same_v<T, Alternatives> || ...),
                                  std::variant<Alternatives...>, std::variant<Alternatives..., T>>;
};

template <typename Variant, typename... Types> struct HeldVariant { using type = Variant; };
template <typename Variant, typename First, typename... Rest>
struct HeldVariant<Variant, First, Rest...>
    : HeldVariant<
          typename WithAlternative<Variant, typename quor::cl::OptionValueType<First>::Held>::type,
          Rest...> {};

template <typename List> struct HeldVariantOf;
template <typename First, typename... Rest>
struct HeldVariantOf<quor::cl::OptionValueTypeList<First, Rest...>>
    : HeldVariant<std::variant<typename quor::cl::OptionValueType<First>::Held>, Rest...> {};

template <typename Tag> struct ValueTypeOfTag;
template <typename T> struct ValueTypeOfTag<quor::cl::OptionValueType<T>> { using type = T; };

template <typename Visit, typename First, typename... Rest>
decltype(auto) visitIn(OptionKind kind, Visit &&visit,
                       quor::cl::OptionValueTypeList<First, Rest...>) {
  if constexpr (sizeof...(Rest) == 0) {
    // Every kind has its type in the list (OptionValueTypes.h checks the
    // order), so the last one is the kind asked for.
    return visit(quor::cl::OptionValueType<First>());
  } else {
    if (kind == quor::cl::OptionValueType<First>::kind)
      return visit(quor::cl::OptionValueType<First>());
    return visitIn(kind, std::forward<Visit>(visit), quor::cl::OptionValueTypeList<Rest...>());
  }
}

template <typename Visit, typename... Types>
void forEachIn(Visit &&visit, quor::cl::OptionValueTypeList<Types...>) {
  (visit(quor::cl::OptionValueType<Types>()), ...);
}

} // namespace option_types

/// A value of any kind, held as its value type's Held type: one alternative
/// per distinct Held type of OptionValueTypes (every signed integer kind
/// shares int64_t, say).
using OptionValue = option_types::HeldVariantOf<quor::cl::OptionValueTypes>::type;

/// Calls `visit` with the OptionValueType<T> (a tag: its members are static)
/// of the option value type T whose kind is `kind`, and returns its result.
template <typename Visit> decltype(auto) visitOptionType(OptionKind kind, Visit &&visit) {
  return option_types::visitIn(kind, std::forward<Visit>(visit), quor::cl::OptionValueTypes());
}

/// The value type T that a tag OptionValueType<T> stands for.
template <typename Tag>
using ValueTypeOf = typename option_types::ValueTypeOfTag<std::decay_t<Tag>>::type;

/// Calls `visit` with the OptionValueType<T> of every option value type, in
/// the order of the kinds.
template <typename Visit> void forEachOptionType(Visit &&visit) {
  option_types::forEachIn(std::forward<Visit>(visit), quor::cl::OptionValueTypes());
}

/// `value` as a T, when its alternative is T's Held type and, for a type
/// with a range, the number lies inside it.
template <typename T> std::optional<T> valueAs(const OptionValue &value) {
  using Type = quor::cl::OptionValueType<T>;
  using Held = typename Type::Held;
  const Held *held = std::get_if<Held>(&value);
  if (!held)
    return std::nullopt;
  if constexpr (Type::bounded) {
    if constexpr (std::is_signed_v<Held>) {
      if (*held < static_cast<Held>(Type::min) || *held > static_cast<Held>(Type::max))
        return std::nullopt;
    } else if (*held > static_cast<Held>(Type::max)) {
      return std::nullopt;
    }
  }
  return static_cast<T>(*held);
}

/// A T as OptionValue holds it.
template <typename T> OptionValue heldValue(const T &value) {
  using Held = typename quor::cl::OptionValueType<T>::Held;
  return OptionValue(std::in_place_type<Held>, static_cast<Held>(value));
}

/// The kind's name, a word: "bool", "int32", "uint32", "int64", "string",
/// "list". Listings, JSON and bindings spell a type optionTypeName.
VGP_INSPECTION_API const char *optionKindName(OptionKind kind);

/// The kind whose optionKindName is `name`.
VGP_INSPECTION_API std::optional<OptionKind> optionKindNamed(std::string_view name);

/// The type's one spelling, in every listing, JSON document and binding:
/// the kind's name, and for a list the name of its element type too
/// ("list<string>"). Record fields spell their types alike
/// (vorn::getPassFieldTypeName).
VGP_INSPECTION_API std::string optionTypeName(OptionKind kind);

/// The kind whose optionTypeName is `name`.
VGP_INSPECTION_API std::optional<OptionKind> optionKindOfType(std::string_view name);

/// Every kind, in the order of the kinds.
VGP_INSPECTION_API std::vector<OptionKind> optionKinds();

struct OptionInfo {
  std::string name;
  OptionKind kind;
  /// The value the option holds when not given; none when it was declared
  /// without one. Lists always have one (possibly no elements).
  std::optional<OptionValue> defaultValue;
  std::string description;
  /// The values the pipeline knows the option to take (none for a record
  /// described without its pipeline's hints).
  KnownValues known;
};

/// Every option of `record` in declaration order. Options without a kind
/// are left out; check firstOptionWithoutKind first.
VGP_INSPECTION_API std::vector<OptionInfo> describeOptions(const OptionsRecord &record);

/// The same, with each option's known values taken from `hints`: those of
/// the record's pipeline (vorn::PassPipelineInfo::getOptionHints).
VGP_INSPECTION_API std::vector<OptionInfo> describeOptions(const OptionsRecord &record,
                                                           quor::ArrayRef<vorn::OptionHint> hints);

/// The option of `record` whose textual name is `name`, or null.
VGP_INSPECTION_API const OptionBase *findOption(const OptionsRecord &record, std::string_view name);
VGP_INSPECTION_API OptionBase *findOption(OptionsRecord &record, std::string_view name);

/// The kind of `option`; std::nullopt for an option class this library does
/// not know (an option of a value type that OptionValueTypes.h lacks).
VGP_INSPECTION_API std::optional<OptionKind> findOptionKind(const OptionBase &option);

/// The first option of `record` that has no kind, or null when all have.
VGP_INSPECTION_API const OptionBase *firstOptionWithoutKind(const OptionsRecord &record);

/// The kind of an option that has one (findOptionKind). Records that
/// readPipeline and the catalogue hand out only hold such options.
VGP_INSPECTION_API OptionKind optionKind(const OptionBase &option);

/// The current value of an option that has a kind.
VGP_INSPECTION_API OptionValue optionValue(const OptionBase &option);

/// The values an integer kind holds, as its option type holds them (for
/// Long, `max` is the largest int64_t); std::nullopt for the other kinds.
struct IntegerRange {
  std::int64_t min;
  std::uint64_t max;
};
VGP_INSPECTION_API std::optional<IntegerRange> integerRange(OptionKind kind);

/// Sets the value through the typed option, as option text would: the
/// option then counts as given (and a list no longer holds its initial
/// elements). False, with nothing changed, when the value's alternative does
/// not belong to the option's kind, the number is outside the kind's range,
/// or the option has no kind.
VGP_INSPECTION_API bool setOptionValue(OptionBase &option, const OptionValue &value);

/// The value as the text that follows `name=` in option text and reads back
/// to exactly this value; std::nullopt when no option text can hold it (a
/// string with an unbalanced brace or an open quote that also needs braces,
/// say), or when the alternative does not belong to `kind`. Callers refuse
/// such a value; they never alter it to fit.
VGP_INSPECTION_API std::optional<std::string> formatOptionValue(OptionKind kind,
                                                                const OptionValue &value);

} // namespace vgp

#endif

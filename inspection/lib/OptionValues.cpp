//===- OptionValues.cpp - Typed access to the options of a record ---------===//
#include "inspection/OptionValues.h"

#include "pass_options/ListOption.h"
#include "pass_options/Option.h"

#include "quor/CommandLine.h"

#include <limits>
#include <type_traits>

namespace vgp {

namespace {

using vorn::detail::PassOptions;

using BoolOption = PassOptions::Option<bool>;
using IntOption = PassOptions::Option<int>;
using UintOption = PassOptions::Option<unsigned>;
using LongOption = PassOptions::Option<long>;
using StringOption = PassOptions::Option<std::string>;
using StringListOption = PassOptions::ListOption<std::string>;

// The kinds promise these widths; a platform where they differ needs
// another mapping, not a silent one.
static_assert(std::numeric_limits<int>::digits == 31, "int is 32-bit signed");
static_assert(std::numeric_limits<unsigned>::digits == 32, "unsigned is 32-bit");
static_assert(std::numeric_limits<long>::digits == 63, "long is 64-bit signed");

/// Calls `visit` with the option as its own class, or returns `otherwise`
/// when it is none of the classes that have a kind. Every function below
/// goes through here, so a new option class is added in one place.
template <typename Option, typename Visit, typename Result>
Result visitTyped(Option &option, Visit &&visit, Result otherwise) {
  using Base = std::conditional_t<std::is_const_v<Option>, const OptionBase, OptionBase>;
  Base &base = option;
  auto as = [&](auto *typed) { return dynamic_cast<decltype(typed)>(&base); };
  constexpr bool isConst = std::is_const_v<Option>;
  auto cast = [&](auto tag) {
    using T = typename decltype(tag)::type;
    using Pointer = std::conditional_t<isConst, const T *, T *>;
    return as(static_cast<Pointer>(nullptr));
  };
  if (auto *typed = cast(std::common_type<BoolOption>()))
    return visit(*typed, OptionKind::Bool);
  if (auto *typed = cast(std::common_type<IntOption>()))
    return visit(*typed, OptionKind::Int);
  if (auto *typed = cast(std::common_type<UintOption>()))
    return visit(*typed, OptionKind::Uint);
  if (auto *typed = cast(std::common_type<LongOption>()))
    return visit(*typed, OptionKind::Long);
  if (auto *typed = cast(std::common_type<StringOption>()))
    return visit(*typed, OptionKind::String);
  if (auto *typed = cast(std::common_type<StringListOption>()))
    return visit(*typed, OptionKind::List);
  return otherwise;
}

template <typename T> struct IsListOption : std::false_type {};
template <> struct IsListOption<StringListOption> : std::true_type {};

/// The value of a scalar as the variant holds it.
OptionValue toValue(bool value) { return value; }
OptionValue toValue(int value) { return std::int64_t{value}; }
OptionValue toValue(long value) { return std::int64_t{value}; }
OptionValue toValue(unsigned value) { return std::uint64_t{value}; }
OptionValue toValue(const std::string &value) { return value; }

template <typename Elements> OptionValue listValue(const Elements &elements) {
  std::vector<std::string> list;
  for (const auto &element : elements)
    list.push_back(element);
  return list;
}

/// The value converted to T when the alternative belongs to T's kind and
/// the number is in T's range.
template <typename T> std::optional<T> fitted(const OptionValue &value) {
  if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string>) {
    if (const T *held = std::get_if<T>(&value))
      return *held;
  } else if constexpr (std::is_signed_v<T>) {
    if (const std::int64_t *held = std::get_if<std::int64_t>(&value))
      if (*held >= std::numeric_limits<T>::min() && *held <= std::numeric_limits<T>::max())
        return static_cast<T>(*held);
  } else {
    if (const std::uint64_t *held = std::get_if<std::uint64_t>(&value))
      if (*held <= std::numeric_limits<T>::max())
        return static_cast<T>(*held);
  }
  return std::nullopt;
}

template <typename T> IntegerRange rangeOf() {
  return {static_cast<std::int64_t>(std::numeric_limits<T>::min()),
          static_cast<std::uint64_t>(std::numeric_limits<T>::max())};
}

/// A record of one option of the given class, for checking that a text
/// reads back.
template <typename OptionClass> struct ProbeRecord : PassOptions {
  OptionClass option{*this, "value", quor::cl::desc("")};
};

template <typename OptionClass>
bool readsBackTo(const std::string &valueText, const OptionValue &expected) {
  ProbeRecord<OptionClass> probe;
  quor::cl::TextError error;
  if (quor::failed(probe.parseFromString("value=" + valueText, error)))
    return false;
  return optionValue(probe.option) == expected;
}

bool hasOptionTextSpace(const std::string &text) {
  for (char c : text)
    if (c == ' ' || (c >= '\t' && c <= '\r'))
      return true;
  return false;
}

/// The first spelling of `text` among "as it is" and "in braces" that
/// `readsBack` accepts.
template <typename ReadsBack>
std::optional<std::string> firstReadingBack(const std::string &text, ReadsBack readsBack) {
  if (!text.empty() && !hasOptionTextSpace(text) && readsBack(text))
    return text;
  std::string braced = "{" + text + "}";
  if (readsBack(braced))
    return braced;
  return std::nullopt;
}

} // namespace

std::optional<IntegerRange> integerRange(OptionKind kind) {
  switch (kind) {
  case OptionKind::Int:
    return rangeOf<int>();
  case OptionKind::Uint:
    return rangeOf<unsigned>();
  case OptionKind::Long:
    return rangeOf<long>();
  case OptionKind::Bool:
  case OptionKind::String:
  case OptionKind::List:
    break;
  }
  return std::nullopt;
}

const char *optionKindName(OptionKind kind) {
  switch (kind) {
  case OptionKind::Bool:
    return "bool";
  case OptionKind::Int:
    return "int32";
  case OptionKind::Uint:
    return "uint32";
  case OptionKind::Long:
    return "int64";
  case OptionKind::String:
    return "string";
  case OptionKind::List:
    break;
  }
  return "list<string>";
}

std::string optionTypeName(OptionKind kind) { return optionKindName(kind); }

std::optional<OptionKind> findOptionKind(const OptionBase &option) {
  return visitTyped(
      option, [](const auto &, OptionKind kind) { return std::optional<OptionKind>(kind); },
      std::optional<OptionKind>());
}

const OptionBase *firstOptionWithoutKind(const vorn::detail::PassOptions &record) {
  for (const OptionBase *option : record.getOptions())
    if (!findOptionKind(*option))
      return option;
  return nullptr;
}

OptionKind optionKind(const OptionBase &option) {
  // Callers hold only options with a kind (see the header); Bool is no
  // claim about any other option.
  return findOptionKind(option).value_or(OptionKind::Bool);
}

OptionValue optionValue(const OptionBase &option) {
  return visitTyped(
      option,
      [](const auto &typed, OptionKind) -> OptionValue {
        if constexpr (IsListOption<std::decay_t<decltype(typed)>>::value)
          return listValue(typed.storage);
        else
          return toValue(typed.value);
      },
      OptionValue(false));
}

std::vector<OptionInfo> describeOptions(const vorn::detail::PassOptions &record) {
  std::vector<OptionInfo> infos;
  for (const OptionBase *option : record.getOptions()) {
    std::optional<OptionKind> kind = findOptionKind(*option);
    if (!kind)
      continue;
    OptionInfo info{option->getOption()->ArgStr.str(),
                    *kind,
                    std::nullopt,
                    option->getOption()->HelpStr.str(),
                    {}};
    visitTyped(
        *option,
        [&](const auto &typed, OptionKind) {
          if constexpr (IsListOption<std::decay_t<decltype(typed)>>::value) {
            std::vector<std::string> initial;
            for (const auto &element : typed.defaults)
              initial.push_back(element.value);
            info.defaultValue = std::move(initial);
          } else if (typed.defaultValue.valid) {
            info.defaultValue = toValue(typed.defaultValue.value);
          }
          return true;
        },
        false);
    infos.push_back(std::move(info));
  }
  return infos;
}

std::vector<OptionInfo> describeOptions(const vorn::detail::PassOptions &record,
                                        quor::ArrayRef<vorn::OptionHint> hints) {
  std::vector<OptionInfo> infos = describeOptions(record);
  for (OptionInfo &info : infos)
    info.known = knownValues(hints, info.name);
  return infos;
}

const OptionBase *findOption(const vorn::detail::PassOptions &record, std::string_view name) {
  for (const OptionBase *option : record.getOptions())
    if (option->getOption()->ArgStr.view() == name)
      return option;
  return nullptr;
}

OptionBase *findOption(vorn::detail::PassOptions &record, std::string_view name) {
  for (OptionBase *option : record.getOptions())
    if (option->getOption()->ArgStr.view() == name)
      return option;
  return nullptr;
}

bool setOptionValue(OptionBase &option, const OptionValue &value) {
  return visitTyped(
      option,
      [&](auto &typed, OptionKind) {
        if constexpr (IsListOption<std::decay_t<decltype(typed)>>::value) {
          const auto *elements = std::get_if<std::vector<std::string>>(&value);
          if (!elements)
            return false;
          typed.storage.assign(elements->begin(), elements->end());
          // As a first occurrence does: the initial elements are gone.
          typed.holdsDefaults = false;
        } else {
          using T = std::decay_t<decltype(typed.value)>;
          std::optional<T> fit = fitted<T>(value);
          if (!fit)
            return false;
          typed.value = *fit;
        }
        typed.hasValueFlag = true;
        return true;
      },
      false);
}

std::optional<std::string> formatOptionValue(OptionKind kind, const OptionValue &value) {
  switch (kind) {
  case OptionKind::Bool:
    if (const bool *held = std::get_if<bool>(&value))
      return std::string(*held ? "true" : "false");
    return std::nullopt;
  case OptionKind::Int:
    if (std::optional<int> fit = fitted<int>(value))
      return std::to_string(*fit);
    return std::nullopt;
  case OptionKind::Long:
    if (std::optional<long> fit = fitted<long>(value))
      return std::to_string(*fit);
    return std::nullopt;
  case OptionKind::Uint:
    if (std::optional<unsigned> fit = fitted<unsigned>(value))
      return std::to_string(*fit);
    return std::nullopt;
  case OptionKind::String: {
    const std::string *text = std::get_if<std::string>(&value);
    if (!text)
      return std::nullopt;
    // Read back by the option-text parser itself, so the spelling agrees
    // with it whatever its rules.
    return firstReadingBack(*text, [&](const std::string &candidate) {
      return readsBackTo<StringOption>(candidate, value);
    });
  }
  case OptionKind::List:
    break;
  }
  const auto *elements = std::get_if<std::vector<std::string>>(&value);
  if (!elements)
    return std::nullopt;
  std::string joined;
  for (size_t i = 0; i < elements->size(); ++i) {
    const std::string &element = (*elements)[i];
    std::optional<std::string> spelled =
        firstReadingBack(element, [&](const std::string &candidate) {
          return readsBackTo<StringListOption>("{" + candidate + "}",
                                               std::vector<std::string>{element});
        });
    if (!spelled)
      return std::nullopt;
    joined += (i == 0 ? "" : ",") + *spelled;
  }
  std::string text = "{" + joined + "}";
  if (!readsBackTo<StringListOption>(text, value))
    return std::nullopt;
  return text;
}

} // namespace vgp

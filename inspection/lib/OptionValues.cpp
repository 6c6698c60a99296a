//===- OptionValues.cpp - Typed access to the options of a record ---------===//
#include "inspection/OptionValues.h"

#include "pass_options/ListOption.h"
#include "pass_options/Option.h"

#include "quor/CommandLine.h"

#include <algorithm>
#include <string_view>
#include <type_traits>

namespace vgp {

namespace {

using quor::cl::IsListValueType;
using vorn::detail::PassOptions;

/// The option class that holds values of T: a list option of T's elements
/// for a list type, else the scalar option.
template <typename T, bool = IsListValueType<T>::value> struct OptionClassOf {
  using type = PassOptions::Option<T>;
};
template <typename T> struct OptionClassOf<T, true> {
  using type = PassOptions::ListOption<typename quor::cl::OptionValueType<T>::Element>;
};

template <typename T> using OptionClass = typename OptionClassOf<T>::type;

/// Calls `visit(typed, tag)` with the option as its own class and the tag
/// of its value type, or returns `otherwise` when it is none of the classes
/// of OptionValueTypes. Every function below goes through here.
template <typename Option, typename Visit, typename Result>
Result visitTyped(Option &option, Visit &&visit, Result otherwise) {
  constexpr bool isConst = std::is_const_v<Option>;
  std::optional<Result> result;
  forEachOptionType([&](auto tag) {
    using Class = OptionClass<ValueTypeOf<decltype(tag)>>;
    using Pointer = std::conditional_t<isConst, const Class *, Class *>;
    if (result)
      return;
    if (auto *typed = dynamic_cast<Pointer>(&option))
      result = visit(*typed, tag);
  });
  return result ? std::move(*result) : std::move(otherwise);
}

/// The current value of a typed option.
template <typename Tag, typename Class> OptionValue currentValue(const Class &typed) {
  using T = ValueTypeOf<Tag>;
  if constexpr (IsListValueType<T>::value)
    return OptionValue(T(typed.storage.begin(), typed.storage.end()));
  else
    return heldValue<T>(typed.value);
}

/// A record of one option of the given class, for checking that a text
/// reads back.
template <typename Class> struct ProbeRecord : PassOptions {
  Class option{*this, "value", quor::cl::desc("")};
};

template <typename Class>
bool readsBackTo(const std::string &valueText, const OptionValue &expected) {
  ProbeRecord<Class> probe;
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

/// A list as option text: each element spelled so that it reads back on
/// its own, the whole checked once more.
template <typename T> std::optional<std::string> formatList(const T &elements) {
  // The text is made after the probe's option name, so that the text the
  // probe reads is the one returned: a long list's text is held once.
  constexpr std::string_view kName = "value=";
  std::string text(kName);
  size_t length = kName.size() + 2 + elements.size();
  if constexpr (std::is_same_v<typename T::value_type, std::string>)
    for (const std::string &element : elements)
      length += element.size();
  text.reserve(length);
  text += '{';
  for (size_t i = 0; i < elements.size(); ++i) {
    const auto &element = elements[i];
    std::optional<std::string> spelled =
        firstReadingBack(element, [&](const std::string &candidate) {
          return readsBackTo<OptionClass<T>>("{" + candidate + "}", OptionValue(T{element}));
        });
    if (!spelled)
      return std::nullopt;
    if (i != 0)
      text += ',';
    text += *spelled;
  }
  text += '}';
  // Compared where the probe holds it: a long list is not copied for this.
  ProbeRecord<OptionClass<T>> probe;
  probe.option.storage.reserve(elements.size());
  quor::cl::TextError error;
  if (quor::failed(probe.parseFromString(quor::StringRef(text), error)) ||
      !std::equal(probe.option.storage.begin(), probe.option.storage.end(), elements.begin(),
                  elements.end()))
    return std::nullopt;
  text.erase(0, kName.size());
  return text;
}

} // namespace

const char *optionKindName(OptionKind kind) {
  return visitOptionType(kind, [](auto tag) -> const char * { return decltype(tag)::name; });
}

std::optional<OptionKind> optionKindNamed(std::string_view name) {
  std::optional<OptionKind> found;
  forEachOptionType([&](auto tag) {
    if (name == decltype(tag)::name)
      found = decltype(tag)::kind;
  });
  return found;
}

std::string optionTypeName(OptionKind kind) {
  return visitOptionType(kind, [](auto tag) {
    using T = ValueTypeOf<decltype(tag)>;
    std::string name = decltype(tag)::name;
    if constexpr (IsListValueType<T>::value)
      name +=
          std::string("<") + quor::cl::OptionValueType<typename decltype(tag)::Element>::name + ">";
    return name;
  });
}

std::optional<OptionKind> optionKindOfType(std::string_view name) {
  std::optional<OptionKind> found;
  for (OptionKind kind : optionKinds())
    if (name == optionTypeName(kind))
      found = kind;
  return found;
}

std::vector<OptionKind> optionKinds() {
  std::vector<OptionKind> kinds;
  forEachOptionType([&](auto tag) { kinds.push_back(decltype(tag)::kind); });
  return kinds;
}

std::optional<IntegerRange> integerRange(OptionKind kind) {
  return visitOptionType(kind, [](auto tag) -> std::optional<IntegerRange> {
    using Type = decltype(tag);
    if constexpr (Type::bounded)
      return IntegerRange{static_cast<std::int64_t>(Type::min),
                          static_cast<std::uint64_t>(Type::max)};
    else
      return std::nullopt;
  });
}

std::optional<OptionKind> findOptionKind(const OptionBase &option) {
  return visitTyped(
      option, [](const auto &, auto tag) { return std::optional<OptionKind>(decltype(tag)::kind); },
      std::optional<OptionKind>());
}

const OptionBase *firstOptionWithoutKind(const vorn::detail::PassOptions &record) {
  for (const OptionBase *option : record.getOptions())
    if (!findOptionKind(*option))
      return option;
  return nullptr;
}

OptionKind optionKind(const OptionBase &option) {
  // Callers hold only options with a kind (see the header); the first kind
  // is no claim about any other option.
  return findOptionKind(option).value_or(OptionKind());
}

OptionValue optionValue(const OptionBase &option) {
  return visitTyped(
      option, [](const auto &typed, auto tag) { return currentValue<decltype(tag)>(typed); },
      OptionValue());
}

std::vector<OptionInfo> describeOptions(const vorn::detail::PassOptions &record) {
  std::vector<OptionInfo> infos;
  for (const OptionBase *option : record.getOptions()) {
    std::optional<OptionInfo> info = visitTyped(
        *option,
        [&](const auto &typed, auto tag) {
          using T = ValueTypeOf<decltype(tag)>;
          OptionInfo described{
              typed.ArgStr.str(), decltype(tag)::kind, std::nullopt, typed.HelpStr.str(), {}};
          if constexpr (IsListValueType<T>::value) {
            T initial;
            for (const auto &element : typed.defaults)
              initial.push_back(element.value);
            described.defaultValue = std::move(initial);
          } else if (typed.defaultValue.valid) {
            described.defaultValue = heldValue<T>(typed.defaultValue.value);
          }
          return std::optional<OptionInfo>(std::move(described));
        },
        std::optional<OptionInfo>());
    if (info)
      infos.push_back(std::move(*info));
  }
  return infos;
}

std::vector<OptionInfo> describeOptions(const OptionsRecord &record,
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
      [&](auto &typed, auto tag) {
        using T = ValueTypeOf<decltype(tag)>;
        if constexpr (IsListValueType<T>::value &&
                      std::is_same_v<typename quor::cl::OptionValueType<T>::Held, T>) {
          // A list is copied from where the value holds it, into storage
          // let go first: a long list is held twice at most.
          const T *held = std::get_if<T>(&value);
          if (!held)
            return false;
          {
            // Moved out, the heap storage goes here.
            auto released = std::move(typed.storage);
          }
          typed.storage.assign(held->begin(), held->end());
          typed.holdsDefaults = false;
          typed.hasValueFlag = true;
          return true;
        }
        std::optional<T> fit = valueAs<T>(value);
        if (!fit)
          return false;
        if constexpr (IsListValueType<T>::value) {
          typed.storage.assign(fit->begin(), fit->end());
          // As a first occurrence does: the initial elements are gone.
          typed.holdsDefaults = false;
        } else {
          typed.value = std::move(*fit);
        }
        typed.hasValueFlag = true;
        return true;
      },
      false);
}

std::optional<std::string> formatOptionValue(OptionKind kind, const OptionValue &value) {
  return visitOptionType(kind, [&](auto tag) -> std::optional<std::string> {
    using Type = decltype(tag);
    using T = ValueTypeOf<Type>;
    if constexpr (IsListValueType<T>::value &&
                  std::is_same_v<typename quor::cl::OptionValueType<T>::Held, T>) {
      // A list is formatted where the value holds it.
      const T *held = std::get_if<T>(&value);
      return held ? formatList(*held) : std::nullopt;
    }
    std::optional<T> fit = valueAs<T>(value);
    if (!fit)
      return std::nullopt;
    if constexpr (IsListValueType<T>::value) {
      return formatList(*fit);
    } else if constexpr (Type::isText) {
      // Read back by the option-text parser itself, so the spelling agrees
      // with it whatever its rules.
      return firstReadingBack(*fit, [&](const std::string &candidate) {
        return readsBackTo<OptionClass<T>>(candidate, value);
      });
    } else {
      std::string text;
      quor::raw_string_ostream os(text);
      Type::print(os, *fit);
      return text;
    }
  });
}

} // namespace vgp

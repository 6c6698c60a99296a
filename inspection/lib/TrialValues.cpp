//===- TrialValues.cpp - The values explain tries for an option -----------===//
#include "inspection/TrialValues.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace vgp {

namespace {

std::vector<std::string> descriptionWords(std::string_view text) {
  auto isWordChar = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' ||
           c == '+';
  };
  std::vector<std::string> words;
  for (size_t i = 0; i < text.size();) {
    if (!isWordChar(text[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && isWordChar(text[end]))
      ++end;
    std::string word(text.substr(i, end - i));
    // Punctuation that ends a sentence or a parenthesis is not part of a word.
    while (!word.empty() && (word.back() == '.' || word.back() == '-' || word.back() == '+'))
      word.pop_back();
    if (word.size() >= 2)
      words.push_back(word);
    i = end;
  }
  return words;
}

/// Every candidate in order: the type's probes, then the words of the
/// description for a textual type, then the known values.
std::vector<OptionValue> candidateValues(OptionKind kind, const OptionValue &current,
                                         const TrialHints &hints) {
  return visitOptionType(kind, [&](auto tag) {
    using Type = decltype(tag);
    using T = ValueTypeOf<Type>;
    std::vector<OptionValue> values;
    std::optional<T> value = valueAs<T>(current);
    if (!value)
      return values;
    for (const auto &probe : Type::probes(*value))
      values.push_back(heldValue<T>(probe));
    if constexpr (Type::isText) {
      for (const std::string &word : descriptionWords(hints.description)) {
        T parsed{};
        quor::StringRef problem;
        if (!Type::parse(word, parsed, problem))
          values.push_back(heldValue<T>(parsed));
      }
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

std::vector<OptionValue> trialValues(OptionKind kind, const OptionValue &current,
                                     std::string_view description) {
  return trialValues(kind, current, TrialHints{description, {}});
}

} // namespace vgp

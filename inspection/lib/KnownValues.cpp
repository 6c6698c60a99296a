//===- KnownValues.cpp - The values a pipeline knows an option to take ----===//
#include "inspection/KnownValues.h"

#include "quor/EditDistance.h"

#include <algorithm>
#include <cctype>

namespace vgp {

namespace {

constexpr char kDigitPlaceholder = 'N';

char lowered(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

/// Every string one edit from `text`, in a fixed order. Inserted and
/// substituted characters come from `alphabet` only.
std::vector<std::string> singleEdits(const std::string &text, const std::string &alphabet) {
  std::vector<std::string> edits;
  for (size_t i = 0; i < text.size(); ++i)
    edits.push_back(text.substr(0, i) + text.substr(i + 1));
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    std::string swapped = text;
    std::swap(swapped[i], swapped[i + 1]);
    edits.push_back(std::move(swapped));
  }
  for (char c : alphabet) {
    for (size_t i = 0; i < text.size(); ++i) {
      std::string substituted = text;
      substituted[i] = c;
      edits.push_back(std::move(substituted));
    }
    for (size_t i = 0; i <= text.size(); ++i)
      edits.push_back(text.substr(0, i) + c + text.substr(i));
  }
  return edits;
}

/// The characters the patterns spell out, without the digit placeholder.
std::string patternAlphabet(const std::vector<std::string> &patterns) {
  std::string alphabet;
  for (const std::string &pattern : patterns)
    for (char c : pattern)
      if (c != kDigitPlaceholder && alphabet.find(c) == std::string::npos)
        alphabet += c;
  return alphabet;
}

} // namespace

bool matchesValuePattern(std::string_view pattern, std::string_view value) {
  if (pattern.size() != value.size())
    return false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    bool matches = pattern[i] == kDigitPlaceholder
                       ? std::isdigit(static_cast<unsigned char>(value[i])) != 0
                       : pattern[i] == value[i];
    if (!matches)
      return false;
  }
  return true;
}

bool KnownValues::contains(std::string_view value) const {
  if (std::find(values.begin(), values.end(), value) != values.end())
    return true;
  return std::any_of(patterns.begin(), patterns.end(), [&](const std::string &pattern) {
    return matchesValuePattern(pattern, value);
  });
}

std::string KnownValues::suggestion(std::string_view value) const {
  if (contains(value))
    return std::string();
  quor::StringRef name(value.data(), value.size());
  const size_t limit = quor::nearMissLimit(name);
  // The closest candidates so far and their distance; one alone is the
  // suggestion.
  size_t best = limit + 1;
  std::vector<std::string> closest;
  auto consider = [&](const std::string &candidate, size_t distance) {
    if (distance > limit || distance > best)
      return;
    if (distance < best) {
      best = distance;
      closest.clear();
    }
    if (std::find(closest.begin(), closest.end(), candidate) == closest.end())
      closest.push_back(candidate);
  };
  for (const std::string &listed : values)
    consider(listed, quor::boundedEditDistance(name, listed, limit, quor::LetterCase::Ignored));
  // A pattern matches values of its own length only, so one edit can reach
  // a match only from a value within one byte of that length. Any other
  // value is spared the edits, whose number and size grow with its length.
  const bool withinOneEditOfAPattern =
      std::any_of(patterns.begin(), patterns.end(), [&](const std::string &pattern) {
        return pattern.size() + 1 >= value.size() && value.size() + 1 >= pattern.size();
      });
  if (withinOneEditOfAPattern) {
    auto matchesSome = [&](const std::string &candidate) {
      return std::any_of(patterns.begin(), patterns.end(), [&](const std::string &pattern) {
        return matchesValuePattern(pattern, candidate);
      });
    };
    std::string lower;
    for (char c : value)
      lower += lowered(c);
    // Letter case costs nothing, as it does for the listed values.
    if (matchesSome(lower))
      consider(lower, 0);
    for (const std::string &edit : singleEdits(lower, patternAlphabet(patterns)))
      if (matchesSome(edit))
        consider(edit, 1);
  }
  return closest.size() == 1 ? closest.front() : std::string();
}

KnownValues knownValues(quor::ArrayRef<vorn::OptionHint> hints, std::string_view option) {
  KnownValues known;
  for (const vorn::OptionHint &hint : hints) {
    if (hint.option != option)
      continue;
    if (hint.kind != vorn::OptionHint::Kind::OneOf && hint.kind != vorn::OptionHint::Kind::Known)
      continue;
    for (const std::string &value : hint.values)
      if (std::find(known.values.begin(), known.values.end(), value) == known.values.end())
        known.values.push_back(value);
    known.patterns.insert(known.patterns.end(), hint.patterns.begin(), hint.patterns.end());
    if (hint.kind == vorn::OptionHint::Kind::Known && known.noun.empty())
      known.noun = hint.consequence;
  }
  return known;
}

} // namespace vgp

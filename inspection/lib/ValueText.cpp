//===- ValueText.cpp - Values, defaults and step numbers as text ----------===//
#include "inspection/TextFormat.h"

#include "TextPieces.h"

#include "quor/ArrayRef.h"
#include "quor/CommandLine.h"
#include "quor/EditDistance.h"
#include "quor/raw_ostream.h"
#include "vorn/PassOptions.h"

#include <variant>

namespace vgp {

namespace {

/// A field value as the record prints it.
struct PrintedFieldValue {
  std::string operator()(bool value) const { return value ? "true" : "false"; }
  std::string operator()(std::int32_t value) const { return std::to_string(value); }
  std::string operator()(std::uint32_t value) const { return std::to_string(value); }
  std::string operator()(const std::string &value) const {
    std::string text;
    quor::raw_string_ostream os(text);
    vorn::detail::printStringValue(os, value);
    return text;
  }
  std::string operator()(const std::vector<std::string> &elements) const {
    std::string text = "{";
    for (size_t i = 0; i < elements.size(); ++i)
      text += (i == 0 ? "" : ",") + (*this)(elements[i]);
    return text + '}';
  }
};

} // namespace

std::string detail::printedFieldValue(const FieldValue &value) {
  return std::visit(PrintedFieldValue(), value);
}

std::string quotedText(std::string_view text) {
  std::string out;
  quor::raw_string_ostream os(out);
  quor::cl::printQuoted(os, quor::StringRef(text.data(), text.size()));
  return out;
}

std::string didYouMean(std::string_view typed, const std::vector<std::string> &candidates) {
  std::vector<quor::StringRef> names(candidates.begin(), candidates.end());
  const quor::ArrayRef<quor::StringRef> listed(names);
  const quor::StringRef name(typed.data(), typed.size());
  size_t found = quor::findSuggestion(name, listed);
  if (found == quor::StringRef::npos)
    found = quor::findSuggestion(name, listed, quor::LetterCase::Ignored);
  if (found == quor::StringRef::npos)
    return "";
  return "; did you mean " + quotedText(candidates[found]) + "?";
}

std::string shownText(std::string_view text) {
  std::string out;
  // Room for the text as it is, which is what most text shows as: a long
  // value is not grown into twice its size.
  out.reserve(text.size());
  quor::raw_string_ostream os(out);
  quor::cl::printEscaped(os, quor::StringRef(text.data(), text.size()));
  os.flush();
  return out;
}

std::string defaultValueText(const OptionInfo &option) {
  if (!option.defaultValue)
    return "none";
  return detail::displayValue(reportedValue(option.kind, *option.defaultValue));
}

std::string knownValuesText(const KnownValues &known) {
  std::string text;
  for (const std::vector<std::string> *list : {&known.values, &known.patterns})
    for (const std::string &value : *list)
      text += (text.empty() ? "" : ", ") + value;
  return text;
}

std::string fieldValueText(const FieldValue &value) {
  if (const std::string *text = std::get_if<std::string>(&value); text && text->empty())
    return "''";
  return detail::printedFieldValue(value);
}

std::string stepRanges(const std::vector<size_t> &numbers) {
  std::string text;
  for (size_t i = 0; i < numbers.size();) {
    size_t last = i;
    while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1)
      ++last;
    if (!text.empty())
      text += ", ";
    text += std::to_string(numbers[i]);
    if (last != i)
      text += "-" + std::to_string(numbers[last]);
    i = last + 1;
  }
  return text;
}

} // namespace vgp

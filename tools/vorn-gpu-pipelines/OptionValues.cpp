//===- OptionValues.cpp - An option of a pipeline record, as text ---------===//
#include "OptionValues.h"

#include "quor/CommandLine.h"
#include "quor/raw_ostream.h"

namespace vgp {

// Compares names exactly and in the record's order, so the first of two equal names wins. The
// result is the record's own pointer, not a copy.
const OptionBase *findOption(const vorn::detail::PassOptions &record, quor::StringRef name) {
  for (const OptionBase *option : record.getOptions())
    if (option->getOption()->ArgStr == name)
      return option;
  return nullptr;
}

// The occurrence flag decides, not the value's type: an option declared ZeroOrMore counts as a
// list.
bool isListOption(const OptionBase &option) {
  return option.getOption()->getNumOccurrencesFlag() == quor::cl::ZeroOrMore;
}

std::string optionTypeName(const OptionBase &option) {
  std::string valueName = option.getOption()->ValueStr.str();
  return isListOption(option) ? "list<" + valueName + ">" : valueName;
}

std::string optionItemText(const OptionBase &option) {
  std::string text;
  quor::raw_string_ostream os(text);
  option.print(os);
  return text;
}

// Cuts the name and "=" off the printed item: for `level=3` the name has 5 characters, so the text
// from position 6, "3", remains. An empty item falls back to the initial value, since substr()
// would throw on it.
std::string optionValueText(const OptionBase &option) {
  std::string item = optionItemText(option);
  if (item.empty())
    return optionInitialText(option);
  // print() writes the name, "=" and the value.
  return item.substr(option.getOption()->ArgStr.size() + 1);
}

std::string optionInitialText(const OptionBase &option) {
  std::string text;
  quor::raw_string_ostream os(text);
  option.printInitialValue(os);
  return text;
}

} // namespace vgp

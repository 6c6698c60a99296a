//===- PrintedText.cpp - What records, options and pass managers print ----===//
#include "PrintedText.h"

#include "quor/raw_ostream.h"
#include "vorn/PassManagerPrinter.h"

namespace vgp_catalogue {

// Renders records, single options and pass managers to strings, so tests can compare printed text
// directly. The overloads share one pattern, a string stream over a local that is then returned,
// and the lookup by name hands its match to the option overload.
std::string printed(const vorn::detail::PassOptions &record) {
  std::string text;
  quor::raw_string_ostream os(text);
  record.print(os);
  return text;
}

std::string printed(const vorn::detail::PassOptions::OptionBase &option) {
  std::string text;
  quor::raw_string_ostream os(text);
  option.print(os);
  return text;
}

std::string printed(const vorn::OpPassManager &pm) {
  std::string text;
  quor::raw_string_ostream os(text);
  vorn::printPassManager(pm, os);
  return text;
}

std::string printedOption(const vorn::detail::PassOptions &record, quor::StringRef name) {
  // The first option whose name matches is printed and ends the search.
  for (const vorn::detail::PassOptions::OptionBase *option : record.getOptions())
    if (option->getOption()->ArgStr == name)
      return printed(*option);
  return std::string();
}

} // namespace vgp_catalogue

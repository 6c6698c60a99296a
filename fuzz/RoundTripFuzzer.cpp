//===- RoundTripFuzzer.cpp - What a record prints reads back ---------------===//
//
// Input: one byte that picks the record (as in option_text_fuzzer), then
// option text. For a text the record accepts, the record's print must read
// back into a fresh record that prints the same and builds the same
// pipeline; so must a copy of the record (copyOptionValuesFrom), which builds
// the same pipeline.
//
// A string is printed in braces only when it holds a space before any brace
// or quote, and a list prints its elements between commas by the same rule.
// Some values the reader accepts cannot come back through that rule; inputs
// that set one are skipped, by the rule in printsBack() below, decided on the
// values alone before the print is read.
//
//===----------------------------------------------------------------------===//
#include "FuzzSupport.h"

#include "quor/CommandLine.h"
#include "quor/raw_ostream.h"
#include "vorn/PassManagerPrinter.h"
#include "vorn/PassOptions.h"

#include <string>

namespace {

using vgp_fuzz::check;

bool isWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

/// Where a value's characters stand outside quotes and groups.
struct ValueShape {
  bool whiteSpaceOutside = false;
  bool commaOutside = false;
  /// The value is exactly one `{...}` group.
  bool oneGroup = false;
};

/// Walks a value the reader accepted (its groups balance and its quotes
/// close) as the reader would walk it again.
ValueShape shapeOf(const std::string &value) {
  ValueShape shape;
  size_t depth = 0;
  size_t firstGroupEnd = std::string::npos;
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c == '\'' || c == '"') {
      size_t close = value.find(c, i + 1);
      i = close == std::string::npos ? value.size() : close;
      continue;
    }
    if (c == '{') {
      ++depth;
    } else if (c == '}') {
      if (depth > 0 && --depth == 0 && firstGroupEnd == std::string::npos)
        firstGroupEnd = i;
    } else if (depth == 0) {
      shape.whiteSpaceOutside |= isWhiteSpace(c);
      shape.commaOutside |= c == ',';
    }
  }
  shape.oneGroup = !value.empty() && value.front() == '{' && firstGroupEnd == value.size() - 1;
  return shape;
}

/// True when the string rule puts the value in braces.
bool printedInBraces(const std::string &value) {
  size_t space = value.find(' ');
  return space != std::string::npos && space < value.find_first_of("{'\"");
}

/// The skip rule. A value in braces always reads back. A value printed
/// as it is reads back unless the reader would split it at white space
/// outside quotes and groups (a quote or brace before the first space, or
/// another white space character), or would take off its braces (the value
/// is exactly one group). A list element printed as it is must in addition
/// hold no comma outside quotes and groups and no white space at either end
/// (the list reader trims elements). A list of exactly one empty element
/// prints as `name={}`, which reads back as no elements.
bool printsBack(const std::string &value, bool isListElement) {
  if (printedInBraces(value))
    return true;
  ValueShape shape = shapeOf(value);
  if (shape.whiteSpaceOutside || shape.oneGroup)
    return false;
  if (!isListElement)
    return true;
  return !shape.commaOutside &&
         (value.empty() || (!isWhiteSpace(value.front()) && !isWhiteSpace(value.back())));
}

bool printsBack(const vorn::detail::PassOptions &record) {
  for (const vorn::detail::PassOptions::OptionBase *base : record.getOptions()) {
    const quor::cl::Option *option = base->getOption();
    if (option->ValueStr != "string")
      continue;
    if (option->getNumOccurrencesFlag() == quor::cl::ZeroOrMore) {
      const auto &list = static_cast<const quor::cl::list<std::string> &>(*option);
      if (list.storage.size() == 1 && list.storage[0].empty())
        return false;
      for (const std::string &element : list.storage)
        if (!printsBack(element, /*isListElement=*/true))
          return false;
    } else if (!printsBack(static_cast<const quor::cl::opt<std::string> &>(*option).value,
                           /*isListElement=*/false)) {
      return false;
    }
  }
  return true;
}

std::string printedRecord(const vorn::detail::PassOptions &record) {
  std::string text;
  quor::raw_string_ostream os(text);
  record.print(os);
  return text;
}

template <typename Record> std::string builtPipeline(const Record &record) {
  vorn::OpPassManager pm("builtin.module");
  vgp_fuzz::build(pm, record);
  std::string text;
  quor::raw_string_ostream os(text);
  vorn::printPassManager(pm, os);
  return text;
}

template <typename Record> void roundTrip(vgp_fuzz::RecordKind<Record>, quor::StringRef text) {
  Record original;
  std::string errors;
  quor::raw_string_ostream errorStream(errors);
  if (quor::failed(original.parseFromString(text, errorStream)) || !printsBack(original))
    return;
  const std::string printed = printedRecord(original);
  const std::string pipeline = builtPipeline(original);

  Record reread;
  check(quor::succeeded(reread.parseFromString(printed, errorStream)),
        "what a record prints reads back", printed + "\n" + errors);
  check(printedRecord(reread) == printed, "what a record prints reads back as the same print",
        printed + "\n" + printedRecord(reread));
  check(builtPipeline(reread) == pipeline, "the reread record builds the same pipeline", printed);

  Record copy;
  copy.copyOptionValuesFrom(original);
  check(builtPipeline(copy) == pipeline, "a copied record builds the same pipeline", printed);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  vgp_fuzz::withRecordChosenBy(data, size,
                               [](auto kind, quor::StringRef text) { roundTrip(kind, text); });
  return 0;
}

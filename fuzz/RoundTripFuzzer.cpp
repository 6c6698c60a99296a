//===- RoundTripFuzzer.cpp - What a record prints reads back ---------------===//
//
// Input: a line with the name of the pipeline whose record reads the text
// (as in option_text_fuzzer), then option text. For a text the record accepts, the record's print must read
// back into a fresh record that prints the same and builds the same
// pipeline; so must a copy of the record (copyOptionValuesFrom), which builds
// the same pipeline.
//
// Every record that option text produces prints as text that reads back, so
// no accepted input is skipped. (Only values that a program sets, with
// braces that do not balance or a quote that does not close, may print as
// text that does not read back; no option text makes them.)
//
//===----------------------------------------------------------------------===//
#include "FuzzSupport.h"

#include "quor/raw_ostream.h"
#include "vorn/PassManagerPrinter.h"
#include "vorn/PassOptions.h"

#include <string>

namespace {

using vgp_fuzz::check;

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
  if (quor::failed(original.parseFromString(text, errorStream)))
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

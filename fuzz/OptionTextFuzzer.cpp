//===- OptionTextFuzzer.cpp - Option text into each options record --------===//
//
// Input: one byte that picks the record (its value modulo 3: NVVM, ROCDL,
// XeVM), then option text. Reading the text either succeeds and writes
// nothing, or fails with exactly one error report. A second fresh record
// reads the text the same way, so reading keeps no state outside the record.
// A record that read the text builds its pipeline, twice over, with the same
// result.
//
//===----------------------------------------------------------------------===//
#include "FuzzSupport.h"

#include "quor/raw_ostream.h"
#include "vorn/PassManagerPrinter.h"

#include <string>

namespace {

using vgp_fuzz::check;

struct Reading {
  bool accepted;
  std::string errors;
  std::string printed;
};

template <typename Record> Reading read(Record &record, quor::StringRef text) {
  Reading reading;
  quor::raw_string_ostream errorStream(reading.errors);
  reading.accepted = quor::succeeded(record.parseFromString(text, errorStream));
  quor::raw_string_ostream printStream(reading.printed);
  record.print(printStream);
  return reading;
}

template <typename Record> std::string buildAndPrint(const Record &record) {
  vorn::OpPassManager pm("builtin.module");
  vgp_fuzz::build(pm, record);
  check(pm.getNumPasses() == vgp_fuzz::expectedPasses(record),
        "the builder appends the pipeline's number of passes");
  std::string printed;
  quor::raw_string_ostream os(printed);
  vorn::printPassManager(pm, os);
  return printed;
}

template <typename Record> void readAndBuild(vgp_fuzz::RecordKind<Record>, quor::StringRef text) {
  Record record;
  Reading first = read(record, text);
  if (first.accepted)
    check(first.errors.empty(), "an accepted text writes no error", first.errors);
  else
    vgp_fuzz::checkOneErrorReport(first.errors, text.str());

  Record again;
  Reading second = read(again, text);
  check(second.accepted == first.accepted && second.errors == first.errors &&
            second.printed == first.printed,
        "two fresh records read one text alike", first.printed + "\n" + second.printed);

  if (!first.accepted)
    return;
  std::string pipeline = buildAndPrint(record);
  check(buildAndPrint(record) == pipeline, "a record builds the same pipeline every time");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  vgp_fuzz::withRecordChosenBy(data, size,
                               [](auto kind, quor::StringRef text) { readAndBuild(kind, text); });
  return 0;
}

//===- OptionTextFuzzer.cpp - Option text into each options record --------===//
//
// Input: a line with the name of the pipeline whose record reads the text,
// then option text. Reading
// the text either succeeds and writes nothing, or fails with exactly one
// error report. A second fresh record reads the text the same way, so
// reading keeps no state outside the record. A record that read the text
// builds its pipeline, twice over, with the same result, and with as many
// passes as the values of its options the builder tells apart give. A report
// is well-formed UTF-8 without C1 controls, whatever bytes the text held.
//
//===----------------------------------------------------------------------===//
#include "FuzzSupport.h"

#include "quor/raw_ostream.h"
#include "vorn/PassManagerPrinter.h"

#include <cstdint>
#include <string>

namespace {

using vgp_fuzz::check;

/// True when `text` is well-formed UTF-8 holding no C1 control (U+0080 to
/// U+009F): what a terminal may be shown. Written apart from the library's
/// own reading of UTF-8, so that a fault there does not hide here.
bool isSafeUtf8(const std::string &text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || i + length > text.size())
      return false;
    uint32_t codePoint = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next >> 6) != 2)
        return false;
      codePoint = codePoint << 6 | (next & 0x3F);
    }
    const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < smallest[length] || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint <= 0x9F)
      return false;
    i += length;
  }
  return true;
}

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
  check(pm.getNumPasses() == vgp_fuzz::passesOfItsDistinguishedValues(record),
        "only options whose values the builder tells apart change its number of passes");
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
  else {
    vgp_fuzz::checkOneErrorReport(first.errors, text.str());
    check(isSafeUtf8(first.errors), "an error report shows no C1 control and no malformed UTF-8",
          first.errors);
  }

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

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  vgp_fuzz::registerListedPipelines();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  vgp_fuzz::withRecordChosenBy(data, size,
                               [](auto kind, quor::StringRef text) { readAndBuild(kind, text); });
  return 0;
}

//===- FuzzSupport.h - What the fuzz targets share -------------------------===//
//
// The pipelines as the targets drive them (options record and builder, from
// the library's list), the pass count a record must give, the shape check of
// an error report, and a stop that libFuzzer records as a finding.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_FUZZ_FUZZSUPPORT_H
#define VGP_FUZZ_FUZZSUPPORT_H

#include "gpu_pipelines/PipelineList.h"
#include "quor/StringRef.h"
#include "quor/raw_ostream.h"
#include "vorn/PassManager.h"
#include "vorn/PipelineRegistry.h"

#include <sanitizer/common_interface_defs.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace vgp_fuzz {

/// `text` with line ends kept and other control bytes and bytes from 0x7F
/// up written as \xNN, so that a report shows every byte of an input.
inline std::string shown(const std::string &text) {
  static constexpr char hexDigits[] = "0123456789abcdef";
  std::string escaped;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if ((byte >= 0x20 && byte < 0x7F) || c == '\n') {
      escaped += c;
    } else {
      escaped += "\\x";
      escaped += hexDigits[byte >> 4];
      escaped += hexDigits[byte & 0xF];
    }
  }
  return escaped;
}

/// Reports a broken expectation and aborts, which libFuzzer saves as a crash
/// input. The report goes where the sanitizers write theirs, which stays
/// open when the runs close standard error (-close_fd_mask=2).
[[noreturn]] inline void fail(const char *what, const std::string &detail = std::string()) {
  std::string report = std::string("fuzz check failed: ") + what + "\n" + shown(detail);
  __sanitizer_report_error_summary(report.c_str());
  std::abort();
}

inline void check(bool condition, const char *what, const std::string &detail = std::string()) {
  if (!condition)
    fail(what, detail);
}

inline void registerListedPipelines() { vorn::gpu::registerLibraryPipelines(); }

template <typename Record> void build(vorn::OpPassManager &pm, const Record &record) {
  vorn::gpu::PipelineOf<Record>::build(pm, record);
}

/// The passes the builder appends for a default record given only the
/// values `record` holds for the options whose values the builder tells
/// apart (the options of its pipeline's OneOf hints). Only those may change
/// how many passes a pipeline has, so `record` must build as many. Needs the
/// pipelines registered.
template <typename Record> size_t passesOfItsDistinguishedValues(const Record &record) {
  auto info = vorn::PassPipelineInfo::lookup(vorn::gpu::PipelineOf<Record>::listing.name);
  check(info != nullptr, "a listed pipeline is registered");
  std::string text;
  quor::raw_string_ostream textStream(text);
  for (const vorn::OptionHint &hint : info->getOptionHints()) {
    if (hint.kind != vorn::OptionHint::Kind::OneOf)
      continue;
    for (const auto *option : record.getOptions())
      if (option->getOption()->ArgStr == hint.option) {
        textStream << ' ';
        option->print(textStream);
      }
  }
  Record distinguished;
  std::string errors;
  quor::raw_string_ostream errorStream(errors);
  check(quor::succeeded(distinguished.parseFromString(text, errorStream)),
        "what an option prints reads back", text + "\n" + errors);
  vorn::OpPassManager pm("builtin.module");
  build(pm, distinguished);
  return pm.getNumPasses();
}

/// The "LINE:COLUMN: " that starts the report of an error in pipeline text
/// of several lines; empty for a report without one.
inline std::string placeOf(const std::string &report) {
  size_t at = 0;
  for (int number = 0; number < 2; ++number) {
    const size_t digits = at;
    while (at < report.size() && report[at] >= '0' && report[at] <= '9')
      ++at;
    if (at == digits || at == report.size() || report[at] != ':')
      return std::string();
    ++at;
  }
  return at < report.size() && report[at] == ' ' ? report.substr(0, at + 1) : std::string();
}

/// An error report is written once and stays readable whatever the text
/// held: "error: <message>" (after "LINE:COLUMN: " for pipeline text of
/// several lines), the text or its line (or a window of it) and a caret
/// line, three short lines free of control bytes. Messages quote at most 64
/// bytes of text, a control byte as four characters, and the echo shows a
/// window of 80 bytes with control bytes as spaces.
inline void checkOneErrorReport(const std::string &report, const std::string &input) {
  constexpr size_t kLongestLine = 512;
  size_t lines = 0;
  size_t lineLength = 0;
  bool readable = true;
  for (char c : report) {
    if (c == '\n') {
      ++lines;
      lineLength = 0;
      continue;
    }
    readable &= ++lineLength <= kLongestLine && static_cast<unsigned char>(c) >= 0x20 && c != 0x7F;
  }
  check(readable && lines == 3 && report.compare(placeOf(report).size(), 7, "error: ") == 0 &&
            report.size() >= 2 && report.compare(report.size() - 2, 2, "^\n") == 0,
        "a refused text gives exactly one readable three-line error report",
        "report:\n" + report + "\ninput:\n" + input);
}

template <typename Record> struct RecordKind { using type = Record; };

/// Picks a listed pipeline's record by name: the input's first line is the
/// pipeline's name ("gpu-lower-to-nvvm-pipeline"), the rest of the input,
/// after the line end, the text given to `run(RecordKind<Record>(), text)`.
/// An input whose first line names no listed pipeline is skipped. By name,
/// a seed keeps its pipeline when the list gains one.
template <typename Run> void withRecordChosenBy(const uint8_t *data, size_t size, Run run) {
  const quor::StringRef input(reinterpret_cast<const char *>(data), size);
  const size_t lineEnd = input.find('\n');
  if (lineEnd == quor::StringRef::npos)
    return;
  const quor::StringRef name = input.substr(0, lineEnd);
  const quor::StringRef text = input.substr(lineEnd + 1);
  vorn::gpu::forEachPipeline([&](auto pipeline) {
    if (name == decltype(pipeline)::listing.name)
      run(RecordKind<typename decltype(pipeline)::Record>(), text);
  });
}

} // namespace vgp_fuzz

#endif

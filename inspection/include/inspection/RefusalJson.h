//===- RefusalJson.h - Why a command refused, as JSON ---------------------===//
//
// With --format=json a refused request still writes one JSON document to
// standard output, beside the report for people on standard error:
//
//   {"format": "vorn-gpu-pipelines/error/1",
//    "error": {"kind": "invalid-text", "message": "invalid value 'abc' for ...",
//              "text": "gpu-lower-to-nvvm-pipeline{opt-level=abc}",
//              "offset": 37, "line": 1, "column": 38}}
//
// "kind" is "invalid-text" (text that does not read), "unknown-name" (a
// pipeline, pass or option that does not exist), "usage" (a request the
// command does not take) or "internal" (the tool could not do its part);
// "message" the report's first line without "error: "; "text" the text
// refused, "offset" the 0-based byte the message points at, "line" and
// "column" the same place as the report counts it (quor::cl::positionInText:
// from 1, the column in characters).
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_REFUSALJSON_H
#define VGP_INSPECTION_REFUSALJSON_H

#include "inspection/Export.h"
#include "inspection/PipelineReading.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>

namespace vgp {

struct Refusal {
  enum class Kind { InvalidText, UnknownName, Usage, Internal };
  Kind kind = Kind::Usage;
  /// One line, without "error: ".
  std::string message;
  /// The text refused: the pipeline text, or the name that names nothing.
  std::string text;
  /// The 0-based byte of `text` the message points at.
  size_t offset = 0;
};

/// The refusal of pipeline text: InvalidText, or UnknownName for a name
/// that names nothing; the failure's message, text and column.
VGP_INSPECTION_API Refusal refusalOf(const PipelineTextFailure &failure);

/// "invalid-text", "unknown-name", "usage" or "internal".
VGP_INSPECTION_API const char *refusalKindName(Refusal::Kind kind);

/// The error document.
VGP_INSPECTION_API nlohmann::ordered_json refusalJson(const Refusal &refusal);

} // namespace vgp

#endif

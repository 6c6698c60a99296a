//===- PipelineJson.h - A built pipeline as JSON --------------------------===//
//
// The stable, documented JSON form of a pass manager:
//
//   {"anchor": "builtin.module", "passes": [
//      {"pass": "cse", "constructor": "createCSEPass"},
//      {"pass": "convert-index-to-quor", "constructor": "createConvertIndexToQUORPass",
//       "record": "ConvertIndexToQUORPassOptions",
//       "fields": [{"name": "indexTypeBitwidth", "value": 64}]},
//      {"anchor": "gpu.module", "passes": [...]}]}
//
// "record" and "fields" appear only for passes built with a record. Field
// values are JSON strings, numbers, booleans or arrays of strings. Strings
// hold the framework's bytes as they are: dump with
// nlohmann::json::error_handler_t::replace so that any bytes give valid JSON.
//
//===----------------------------------------------------------------------===//
#ifndef VORN_GPU_PIPELINES_TOOL_PIPELINEJSON_H
#define VORN_GPU_PIPELINES_TOOL_PIPELINEJSON_H

#include "vorn/Pass.h"
#include "vorn/PassManager.h"

#include <nlohmann/json.hpp>

namespace vgp {

/// The record fields of `pass` as [{"name": ..., "value": ...}, ...].
nlohmann::ordered_json fieldsToJson(const vorn::Pass &pass);

/// One pass: "pass", "constructor" and, with a record, "record" and "fields".
nlohmann::ordered_json passToJson(const vorn::Pass &pass);

/// {"anchor": ..., "passes": [...]}, nested managers as nested objects.
nlohmann::ordered_json passManagerToJson(const vorn::OpPassManager &manager);

} // namespace vgp

#endif

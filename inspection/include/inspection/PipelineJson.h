//===- PipelineJson.h - A built pipeline as JSON --------------------------===//
//
// The stable, documented JSON form of a built pipeline:
//
//   {"pipeline": "gpu-lower-to-nvvm-pipeline", "options": "cubin-chip=sm_90",
//    "anchor": "builtin.module", "passes": [
//      {"pass": "cse", "constructor": "createCSEPass"},
//      {"pass": "convert-index-to-quor", "constructor": "createConvertIndexToQUORPass",
//       "record": "ConvertIndexToQUORPassOptions",
//       "fields": [{"name": "index-type-bitwidth", "value": 64}]},
//      {"anchor": "gpu.module", "passes": [...]}]}
//
// "record" and "fields" appear only for passes built with a record; a
// field's name is its option name in pipeline text. Field values are JSON
// booleans, numbers, strings or arrays of strings. Strings hold the bytes as
// they are; dumpJson replaces invalid UTF-8, so any bytes give valid JSON.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_PIPELINEJSON_H
#define VGP_INSPECTION_PIPELINEJSON_H

#include "inspection/Export.h"
#include "inspection/PipelineReading.h"
#include "inspection/PipelineSteps.h"
#include "inspection/RecordFields.h"

#include "vorn/Pass.h"
#include "vorn/PassManager.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace vgp {

/// A field value as a JSON boolean, number, string or array of strings.
VGP_INSPECTION_API nlohmann::ordered_json fieldValueJson(const FieldValue &value);

/// Record fields as [{"name": ..., "value": ...}, ...].
VGP_INSPECTION_API nlohmann::ordered_json fieldsJson(const std::vector<RecordField> &fields);

/// The record fields of `pass` (recordFields) likewise.
VGP_INSPECTION_API nlohmann::ordered_json fieldsJson(const vorn::Pass &pass);

/// One pass: "pass", "constructor" and, with a record, "record" and "fields".
VGP_INSPECTION_API nlohmann::ordered_json passJson(const vorn::Pass &pass);

/// One step: {"step", "anchor", "pass", "constructor"} and, with a record,
/// "record" and "fields".
VGP_INSPECTION_API nlohmann::ordered_json stepJson(const PipelineStep &step);

/// {"anchor": ..., "passes": [...]}, nested managers as nested objects. The
/// canonical form (Fingerprint.h) is this tree, serialised compactly.
VGP_INSPECTION_API nlohmann::ordered_json passManagerJson(const vorn::OpPassManager &manager);

/// The `build --format=json` object: "pipeline", "options", then the keys of
/// passManagerJson.
VGP_INSPECTION_API nlohmann::ordered_json pipelineJson(const ReadPipeline &pipeline);

/// How the tool writes every JSON object: indented by 2 spaces, non-ASCII
/// left as UTF-8 (ensure_ascii off), invalid UTF-8 replaced by U+FFFD
/// (error_handler_t::replace: one for each byte that cannot start or
/// continue a sequence, one for a sequence that ends early). No trailing
/// newline.
VGP_INSPECTION_API std::string dumpJson(const nlohmann::ordered_json &json);

} // namespace vgp

#endif

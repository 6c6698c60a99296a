//===- PipelineJson.h - A built pipeline as JSON --------------------------===//
//
// The stable, documented JSON form of a built pipeline (docs/json.md):
//
//   {"format": "vorn-gpu-pipelines/build/1",
//    "pipeline": "gpu-lower-to-nvvm-pipeline", "options": "cubin-chip=sm_90",
//    "anchor": "builtin.module", "passes": [
//      {"name": "cse", "constructor": "createCSEPass"},
//      {"name": "convert-index-to-quor", "constructor": "createConvertIndexToQUORPass",
//       "record": "ConvertIndexToQUORPassOptions",
//       "fields": [{"name": "index-type-bitwidth", "value": 64}]},
//      {"anchor": "gpu.module", "passes": [...]}],
//    "notes": [...]}
//
// "record" and "fields" appear only for passes built with a record; a
// field's name is its option name in pipeline text. Field values are JSON
// booleans, numbers, strings or arrays of strings. Strings hold the bytes as
// they are; dumpJson replaces invalid UTF-8, so any bytes give valid JSON.
// The documents of `print` and `fingerprint`, which also describe one read
// pipeline, are written here too.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_PIPELINEJSON_H
#define VGP_INSPECTION_PIPELINEJSON_H

#include "inspection/Export.h"
#include "inspection/Notes.h"
#include "inspection/OptionValues.h"
#include "inspection/PipelineReading.h"
#include "inspection/PipelineSteps.h"
#include "inspection/RecordFields.h"

#include "vorn/Pass.h"
#include "vorn/PassManager.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <vector>

namespace vgp {

/// A field value as a JSON boolean, number, string or array of strings.
VGP_INSPECTION_API nlohmann::ordered_json fieldValueJson(const FieldValue &value);

/// An option value likewise, typed as the option is: JSON's integers hold
/// every value of every integer kind.
VGP_INSPECTION_API nlohmann::ordered_json optionValueJson(const OptionValue &value);

/// Record fields as [{"name": ..., "value": ...}, ...].
VGP_INSPECTION_API nlohmann::ordered_json fieldsJson(const std::vector<RecordField> &fields);

/// The record fields of `pass` (recordFields) likewise.
VGP_INSPECTION_API nlohmann::ordered_json fieldsJson(const vorn::Pass &pass);

/// One pass: "name", "constructor" and, with a record, "record" and
/// "fields".
VGP_INSPECTION_API nlohmann::ordered_json passJson(const vorn::Pass &pass);

/// One step: {"step", "anchor", "name", "constructor"} and, with a record,
/// "record" and "fields"; "name" is the pass's.
VGP_INSPECTION_API nlohmann::ordered_json stepJson(const PipelineStep &step);

/// {"anchor": ..., "passes": [...]}, nested managers as nested objects. The
/// canonical form (Fingerprint.h) is this tree, serialised compactly.
VGP_INSPECTION_API nlohmann::ordered_json passManagerJson(const vorn::OpPassManager &manager);

/// The `build --format=json` document: "format", "pipeline", "options", the
/// keys of passManagerJson, then "notes" (pipelineNotes).
VGP_INSPECTION_API nlohmann::ordered_json pipelineJson(const ReadPipeline &pipeline);

/// The same document with `notes` as its notes, for a pipeline held without
/// the text it was read from.
VGP_INSPECTION_API nlohmann::ordered_json pipelineJson(const ReadPipeline &pipeline,
                                                       const std::vector<OptionNote> &notes);

/// pipelineJson(pipeline), written to `out` as dumpJson writes it (no
/// trailing newline), a pass at a time: the document is never held whole.
VGP_INSPECTION_API void writePipelineJson(std::ostream &out, const ReadPipeline &pipeline);

/// The `print --format=json` document: "format", "pipeline", "options",
/// "printed" (printedPipeline); for one named pipeline "values", each
/// option of the record as read, [{"name", "type", "value"}]; then "notes".
VGP_INSPECTION_API nlohmann::ordered_json printJson(const ReadPipeline &pipeline);

/// The `fingerprint --format=json` document: "format", "pipeline",
/// "options", "algorithm" ("sha256"), "version" (the library's, which the
/// canonical form holds), "fingerprint" (`digest`), "notes".
VGP_INSPECTION_API nlohmann::ordered_json fingerprintJson(const ReadPipeline &pipeline,
                                                          const std::string &digest);

/// How the tool writes every JSON object: indented by 2 spaces, non-ASCII
/// left as UTF-8 (ensure_ascii off), invalid UTF-8 replaced by U+FFFD
/// (error_handler_t::replace: one for each byte that cannot start or
/// continue a sequence, one for a sequence that ends early). No trailing
/// newline.
VGP_INSPECTION_API std::string dumpJson(const nlohmann::ordered_json &json);

} // namespace vgp

#endif

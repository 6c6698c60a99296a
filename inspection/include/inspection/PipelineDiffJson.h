//===- PipelineDiffJson.h - Two built pipelines compared, as JSON ---------===//
//
// The `diff --format=json` object of a PipelineDiffResult (PipelineDiff.h):
//
//   {"equal": false, "removed": 1, "added": 0, "changed": 1,
//    "steps": {"a": 23, "b": 22}, "nestingDiffers": false,
//    "differences": [
//      {"change": "removed", "a": STEP},
//      {"change": "added", "b": STEP},
//      {"change": "changed", "a": REF, "b": REF,
//       "constructor": {"a": ..., "b": ...}, "record": {"a": ..., "b": ...},
//       "fields": [{"name": ..., "a": VALUE, "b": VALUE}]}]}
//
// "removed", "added" and "changed" count the differences of each kind;
// "steps" counts the steps of each pipeline. STEP is stepJson, REF its
// "step", "anchor" and "pass"; "constructor" and "record" appear only when
// they differ; a field one side lacks is null on that side.
// "nestingDiffers": the steps agree but their grouping into nested managers
// does not.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_PIPELINEDIFFJSON_H
#define VGP_INSPECTION_PIPELINEDIFFJSON_H

#include "inspection/Export.h"
#include "inspection/PipelineDiff.h"

#include <nlohmann/json.hpp>

namespace vgp {

VGP_INSPECTION_API nlohmann::ordered_json pipelineDiffJson(const PipelineDiffResult &diff);

} // namespace vgp

#endif

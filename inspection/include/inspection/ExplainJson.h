//===- ExplainJson.h - What one option reaches, as JSON -------------------===//
//
// The `explain --format=json` document of an OptionExplanation (Explain.h):
//
//   {"format": "vorn-gpu-pipelines/explain/1", "pipeline": NAME, "options": TEXT,
//    "option": {"name": ..., "type": ..., "value": VALUE, "description": ...},
//    "steps": N, "changesPasses": BOOL,
//    "trials": [{"value": VALUE, "steps": N, "samePasses": BOOL,
//                "withoutSteps": [N...],
//                "addedSteps": [{"after": N, "step": N, "anchor": ..., "name": ...}]}],
//    "fields": [{"step": N, "anchor": ..., "pass": ..., "record": ..., "name": ...,
//                "value": FIELD_VALUE,
//                "trials": [{"value": VALUE, "fieldValue": FIELD_VALUE}]}],
//    "notes": [...]}
//
// VALUE is an option value typed as the option is (optionValueJson);
// "type" is optionTypeName; FIELD_VALUE is the value the record field
// receives, as fieldValueJson writes it. An added step's "name" is its
// pass's, a reached field's "name" the field's. "after" is the number of
// the first build's step that an added step follows (0: before every step).
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_EXPLAINJSON_H
#define VGP_INSPECTION_EXPLAINJSON_H

#include "inspection/Explain.h"
#include "inspection/Export.h"

#include <nlohmann/json.hpp>

#include <ostream>

namespace vgp {

VGP_INSPECTION_API nlohmann::ordered_json explanationJson(const OptionExplanation &explanation);

/// explanationJson, written to `out` as dumpJson writes it (no trailing
/// newline), a piece at a time: a long list value goes out an element at
/// a time and is never held as JSON.
VGP_INSPECTION_API void writeExplanationJson(std::ostream &out,
                                             const OptionExplanation &explanation);

} // namespace vgp

#endif

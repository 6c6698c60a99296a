//===- ExplainJson.h - What one option reaches, as JSON -------------------===//
//
// The `explain --format=json` object of an OptionExplanation (Explain.h):
//
//   {"pipeline": NAME, "options": TEXT,
//    "option": {"name": ..., "type": ..., "value": ..., "description": ...},
//    "steps": N, "changesPasses": BOOL,
//    "trials": [{"value": ..., "steps": N, "samePasses": BOOL,
//                "withoutSteps": [N...],
//                "addedSteps": [{"after": N, "step": N, "anchor": ..., "pass": ...}]}],
//    "fields": [{"step": N, "anchor": ..., "pass": ..., "record": ..., "field": ...,
//                "value": FIELD_VALUE,
//                "trials": [{"value": ..., "fieldValue": FIELD_VALUE}]}]}
//
// Option values ("value" of the option and of each trial) are option text,
// as reportedValue writes them; "type" is the kind's name ("list<string>"
// for a list, see optionTypeName); FIELD_VALUE is the value the record field
// receives, as fieldValueJson writes it. "after" is the number of the first
// build's step that an added step follows (0: before every step).
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_EXPLAINJSON_H
#define VGP_INSPECTION_EXPLAINJSON_H

#include "inspection/Explain.h"
#include "inspection/Export.h"

#include <nlohmann/json.hpp>

namespace vgp {

VGP_INSPECTION_API nlohmann::ordered_json explanationJson(const OptionExplanation &explanation);

} // namespace vgp

#endif

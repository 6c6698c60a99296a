//===- Explain.h - What one option of a pipeline reaches ------------------===//
//
// The option's reach is measured, not looked up: the pipeline is built once
// as given and again with the option at other values (trial values chosen by
// the option's kind, each inside the kind's range, set on a copy of the
// record through the typed option), all else equal. Steps that come and go
// show that the option chooses passes; paired steps whose fields differ show
// the fields it reaches, with the values those fields receive.
//
// The result is the `explain --format=json` object:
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
// as formatOptionValue writes them; "type" is the kind's name ("list<string>"
// for a list, see optionTypeName); FIELD_VALUE is the value the record field
// receives, as in fieldsJson. "after" is the number of the first build's
// step that an added step follows (0: before every step).
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_EXPLAIN_H
#define VGP_INSPECTION_EXPLAIN_H

#include "inspection/Export.h"
#include "inspection/OptionValues.h"
#include "inspection/PipelineReading.h"
#include "inspection/TrialValues.h"

#include <nlohmann/json.hpp>

#include <string_view>
#include <vector>

namespace vgp {

/// The `explain --format=json` object for one option of one named pipeline
/// (text `NAME` or `NAME{...}`). False, with `failure` set, when the text
/// does not read, is not one named pipeline, or names no such option.
VGP_INSPECTION_API bool explainOption(std::string_view pipelineText, std::string_view option,
                                      nlohmann::ordered_json &result, PipelineTextFailure &failure);

/// The same for a pipeline read already (readPipeline), for callers that
/// also want its notes without reading the text twice.
VGP_INSPECTION_API bool explainOption(const ReadPipeline &pipeline, std::string_view option,
                                      nlohmann::ordered_json &result, PipelineTextFailure &failure);

/// A value as explain reports it: option text (formatOptionValue), but ""
/// for the empty string and the bytes as they are when no option text can
/// hold them.
VGP_INSPECTION_API std::string reportedValue(OptionKind kind, const OptionValue &value);

} // namespace vgp

#endif

//===- NotesJson.h - Notes on likely mistakes, as JSON --------------------===//
//
// The "notes" array of a JSON document: one object per note (Notes.h),
//
//   {"kind": "unknown-value", "pipeline": "gpu-lower-to-nvvm-pipeline",
//    "option": "cubin-chip", "value": "sm90", "suggestion": "sm_90",
//    "place": null,
//    "message": "cubin-chip=sm90: no known NVIDIA chip; did you mean sm_90?"}
//
// "kind" is "not-one-of", "missing-required", "narrowed" or
// "unknown-value"; "value" is typed as the option is; "suggestion" is null
// when there is none; "place" is null for a pipeline that is the whole
// text, else {"offset", "line", "column"} of the pipeline's name; "message"
// is the note as the tool words it on standard error, without "note: ".
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_NOTESJSON_H
#define VGP_INSPECTION_NOTESJSON_H

#include "inspection/Export.h"
#include "inspection/Notes.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace vgp {

/// The name "kind" gives a note of `kind`.
VGP_INSPECTION_API const char *noteKindName(OptionNote::Kind kind);

VGP_INSPECTION_API nlohmann::ordered_json noteJson(const OptionNote &note);

/// The notes as a JSON array, in their order.
VGP_INSPECTION_API nlohmann::ordered_json notesJson(const std::vector<OptionNote> &notes);

} // namespace vgp

#endif

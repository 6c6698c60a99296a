//===- PipelineDiffJson.h - Two built pipelines compared, as JSON ---------===//
//
// The `diff --format=json` document of a PipelineDiffResult (PipelineDiff.h):
//
//   {"format": "vorn-gpu-pipelines/diff/1",
//    "equal": false, "removed": 1, "added": 0, "changed": 1,
//    "steps": {"a": 23, "b": 22}, "nestingDiffers": false,
//    "differences": [
//      {"change": "removed", "a": STEP},
//      {"change": "added", "b": STEP},
//      {"change": "changed", "a": REF, "b": REF,
//       "constructor": {"a": ..., "b": ...}, "record": {"a": ..., "b": ...},
//       "fields": [{"name": ..., "a": VALUE, "b": VALUE}]}],
//    "notes": [{"side": "a", ...}]}
//
// "removed", "added" and "changed" count the differences of each kind;
// "steps" counts the steps of each pipeline. STEP is stepJson, REF its
// "step", "anchor" and "name" (the pass's); "constructor" and "record"
// appear only when they differ; a field one side lacks is null on that
// side. "nestingDiffers": the steps agree but their grouping into nested
// managers does not. "notes" holds the notes on each side's pipeline text
// (NotesJson.h), each with the "side" it is on.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_PIPELINEDIFFJSON_H
#define VGP_INSPECTION_PIPELINEDIFFJSON_H

#include "inspection/Export.h"
#include "inspection/Notes.h"
#include "inspection/PipelineDiff.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <vector>

namespace vgp {

VGP_INSPECTION_API nlohmann::ordered_json
pipelineDiffJson(const PipelineDiffResult &diff, const std::vector<OptionNote> &notesA = {},
                 const std::vector<OptionNote> &notesB = {});

/// pipelineDiffJson, written to `out` as dumpJson writes it (no trailing
/// newline), a difference at a time: the document is never held whole.
VGP_INSPECTION_API void writePipelineDiffJson(std::ostream &out, const PipelineDiffResult &diff,
                                              const std::vector<OptionNote> &notesA,
                                              const std::vector<OptionNote> &notesB);
/// The same document of a comparison, a difference at a time.
VGP_INSPECTION_API void writePipelineDiffJson(std::ostream &out, const PipelineComparison &diff,
                                              const std::vector<OptionNote> &notesA,
                                              const std::vector<OptionNote> &notesB);

} // namespace vgp

#endif

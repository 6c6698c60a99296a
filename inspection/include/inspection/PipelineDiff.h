//===- PipelineDiff.h - Two built pipelines compared step by step ---------===//
//
// Steps are aligned on (anchor path, pass name) by a longest common
// subsequence, so a stage that one pipeline has and the other lacks shows
// as steps removed or added, and the steps around it still pair up. Among
// equally long alignments the one that pairs the most alike steps wins.
// Paired steps are then compared field by field.
//
// The result is JSON, the `diff --format=json` object:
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
// "steps" counts the steps of each pipeline. STEP
// is stepJson, REF its "step", "anchor" and "pass"; "constructor" and
// "record" appear only when they differ; a field one side lacks is null on
// that side. "nestingDiffers": the steps agree but their grouping into
// nested managers does not (one nested manager in A where B has two).
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_PIPELINEDIFF_H
#define VGP_INSPECTION_PIPELINEDIFF_H

#include "inspection/Export.h"
#include "inspection/PipelineSteps.h"

#include "vorn/PassManager.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace vgp {

/// One entry of an alignment: both set for a step that both pipelines run,
/// only `a` for a step that only A runs, only `b` for one only B runs.
struct StepPair {
  const PipelineStep *a = nullptr;
  const PipelineStep *b = nullptr;
};

/// The alignment of `a` and `b`, in the execution order of both. Of the
/// longest alignments, the one whose paired steps have the most equal
/// fields; where that still ties, steps are paired as early as possible and
/// steps of A that B lacks come before steps of B that A lacks.
VGP_INSPECTION_API std::vector<StepPair> alignSteps(const std::vector<PipelineStep> &a,
                                                    const std::vector<PipelineStep> &b);

struct PipelineDiffResult {
  bool equal;
  /// The object described above.
  nlohmann::ordered_json json;
};

VGP_INSPECTION_API PipelineDiffResult diffPipelines(const vorn::OpPassManager &a,
                                                    const vorn::OpPassManager &b);

} // namespace vgp

#endif

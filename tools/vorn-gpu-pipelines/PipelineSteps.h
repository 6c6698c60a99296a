//===- PipelineSteps.h - A built pipeline as a flat list of steps ---------===//
//
// A step is one pass of a built pass manager, numbered from 1 in execution
// order across every nesting, with the path of anchors it runs under
// ("builtin.module/gpu.module"). explain and diff speak in steps.
//
//===----------------------------------------------------------------------===//
#ifndef VORN_GPU_PIPELINES_TOOL_PIPELINESTEPS_H
#define VORN_GPU_PIPELINES_TOOL_PIPELINESTEPS_H

#include "vorn/Pass.h"
#include "vorn/PassManager.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace vgp {

struct PipelineStep {
  size_t number = 0;
  /// The anchors from the top-level manager down, joined by "/".
  std::string anchorPath;
  /// Owned by the pass manager the step was collected from.
  const vorn::Pass *pass = nullptr;
  /// The record fields as [{"name": ..., "value": ...}], as in PipelineJson.
  nlohmann::ordered_json fields;
};

/// Every pass of `manager` in execution order.
std::vector<PipelineStep> collectSteps(const vorn::OpPassManager &manager);

/// {"step", "anchor", "pass", "constructor"} and, with a record, "record"
/// and "fields".
nlohmann::ordered_json stepToJson(const PipelineStep &step);

/// A field value as option text: true/false, decimal, a string by the
/// string rule, a list as {a,b}.
std::string fieldValueText(const nlohmann::ordered_json &value);

/// A field value for a message: fieldValueText, but '' for the empty
/// string and (none) for null (a field that one side lacks).
std::string displayFieldValue(const nlohmann::ordered_json &value);

/// `pass` or `pass{field=value ...}`, as the pipeline prints it.
std::string stepPassText(const PipelineStep &step);

/// "7", "7-14" or "7-14, 20": ascending numbers with runs shortened.
std::string stepRanges(const std::vector<size_t> &numbers);

} // namespace vgp

#endif

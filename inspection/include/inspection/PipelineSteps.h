//===- PipelineSteps.h - A built pipeline as a flat list of steps ---------===//
//
// A step is one pass of a built pass manager, numbered from 1 in execution
// order across every nesting, with the path of anchors it runs under
// ("builtin.module/gpu.module"). explain and diff speak in steps.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_PIPELINESTEPS_H
#define VGP_INSPECTION_PIPELINESTEPS_H

#include "inspection/Export.h"

#include "vorn/Pass.h"
#include "vorn/PassManager.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace vgp {

// Its implicit moves only move strings and a JSON tree, none of which throws.
// NOLINTNEXTLINE(bugprone-exception-escape)
struct PipelineStep {
  size_t number = 0;
  /// The anchors from the top-level manager down, joined by "/".
  std::string anchorPath;
  /// Owned by the pass manager the step was collected from.
  const vorn::Pass *pass = nullptr;
  /// The record fields as fieldsJson gives them.
  nlohmann::ordered_json fields;
};

/// Every pass of `manager` in execution order.
VGP_INSPECTION_API std::vector<PipelineStep> collectSteps(const vorn::OpPassManager &manager);

/// {"step", "anchor", "pass", "constructor"} and, with a record, "record"
/// and "fields".
VGP_INSPECTION_API nlohmann::ordered_json stepJson(const PipelineStep &step);

} // namespace vgp

#endif

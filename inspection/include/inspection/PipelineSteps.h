//===- PipelineSteps.h - A built pipeline as a flat list of steps ---------===//
//
// A step is one pass of a built pass manager, numbered from 1 in execution
// order across every nesting, with the path of anchors it runs under
// ("builtin.module/gpu.module"). explain and diff speak in steps. A step is
// a value: it holds what it shows of its pass, not the pass, so results
// made of steps outlive the pass manager they were collected from.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_PIPELINESTEPS_H
#define VGP_INSPECTION_PIPELINESTEPS_H

#include "inspection/Export.h"
#include "inspection/RecordFields.h"

#include "vorn/PassManager.h"

#include <cstddef>
#include <string>
#include <vector>

namespace vgp {

struct PipelineStep {
  size_t number = 0;
  /// The anchors from the top-level manager down, joined by "/".
  std::string anchorPath;
  /// The pass's textual name: `gpu-kernel-outlining`.
  std::string pass;
  /// The constructor's name, relative to namespace vorn.
  std::string constructor;
  /// The record's name; empty for a pass built without a record.
  std::string record;
  /// The record's fields in declaration order.
  std::vector<RecordField> fields;

  bool hasRecord() const { return !record.empty(); }
};

/// Every pass of `manager` in execution order.
VGP_INSPECTION_API std::vector<PipelineStep> collectSteps(const vorn::OpPassManager &manager);

} // namespace vgp

#endif

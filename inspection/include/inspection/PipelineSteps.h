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
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace vgp {

/// The anchors a step runs under, from the top-level manager down, joined by
/// "/" ("builtin.module/gpu.module"). The steps of one manager share one
/// copy, so that a step costs the same however long the names above it are.
class AnchorPath {
public:
  AnchorPath() = default;
  AnchorPath(std::string text) : path(std::make_shared<const std::string>(std::move(text))) {}
  AnchorPath(const char *text) : AnchorPath(std::string(text)) {}

  const std::string &str() const { return path ? *path : empty(); }
  operator const std::string &() const { return str(); }
  size_t size() const { return str().size(); }

  friend bool operator==(const AnchorPath &a, const AnchorPath &b) {
    return a.path == b.path || a.str() == b.str();
  }
  friend bool operator!=(const AnchorPath &a, const AnchorPath &b) { return !(a == b); }
  friend std::ostream &operator<<(std::ostream &os, const AnchorPath &a) { return os << a.str(); }

private:
  static const std::string &empty() {
    static const std::string none;
    return none;
  }

  std::shared_ptr<const std::string> path;
};

struct PipelineStep {
  size_t number = 0;
  AnchorPath anchorPath;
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

//===- PipelineSteps.cpp - A built pipeline as a flat list of steps -------===//
#include "inspection/PipelineSteps.h"

namespace vgp {

namespace {

// Flattens a tree of pass managers into one list by walking it depth first, in entry order. Each
// recursion extends the slash-separated anchor path and appends to the same vector; a nested
// manager adds to the path but is not a step itself.
void collect(const vorn::OpPassManager &manager, const std::string &parentPath,
             std::vector<PipelineStep> &steps) {
  const AnchorPath path(parentPath.empty() ? manager.getOpName().str()
                                           : parentPath + "/" + manager.getOpName().str());
  for (const vorn::OpPassManager::Entry &entry : manager.getEntries()) {
    if (const vorn::OpPassManager *nested = entry.getNested()) {
      collect(*nested, path, steps);
      continue;
    }
    const vorn::Pass &pass = *entry.getPass();
    PipelineStep step;
    // Counts from 1 across all levels, because the vector is shared: one pass, then a nested
    // manager with two, gives 1, 2, 3.
    step.number = steps.size() + 1;
    step.anchorPath = path;
    step.pass = pass.getArgument().str();
    step.constructor = pass.getConstructorName().str();
    step.record = pass.getRecordName().str();
    step.fields = recordFields(pass);
    steps.push_back(std::move(step));
  }
}

} // namespace

std::vector<PipelineStep> collectSteps(const vorn::OpPassManager &manager) {
  std::vector<PipelineStep> steps;
  collect(manager, "", steps);
  return steps;
}

} // namespace vgp

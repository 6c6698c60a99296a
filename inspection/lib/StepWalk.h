//===- StepWalk.h - The passes of a built pipeline, one step at a time ----===//
//
// Walks a pass manager's passes in execution order across every nesting,
// with the path of anchors each runs under, without a list of them: the
// steps collectSteps gives, made only when they are asked for. The steps of
// one nested manager share one AnchorPath.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_LIB_STEPWALK_H
#define VGP_INSPECTION_LIB_STEPWALK_H

#include "inspection/PipelineSteps.h"

#include "vorn/PassManager.h"

#include <cstddef>
#include <string>
#include <vector>

namespace vgp {
namespace detail {

class StepWalk {
public:
  explicit StepWalk(const vorn::OpPassManager &manager) {
    levels.push_back({&manager, 0, AnchorPath(manager.getOpName().str())});
  }

  /// Moves to the next pass; false once past the last.
  bool next() {
    while (!levels.empty()) {
      Level &level = levels.back();
      const quor::ArrayRef<vorn::OpPassManager::Entry> entries = level.manager->getEntries();
      if (level.entry == entries.size()) {
        levels.pop_back();
        ++pathChanges;
        continue;
      }
      const vorn::OpPassManager::Entry &entry = entries[level.entry++];
      if (const vorn::OpPassManager *nested = entry.getNested()) {
        std::string path = level.path.str() + "/" + nested->getOpName().str();
        levels.push_back({nested, 0, AnchorPath(std::move(path))});
        ++pathChanges;
        continue;
      }
      current = entry.getPass();
      ++steps;
      return true;
    }
    current = nullptr;
    return false;
  }

  /// Moves on to the step numbered `number` (from 1), at or after this one.
  bool moveTo(size_t number) {
    while (steps < number)
      if (!next())
        return false;
    return current != nullptr;
  }

  const vorn::Pass &pass() const { return *current; }
  const AnchorPath &path() const { return levels.back().path; }
  /// The step's number, from 1.
  size_t number() const { return steps; }
  /// Changes whenever the walk enters or leaves a manager: steps with the
  /// same count share their path.
  size_t pathCount() const { return pathChanges; }

  PipelineStep step() const {
    PipelineStep step;
    step.number = steps;
    step.anchorPath = path();
    step.pass = current->getArgument().str();
    step.constructor = current->getConstructorName().str();
    step.record = current->getRecordName().str();
    step.fields = recordFields(*current);
    return step;
  }

private:
  struct Level {
    const vorn::OpPassManager *manager;
    size_t entry;
    AnchorPath path;
  };
  std::vector<Level> levels;
  const vorn::Pass *current = nullptr;
  size_t steps = 0;
  size_t pathChanges = 0;
};

} // namespace detail
} // namespace vgp

#endif

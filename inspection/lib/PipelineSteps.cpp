//===- PipelineSteps.cpp - A built pipeline as a flat list of steps -------===//
#include "inspection/PipelineSteps.h"

#include "StepWalk.h"

namespace vgp {

std::vector<PipelineStep> collectSteps(const vorn::OpPassManager &manager) {
  std::vector<PipelineStep> steps;
  for (detail::StepWalk walk(manager); walk.next();)
    steps.push_back(walk.step());
  return steps;
}

} // namespace vgp

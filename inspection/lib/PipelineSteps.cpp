//===- PipelineSteps.cpp - A built pipeline as a flat list of steps -------===//
#include "inspection/PipelineSteps.h"

#include "inspection/PipelineJson.h"

using nlohmann::ordered_json;

namespace vgp {

namespace {

void collect(const vorn::OpPassManager &manager, const std::string &parentPath,
             std::vector<PipelineStep> &steps) {
  std::string path =
      parentPath.empty() ? manager.getOpName().str() : parentPath + "/" + manager.getOpName().str();
  for (const vorn::OpPassManager::Entry &entry : manager.getEntries()) {
    if (const vorn::OpPassManager *nested = entry.getNested()) {
      collect(*nested, path, steps);
      continue;
    }
    PipelineStep step;
    step.number = steps.size() + 1;
    step.anchorPath = path;
    step.pass = entry.getPass();
    step.fields = fieldsJson(*step.pass);
    steps.push_back(std::move(step));
  }
}

} // namespace

std::vector<PipelineStep> collectSteps(const vorn::OpPassManager &manager) {
  std::vector<PipelineStep> steps;
  collect(manager, "", steps);
  return steps;
}

ordered_json stepJson(const PipelineStep &step) {
  ordered_json entry = {{"step", step.number},
                        {"anchor", step.anchorPath},
                        {"pass", step.pass->getArgument().str()},
                        {"constructor", step.pass->getConstructorName().str()}};
  if (step.pass->hasRecord()) {
    entry["record"] = step.pass->getRecordName().str();
    entry["fields"] = step.fields;
  }
  return entry;
}

} // namespace vgp

//===- PipelineListText.cpp - The registered pipelines as text ------------===//
#include "inspection/TextFormat.h"

namespace vgp {

// Each pipeline becomes its argument, then its description and origin indented four spaces, in the
// order given; an empty list gives an empty string.
std::string
pipelineListText(const std::vector<std::shared_ptr<const vorn::PassPipelineInfo>> &pipelines) {
  std::string text;
  for (const auto &info : pipelines)
    text += info->getPassArgument().str() + "\n    " + info->getPassDescription().str() +
            "\n    origin: " + originText(info->getOrigin()) + '\n';
  return text;
}

} // namespace vgp

//===- BuilderConfigurations.h - Every configuration a builder tells apart ===//
//
// Read from the registry: each registered pipeline at its defaults, and at
// each value that an option hint says its builder tells apart. Register the
// pipelines first.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_TESTS_SUPPORT_BUILDERCONFIGURATIONS_H
#define VGP_TESTS_SUPPORT_BUILDERCONFIGURATIONS_H

#include "vorn/PipelineRegistry.h"

#include <string>
#include <vector>

namespace vgp_catalogue {

/// Pipeline texts: `NAME`, and `NAME{option=value}` for each told-apart value.
inline std::vector<std::string> everyBuilderConfiguration() {
  std::vector<std::string> texts;
  for (const auto &info : vorn::PassPipelineInfo::getAll()) {
    std::string name = info->getPassArgument().str();
    texts.push_back(name);
    for (const vorn::OptionHint &hint : info->getOptionHints()) {
      if (hint.kind != vorn::OptionHint::Kind::OneOf)
        continue;
      for (const std::string &value : hint.values) {
        std::string text = name;
        text += '{';
        text += hint.option;
        text += '=';
        text += value;
        text += '}';
        texts.push_back(std::move(text));
      }
    }
  }
  return texts;
}

} // namespace vgp_catalogue

#endif

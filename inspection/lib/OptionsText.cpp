//===- OptionsText.cpp - A pipeline's options as text ---------------------===//
#include "inspection/TextFormat.h"

namespace vgp {

std::string optionsText(const std::vector<OptionInfo> &options) {
  std::string text;
  for (const OptionInfo &option : options) {
    text += option.name + " (" + optionTypeName(option.kind) +
            ", default: " + defaultValueText(option) + ")\n    " + option.description + '\n';
    if (!option.known.empty())
      text += "    known values: " + knownValuesText(option.known) + '\n';
  }
  return text;
}

} // namespace vgp

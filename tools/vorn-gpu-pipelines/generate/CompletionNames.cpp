//===- CompletionNames.cpp - The names completion offers, from the registries
#include "HelpTopics.h"
#include "ShellFiles.h"

#include "vorn/PassRegistry.h"
#include "vorn/PipelineRegistry.h"

namespace vgp {
namespace tool {

// Collects the names for the shell completions by walking the registered pipelines, then the
// passes, then the help topics. Pipelines come first in optionsByName, so where a pipeline and a
// pass share a name and both have entries, the generated case statements use the pipeline's.
CompletionNames registeredCompletionNames() {
  CompletionNames names;
  for (const auto &info : vorn::PassPipelineInfo::getAll()) {
    names.pipelines.push_back(info->getPassArgument().str());
    std::vector<std::string> options;
    // A pipeline may have no options record; it is still listed by name.
    if (vorn::OwnedPassOptions record = info->createDefaultOptions())
      for (const vorn::detail::PassOptions::OptionBase *option : record->getOptions())
        options.push_back(option->getOption()->ArgStr.str());
    if (!options.empty())
      names.optionsByName.emplace_back(names.pipelines.back(), std::move(options));
  }
  for (const vorn::PassInfo &pass : vorn::passInfos()) {
    names.passes.push_back(pass.getName().str());
    std::vector<std::string> fields;
    for (const vorn::PassFieldInfo &field : pass.getFields())
      fields.push_back(field.name);
    if (!fields.empty())
      names.optionsByName.emplace_back(names.passes.back(), std::move(fields));
  }
  for (const HelpTopic &topic : helpTopics())
    names.topics.emplace_back(topic.name);
  return names;
}

} // namespace tool
} // namespace vgp

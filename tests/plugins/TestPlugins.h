//===- TestPlugins.h - The test plugins and what the registries hold ------===//
#ifndef TESTS_PLUGINS_TESTPLUGINS_H
#define TESTS_PLUGINS_TESTPLUGINS_H

#include "TestPluginDirectory.h"
#include "vorn/PassRegistry.h"
#include "vorn/PipelineRegistry.h"
#include "vorn/Plugin.h"

#include <ostream>
#include <string>
#include <vector>

namespace test_plugins {

/// The path of a plugin built by tests/plugins: `acme_plugin`,
/// `test_plugin_good`, ...
inline std::string pluginPath(const std::string &name) {
  return std::string(VGP_TEST_PLUGIN_DIR) + "/" + name + ".so";
}

/// Everything the registries hold, each entry with its origin: what a
/// refused load must leave exactly as it was.
struct RegistryListing {
  std::vector<std::string> passes;
  std::vector<std::string> pipelines;
  std::vector<std::string> plugins;

  friend bool operator==(const RegistryListing &a, const RegistryListing &b) {
    return a.passes == b.passes && a.pipelines == b.pipelines && a.plugins == b.plugins;
  }
  friend std::ostream &operator<<(std::ostream &os, const RegistryListing &listing) {
    os << listing.passes.size() << " passes, " << listing.pipelines.size() << " pipelines, "
       << listing.plugins.size() << " plugins:";
    for (const auto *names : {&listing.passes, &listing.pipelines, &listing.plugins})
      for (const std::string &name : *names)
        os << ' ' << name;
    return os;
  }
};

inline std::string withOrigin(quor::StringRef name, const vorn::RegistrationOrigin &origin) {
  return name.str() + (origin.isBuiltIn() ? "" : " [" + origin.plugin + " " + origin.version + "]");
}

inline RegistryListing listRegistries() {
  RegistryListing listing;
  for (const vorn::PassInfo &pass : vorn::passInfos())
    listing.passes.push_back(withOrigin(pass.getName(), pass.getOrigin()));
  for (const auto &pipeline : vorn::PassPipelineInfo::getAll())
    listing.pipelines.push_back(withOrigin(pipeline->getPassArgument(), pipeline->getOrigin()));
  for (const vorn::LoadedPlugin &plugin : vorn::loadedPlugins())
    listing.plugins.push_back(plugin.name + " " + plugin.version + " " + plugin.path);
  return listing;
}

} // namespace test_plugins

#endif

//===- TestPlugin.cpp - Plugins that the loader must take or refuse -------===//
//
// One source, built once per behaviour (CMakeLists.txt defines one
// TEST_PLUGIN_* macro per build): a good plugin and plugins that each break
// one rule of the loader. The bad ones register what they can before they
// fail, so that a loader that commits anything of a refused plugin shows it.
//
//===----------------------------------------------------------------------===//
#include "pass_options/Option.h"
#include "pass_options/PassPipelineRegistration.h"
#include "vorn/PassLibrary.h"
#include "vorn/PassRegistry.h"
#include "vorn/Plugin.h"

#include <stdexcept>
#include <string>

namespace {

struct TestPipelineOptions : public vorn::PassPipelineOptions<TestPipelineOptions> {
  PassOptions::Option<int> level{*this, "level", quor::cl::desc("A level."), quor::cl::init(1)};
};

[[maybe_unused]] void registerPipeline(const char *name) {
  vorn::PassPipelineRegistration<TestPipelineOptions>(
      name, "A pipeline of a test plugin.",
      [](vorn::OpPassManager &pm, const TestPipelineOptions &) {
        pm.addPass(vorn::createCSEPass());
      });
}

/// A pass of every field type, made by the registry's own pass class.
[[maybe_unused]] bool registerPass(const char *name) {
  vorn::PassDefinition definition;
  definition.name = name;
  definition.summary = "A pass of a test plugin.";
  definition.constructorName = "test::createTestPluginPass";
  definition.recordName = "TestPluginPassOptions";
  definition.fields = {{"level", int32_t{3}},
                       {"count", uint32_t{7}},
                       {"enabled", true},
                       {"label", std::string("plain")},
                       {"tags", std::vector<std::string>{"a", "b"}}};
  std::string error;
  return quor::succeeded(vorn::registerPass(std::move(definition), error));
}

bool registerPlugin() {
#if defined(TEST_PLUGIN_PASS_CLASH)
  registerPipeline("bad-plugin-pipeline");
  return registerPass("cse");
#elif defined(TEST_PLUGIN_PIPELINE_CLASH)
  registerPass("bad-plugin-pass");
  registerPipeline("gpu-lower-to-nvvm-pipeline");
  return true;
#elif defined(TEST_PLUGIN_PIPELINE_OF_ANOTHER_PLUGIN)
  registerPass("bad-plugin-pass");
  registerPipeline("test-plugin-pipeline");
  return true;
#elif defined(TEST_PLUGIN_PIPELINE_TWICE)
  registerPipeline("bad-plugin-pipeline");
  registerPipeline("bad-plugin-pipeline");
  return true;
#elif defined(TEST_PLUGIN_PASS_NAMED_AS_PIPELINE)
  return registerPass("gpu-lower-to-rocdl-pipeline");
#elif defined(TEST_PLUGIN_BAD_PASS_NAME)
  // The refusal is ignored here; the load must fail all the same.
  registerPipeline("bad-plugin-pipeline");
  registerPass("Bad_Plugin_Pass");
  return true;
#elif defined(TEST_PLUGIN_REPORTS_FAILURE)
  registerPipeline("bad-plugin-pipeline");
  registerPass("bad-plugin-pass");
  return false;
#elif defined(TEST_PLUGIN_THROWS)
  registerPipeline("bad-plugin-pipeline");
  registerPass("bad-plugin-pass");
  throw std::runtime_error("the test plugin gives up");
#else
  // A registration may ask what is loaded while the loader holds its lock.
  static_cast<void>(vorn::loadedPlugins());
  registerPipeline("test-plugin-pipeline" TEST_PLUGIN_SUFFIX);
  return registerPass("test-plugin-pass" TEST_PLUGIN_SUFFIX);
#endif
}

#if defined(TEST_PLUGIN_REGISTERS_WHEN_OPENED)
// Registers as the library is opened, before the host has read anything.
struct RegistersWhenOpened {
  RegistersWhenOpened() { registerPipeline("bad-plugin-pipeline"); }
} registersWhenOpened;
#endif

#if defined(TEST_PLUGIN_WRONG_VERSION)
// A descriptor of a later interface: only its first member is meaningful to
// this host, and the host must read no other.
struct LaterDescriptor {
  uint32_t interfaceVersion;
  int somethingElse;
};
const LaterDescriptor laterDescriptor = {VORN_PLUGIN_INTERFACE_VERSION + 1, 0};
#endif

#if defined(TEST_PLUGIN_NO_NAME)
const char *const pluginName = "";
#else
const char *const pluginName = TEST_PLUGIN_NAME;
#endif

[[maybe_unused]] const VornPluginDescriptor descriptor = {VORN_PLUGIN_INTERFACE_VERSION, pluginName,
                                                          "0.1", &registerPlugin};

} // namespace

#if defined(TEST_PLUGIN_NO_ENTRY_POINT)
VORN_PLUGIN_EXPORT const VornPluginDescriptor *vornGetPluginDescriptorMisspelt() {
  return &descriptor;
}
#elif defined(TEST_PLUGIN_NO_DESCRIPTOR)
VORN_PLUGIN_EXPORT const VornPluginDescriptor *vornGetPluginDescriptor() { return nullptr; }
#elif defined(TEST_PLUGIN_WRONG_VERSION)
VORN_PLUGIN_EXPORT const VornPluginDescriptor *vornGetPluginDescriptor() {
  return reinterpret_cast<const VornPluginDescriptor *>(&laterDescriptor);
}
#else
VORN_PLUGIN_EXPORT const VornPluginDescriptor *vornGetPluginDescriptor() { return &descriptor; }
#endif

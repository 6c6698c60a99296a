//===- TestPlugin.cpp - A plugin for the C interface's clients ------------===//
//
// Registers one pass with a record field and one pipeline that runs it,
// through the C++ API, as any plugin does. The clients load it through the
// C interface and find both in its listings, with this plugin as their
// origin.
//
//===----------------------------------------------------------------------===//
#include "vorn/PassManager.h"
#include "vorn/PassRegistry.h"
#include "vorn/PipelineRegistry.h"
#include "vorn/Plugin.h"

#include <cstdint>
#include <string>

namespace {

bool registerTestPlugin() {
  vorn::PassDefinition pass;
  pass.name = "c-interface-test-pass";
  pass.summary = "Does nothing; a pass for the C interface's tests.";
  pass.constructorName = "test::createCInterfaceTestPass";
  pass.recordName = "CInterfaceTestPassOptions";
  pass.fields = {{"level", vorn::PassFieldValue(int32_t{1})}};
  std::string error;
  if (quor::failed(vorn::registerPass(std::move(pass), error)))
    return false;
  vorn::registerPassPipeline(
      "c-interface-test-pipeline", "Common subexpressions, then the test pass.",
      [](vorn::OpPassManager &manager, quor::StringRef options,
         quor::function_ref<quor::LogicalResult(const quor::Twine &)> errorHandler) {
        if (!options.empty())
          return errorHandler("the test pipeline takes no options");
        return vorn::parsePassPipeline("cse,c-interface-test-pass{level=2}", manager);
      },
      [](quor::function_ref<void(const vorn::detail::PassOptions &)>) {});
  return true;
}

} // namespace

extern "C" __attribute__((visibility("default"))) const VornPluginDescriptor *
vornGetPluginDescriptor() {
  static const VornPluginDescriptor descriptor{VORN_PLUGIN_INTERFACE_VERSION, "c-interface-test",
                                               "1.0.0", registerTestPlugin};
  return &descriptor;
}

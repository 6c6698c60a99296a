//===- main.cpp - A C++ program that loads a plugin -----------------------===//
//
//   acme-host PLUGIN [PIPELINE-TEXT...]
//
// Registers the package's pipelines, loads the plugin at PLUGIN through
// vorn::loadPlugin, says what it registered, and prints the fingerprint of
// each pipeline text given, the plugin's pipelines and passes among them:
// one line "FINGERPRINT  TEXT" each. Exits with 2 when the plugin is
// refused (the reason, one line, on standard error) and 1 when a text does
// not read (the parser's report, as this program's own diagnostics).
//
//===----------------------------------------------------------------------===//
#include "gpu_pipelines/PipelineList.h"
#include "inspection/Fingerprint.h"
#include "quor/raw_ostream.h"
#include "vorn/PassManager.h"
#include "vorn/PassRegistry.h"
#include "vorn/PipelineRegistry.h"
#include "vorn/Plugin.h"

#include <string>
#include <vector>

namespace {

/// The program's own diagnostics: every message it will show, in order.
struct Diagnostics {
  std::vector<std::string> errors;
};

// Option text and pipeline text are read by the parser, which writes what is
// wrong to the stream it is given: hand it a string stream, and the report
// (message, the text and a caret) becomes the caller's to show.
bool readInto(vorn::OpPassManager &manager, const std::string &text, Diagnostics &diagnostics) {
  std::string report;
  quor::raw_string_ostream errors(report);
  if (quor::succeeded(vorn::parsePassPipeline(text, manager, errors)))
    return true;
  errors.flush();
  diagnostics.errors.push_back(report);
  return false;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    quor::errs() << "usage: acme-host PLUGIN [PIPELINE-TEXT...]\n";
    return 2;
  }
  vorn::gpu::registerLibraryPipelines();

  // Load the plugin: all of it or, with a one-line reason, none of it.
  std::string error;
  vorn::LoadedPlugin plugin;
  if (quor::failed(vorn::loadPlugin(argv[1], error, &plugin))) {
    quor::errs() << "error: " << error << '\n';
    return 2;
  }
  quor::outs() << "loaded: " << plugin.name << ' ' << plugin.version << '\n';
  for (const std::string &pipeline : plugin.pipelines)
    quor::outs() << "pipeline: " << pipeline << '\n';
  for (const std::string &pass : plugin.passes) {
    const vorn::RegistrationOrigin &origin = vorn::lookupPassInfo(pass)->getOrigin();
    quor::outs() << "pass: " << pass << " (plugin " << origin.plugin << ' ' << origin.version
                 << ")\n";
  }

  Diagnostics diagnostics;
  for (int index = 2; index < argc; ++index) {
    vorn::OpPassManager manager("builtin.module");
    if (readInto(manager, argv[index], diagnostics))
      quor::outs() << vgp::fingerprint(manager) << "  " << argv[index] << '\n';
  }
  quor::outs().flush();
  for (const std::string &report : diagnostics.errors)
    quor::errs() << "acme-host: " << report;
  return diagnostics.errors.empty() ? 0 : 1;
}

//===- main.cpp - A C++ program that loads a plugin -----------------------===//
//
//   acme-host PLUGIN [PIPELINE-TEXT...]
//
// Registers the package's pipelines, loads the plugin at PLUGIN through
// vorn::loadPlugin, says what it registered, and prints the fingerprint of
// each pipeline text given, the plugin's pipelines and passes among them:
// one line "FINGERPRINT  TEXT" each. Exits with 2 when the plugin is
// refused (the reason, one line, on standard error) and 1 when a text does
// not read.
//
//===----------------------------------------------------------------------===//
#include "inspection/Catalogue.h"
#include "inspection/Fingerprint.h"
#include "inspection/PipelineReading.h"
#include "quor/raw_ostream.h"
#include "vorn/PassRegistry.h"
#include "vorn/Plugin.h"

#include <string>

int main(int argc, char **argv) {
  if (argc < 2) {
    quor::errs() << "usage: acme-host PLUGIN [PIPELINE-TEXT...]\n";
    return 2;
  }
  vgp::registerGpuPipelines();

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
    const vorn::PassInfo *info = vorn::lookupPassInfo(pass);
    quor::outs() << "pass: " << pass << " (plugin " << info->getOrigin().plugin << ' '
                 << info->getOrigin().version << ")\n";
  }

  for (int index = 2; index < argc; ++index) {
    vgp::ReadPipeline pipeline;
    vgp::PipelineTextFailure failure;
    if (!vgp::readPipeline(argv[index], pipeline, failure)) {
      quor::errs() << failure.report();
      return 1;
    }
    quor::outs() << vgp::fingerprint(*pipeline.manager) << "  " << argv[index] << '\n';
  }
  quor::outs().flush();
  return 0;
}

//===- main.cpp - vorn-gpu-pipelines: list, build and compare GPU pipelines ===//
//
// The command line runs with the streams of an OutputDelivery; what they
// hold is written out at the end and standard output checked, so that lost
// output is never a success. An exception that escapes (memory running out)
// discards what they hold and ends the run with one line on standard error.
//
//===----------------------------------------------------------------------===//
#include "Colour.h"
#include "CommandLine.h"
#include "LastResort.h"
#include "OutputDelivery.h"
#include "PluginLoading.h"

#include "gpu_pipelines/PipelineList.h"

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

vgp::tool::Surroundings surroundings() {
  vgp::tool::Surroundings found;
  found.outputIsTerminal = isatty(STDOUT_FILENO) == 1;
  found.errorsAreTerminal = isatty(STDERR_FILENO) == 1;
  vgp::tool::readColourEnvironment(found, std::getenv("NO_COLOR"), std::getenv("FORCE_COLOR"),
                                   std::getenv("TERM"));
  found.standardInput = STDIN_FILENO;
  found.pluginsVariable = std::getenv(vgp::tool::kPluginsVariable);
  found.wordBreaks = std::getenv("COMP_WORDBREAKS");
  return found;
}

} // namespace

int main(int argc, char **argv) {
  vgp::tool::guardStandardOutput();
  return vgp::tool::runToTheEnd(
      [&] {
        vorn::gpu::registerLibraryPipelines();
        vgp::tool::OutputDelivery delivery;
        int status = vgp::tool::runCommandLine(std::vector<std::string>(argv + 1, argv + argc),
                                               delivery.out(), delivery.err(), surroundings());
        return delivery.finish(status);
      },
      stderr);
}

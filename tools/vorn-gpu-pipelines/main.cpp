//===- main.cpp - vorn-gpu-pipelines: list, build and compare GPU pipelines ===//
//
// The command line runs with string streams; what they hold is written out
// at the end and standard output checked, so that lost output is never a
// success.
//
//===----------------------------------------------------------------------===//
#include "CommandLine.h"
#include "OutputDelivery.h"

#include "inspection/Catalogue.h"

#include <sstream>
#include <string>
#include <vector>

int main(int argc, char **argv) {
  vgp::tool::guardStandardOutput();
  vgp::registerGpuPipelines();
  std::ostringstream out, err;
  int status = vgp::tool::runCommandLine(std::vector<std::string>(argv + 1, argv + argc), out, err);
  return vgp::tool::deliverOutput(out.str(), err.str(), status);
}

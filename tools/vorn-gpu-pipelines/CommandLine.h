//===- CommandLine.h - The command line of vorn-gpu-pipelines -------------===//
//
// Reads the arguments with CLI11 into the Request of one command of the
// table and runs it. --help and --version write to `out`. Every usage error
// is one report on `err`, "error: MESSAGE" and a line pointing to --help,
// with a "did you mean" for a mistyped name and every argument that could
// act on a terminal quoted. Writes only to the two streams.
//
//===----------------------------------------------------------------------===//
#ifndef VORN_GPU_PIPELINES_TOOL_COMMANDLINE_H
#define VORN_GPU_PIPELINES_TOOL_COMMANDLINE_H

#include "Surroundings.h"

#include <ostream>
#include <string>
#include <vector>

namespace vgp {
namespace tool {

/// Runs the command line `arguments` (without the program name); returns
/// the exit status. `surroundings` decides what --color=auto means and what
/// a PIPELINE argument `-` reads.
int runCommandLine(const std::vector<std::string> &arguments, std::ostream &out, std::ostream &err,
                   const Surroundings &surroundings = Surroundings());

} // namespace tool
} // namespace vgp

#endif

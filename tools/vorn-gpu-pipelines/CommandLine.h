//===- CommandLine.h - The command line of vorn-gpu-pipelines -------------===//
//
// Reads the arguments with CLI11 into the Request of one command of the
// table and runs it. --help and --version write to `out` as well; usage
// errors go to `err` with every argument that could act on a terminal
// quoted. Writes only to the two streams.
//
//===----------------------------------------------------------------------===//
#ifndef VORN_GPU_PIPELINES_TOOL_COMMANDLINE_H
#define VORN_GPU_PIPELINES_TOOL_COMMANDLINE_H

#include <ostream>
#include <string>
#include <vector>

namespace vgp {
namespace tool {

/// Runs the command line `arguments` (without the program name); returns
/// the exit status. A PIPELINE argument `-` reads the file descriptor
/// `standardInput`.
int runCommandLine(const std::vector<std::string> &arguments, std::ostream &out, std::ostream &err,
                   int standardInput = 0);

} // namespace tool
} // namespace vgp

#endif

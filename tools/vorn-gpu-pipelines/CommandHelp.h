//===- CommandHelp.h - The --help text of each command --------------------===//
//
// Each command's help is complete on its own: synopsis and arguments (from
// CLI11), then a footer with the pipeline-text syntax, the output formats,
// the notes, the exit statuses and an example per pipeline.
//
//===----------------------------------------------------------------------===//
#ifndef VORN_GPU_PIPELINES_TOOL_COMMANDHELP_H
#define VORN_GPU_PIPELINES_TOOL_COMMANDHELP_H

#include <string>

namespace vgp {
namespace tool {

// The help footers of the tool and of each command. Those that show the
// pipeline-text syntax list the registered pipelines, so register first.
std::string toolFooter();
std::string listFooter();
std::string optionsFooter();
std::string printFooter();
std::string buildFooter();
std::string explainFooter();
std::string diffFooter();
std::string fingerprintFooter();
std::string passesFooter();

} // namespace tool
} // namespace vgp

#endif

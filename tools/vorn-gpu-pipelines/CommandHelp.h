//===- CommandHelp.h - The short help of the tool and of each command -----===//
//
// Written from the command table: a synopsis, the arguments and flags, a few
// lines on the output, examples, and where the long forms are (the help
// topics, the man page, docs/tool.md). Each fits on one screen.
//
//===----------------------------------------------------------------------===//
#ifndef VORN_GPU_PIPELINES_TOOL_COMMANDHELP_H
#define VORN_GPU_PIPELINES_TOOL_COMMANDHELP_H

#include "CommandTable.h"

#include <string>

namespace vgp {
namespace tool {

/// What the tool does, in one line.
const char *toolDescription();

/// "vorn-gpu-pipelines 0.1.0".
const char *versionText();

/// "vorn-gpu-pipelines [FLAGS] COMMAND [ARGUMENTS]".
std::string toolSynopsis();

/// "PIPELINE_A PIPELINE_B", optional arguments in []: "[NAME]".
std::string argumentSynopsis(const CommandEntry &command);

/// "vorn-gpu-pipelines build [FLAGS] PIPELINE".
std::string commandSynopsis(const CommandEntry &command);

/// "text (default), json or dot".
std::string formatChoices(const CommandEntry &command);

/// The help of the tool: its commands, flags and topics.
std::string toolHelp();

/// The help of one command.
std::string commandHelp(const CommandEntry &command);

/// "Try 'vorn-gpu-pipelines build --help'.\n", which ends every usage error;
/// without a command, the tool's --help.
std::string tryHelpLine(const CommandEntry *command);

} // namespace tool
} // namespace vgp

#endif

//===- TerminalSafeText.h - Messages that echo command-line arguments -----===//
//
// The command-line parser words its own messages and echoes arguments in
// them raw. Before such a message reaches standard error, every argument
// (and each side of a --flag=value) that holds bytes a terminal could act
// on is replaced by its quoted form, the one quoting routine of the project
// (quor::cl::printQuoted).
//
//===----------------------------------------------------------------------===//
#ifndef VORN_GPU_PIPELINES_TOOL_TERMINALSAFETEXT_H
#define VORN_GPU_PIPELINES_TOOL_TERMINALSAFETEXT_H

#include <string>
#include <string_view>
#include <vector>

namespace vgp {
namespace tool {

/// True when `text` holds a C0 control other than newline, DEL, a C1
/// control, invalid UTF-8 or an invisible character (a zero-width space, a
/// bidirectional control): whatever quor::cl::printQuoted escapes.
bool holdsTerminalControls(std::string_view text);

/// `message` with every argument of `arguments` that holds terminal
/// controls quoted. When a message still holds controls after that, a plain
/// message takes its place, so nothing raw ever passes.
std::string quoteArgumentsIn(std::string message, const std::vector<std::string> &arguments);

} // namespace tool
} // namespace vgp

#endif

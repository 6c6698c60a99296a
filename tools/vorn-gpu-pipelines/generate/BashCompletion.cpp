//===- BashCompletion.cpp - The bash completion of vorn-gpu-pipelines -----===//
//
// The script asks the tool being completed (Completion.h): it hands over the
// line up to the cursor and COMP_WORDBREAKS, and takes the answer as it
// comes, so that what a plugin registers completes as the built-in names do.
//
//===----------------------------------------------------------------------===//
#include "ShellFiles.h"

#include "CommandTable.h"
#include "Completion.h"

namespace vgp {
namespace tool {

std::string bashCompletion() {
  return std::string("# bash completion for ") + kProgramName +
         "                        -*- shell-script -*-\n"
         "# The tool answers itself, so the pipelines and passes of plugins complete too.\n"
         "\n"
         "_vorn_gpu_pipelines()\n"
         "{\n"
         "    local answer\n"
         "    mapfile -t answer < <(COMP_WORDBREAKS=$COMP_WORDBREAKS \"$1\" " +
         kCompletionCommand +
         " --shell=bash -- \"${COMP_LINE:0:COMP_POINT}\" 2>/dev/null)\n"
         "    [[ ${answer[0]-} == nospace ]] && compopt -o nospace 2>/dev/null\n"
         "    COMPREPLY=(\"${answer[@]:1}\")\n"
         "} &&\n"
         "    complete -F _vorn_gpu_pipelines " +
         kProgramName + "\n";
}

} // namespace tool
} // namespace vgp

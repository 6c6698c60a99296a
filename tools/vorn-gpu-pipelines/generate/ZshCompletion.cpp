//===- ZshCompletion.cpp - The zsh completion of vorn-gpu-pipelines -------===//
//
// The function asks the tool being completed (Completion.h) with the words
// typed so far, unquoted, and adds its answer: the part of the word every
// candidate shares moves to IPREFIX, so that listings show what differs.
//
//===----------------------------------------------------------------------===//
#include "ShellFiles.h"

#include "CommandTable.h"
#include "Completion.h"

namespace vgp {
namespace tool {

std::string zshCompletion() {
  return std::string("#compdef ") + kProgramName +
         "\n"
         "# zsh completion for " +
         kProgramName +
         ": the tool answers itself, so the pipelines and passes\n"
         "# of plugins complete too.\n"
         "\n"
         "_vorn-gpu-pipelines() {\n"
         "    local -a answer suffix matches\n"
         "    answer=(\"${(@f)$(${(Q)words[1]} " +
         kCompletionCommand +
         " --shell=zsh -- \"${(@Q)words[2,CURRENT-1]}\" \"${(Q)PREFIX}\" 2>/dev/null)}\")\n"
         "    (( $#answer > 2 )) || return 1\n"
         "    [[ $answer[1] == nospace ]] && suffix=(-S '')\n"
         "    local lead=$answer[2]\n"
         "    matches=(\"${(@)answer[3,-1]#${(b)lead}}\")\n"
         "    [[ -n $lead ]] && compset -p ${#lead}\n"
         "    compadd \"${suffix[@]}\" -a matches\n"
         "}\n"
         "\n"
         "_vorn-gpu-pipelines \"$@\"\n";
}

} // namespace tool
} // namespace vgp

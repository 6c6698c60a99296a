//===- BashCompletion.cpp - The bash completion of vorn-gpu-pipelines -----===//
//
// The script leans on bash-completion (_init_completion). Words are
// reassembled across '=', ':' and '(' so that pipeline text reads as one
// argument; what is offered is then cut back to the part of the word that
// bash itself replaces.
//
//===----------------------------------------------------------------------===//
#include "ShellFiles.h"
#include "ShellWords.h"

#include "Colour.h"
#include "CommandTable.h"

namespace vgp {
namespace tool {

namespace {

// Builds a bash completion script as one string, splicing the command table, the flag lists and
// the registry names it is handed into fixed shell text. The helpers write the arms of case
// statements, and bashCompletion places each result in the script. When the script runs, its main
// function walks the words before the cursor to find the command and the argument's position, then
// tries flag values, flags and command names in that order. Only after that does it look up the
// argument's kind, which picks the list to offer.
const char *argumentKindName(PositionalArgument::Kind kind) {
  // The script's last case statement has these same words as its arms, so a word changed here must
  // change there too, or that kind of argument completes to nothing.
  switch (kind) {
  case PositionalArgument::Kind::PipelineName:
    return "pipeline-name";
  case PositionalArgument::Kind::PipelineText:
    return "pipeline-text";
  case PositionalArgument::Kind::OptionName:
    return "option-name";
  case PositionalArgument::Kind::PassName:
    return "pass-name";
  case PositionalArgument::Kind::Topic:
    return "topic";
  }
  return "";
}

// A command c with the formats a and b gives the arm c) echo 'a b' ;; and the echoed line is later
// split at its spaces.
std::string formatsCase() {
  std::string text;
  std::vector<std::string> all;
  for (OutputFormat format : allFormats())
    all.emplace_back(formatName(format));
  for (const CommandEntry &command : commandTable()) {
    std::vector<std::string> formats;
    for (OutputFormat format : command.formats)
      formats.emplace_back(formatName(format));
    text += std::string("        ") + command.name + ") echo " + shellQuoted(joinedWords(formats)) +
            " ;;\n";
  }
  // The catch-all goes last because the shell takes the first arm that matches. It serves the
  // empty command, which the script passes while no command has been typed.
  return text + "        *) echo " + shellQuoted(joinedWords(all)) + " ;;\n";
}

std::string flagsCase() {
  std::string text;
  for (const CommandEntry &command : commandTable()) {
    std::vector<std::string> flags;
    for (const CommandFlag &flag : command.flags)
      flags.emplace_back(flag.name);
    // A command without flags gets no arm; the shell function then prints nothing and only the
    // common flags are offered.
    if (!flags.empty())
      text += std::string("        ") + command.name + ") echo " + shellQuoted(joinedWords(flags)) +
              " ;;\n";
  }
  return text;
}

// The key is the command and a position counted from 1, as in c:2. The script asks with the number
// of arguments already passed plus one; a position past the last has no arm, so nothing is
// offered.
std::string argumentsCase() {
  std::string text;
  for (const CommandEntry &command : commandTable())
    for (size_t i = 0; i < command.arguments.size(); ++i)
      text += std::string("        ") + command.name + ":" + std::to_string(i + 1) + ") echo " +
              argumentKindName(command.arguments[i].kind) + " ;;\n";
  return text;
}

// Names are quoted so that the shell matches them literally, not as patterns. If a name occurs
// twice in optionsByName, its first entry wins.
std::string optionsCase(const CompletionNames &names) {
  std::string text;
  for (const auto &[name, options] : names.optionsByName)
    text +=
        "        " + shellQuoted(name) + ") echo " + shellQuoted(joinedWords(options)) + " ;;\n";
  return text;
}

std::string commonFlagWords() {
  std::vector<std::string> words;
  for (const CommonFlag &flag : commonFlags()) {
    if (flag.shortName)
      words.emplace_back(flag.shortName);
    // The trailing '=' marks a flag that takes a value. The script looks for it in the completed
    // word to hold back the space bash would add, so that the value can be typed straight on.
    words.push_back(std::string(flag.longName) + (flag.valueName ? "=" : ""));
  }
  return joinedWords(words);
}

/// The flags that take their value as the next word, as a case pattern.
std::string valueFlagPattern() {
  // Two such flags give a pattern like --format | --color. At least one flag must take a value,
  // since bash rejects an arm with an empty pattern.
  std::string pattern;
  for (const CommonFlag &flag : commonFlags())
    if (flag.valueName)
      pattern += (pattern.empty() ? "" : " | ") + std::string(flag.longName);
  return pattern;
}

// Each arm returns from the script's main function, or the flag's value would go on to be
// completed as an argument. Flags with neither id get no arm.
std::string flagValueCases() {
  std::vector<std::string> colours;
  for (ColourChoice choice : allColourChoices())
    colours.emplace_back(colourChoiceName(choice));
  std::string text;
  for (const CommonFlag &flag : commonFlags()) {
    // Formats depend on the command, so this arm calls the shell function when completion runs;
    // the colours are the same for every command and are written in as text.
    if (flag.id == CommonFlag::Id::Format)
      text += std::string("        ") + flag.longName +
              ")\n"
              "            COMPREPLY=($(compgen -W \"$(_vorn_gpu_pipelines_formats "
              "\"$command\")\" -- \"$cur\"))\n"
              "            return\n"
              "            ;;\n";
    else if (flag.id == CommonFlag::Id::Colour)
      text += std::string("        ") + flag.longName +
              ")\n"
              "            COMPREPLY=($(compgen -W " +
              shellQuoted(joinedWords(colours)) +
              " -- \"$cur\"))\n"
              "            return\n"
              "            ;;\n";
  }
  return text;
}

} // namespace

// The script's text function keeps what precedes the word being completed in head. For foo{a=1 b
// the last '{' is still open, so word is b, name is foo, and an option bar is offered as foo{a=1
// bar= in full. For foo{a=1},ba the brace is closed, so word is ba and pipeline and pass names are
// tried instead.
std::string bashCompletion(const CompletionNames &names) {
  // These lists become space-separated shell variables that are split again when used, so a name
  // with a space in it would be offered as two.
  std::vector<std::string> commands;
  for (const CommandEntry &command : commandTable())
    commands.emplace_back(command.name);
  // After --, only_arguments is 1 and is glued to the word, so -x is tested as 1-x and falls to
  // the last arm as an argument. The value-flag arm must precede -?*, which matches those flags
  // too. At the end the replies are cut to fit: for an unquoted a,b(ca bash replaces just ca, so
  // lead is a,b( and is removed from each reply. A lone '(' clears replaced, which makes the whole
  // text the lead.
  return std::string("# bash completion for ") + kProgramName +
         "                        -*- shell-script -*-\n"
         "# Generated from the tool's command table and registries when it was built.\n"
         "\n"
         "_vorn_gpu_pipelines_commands=" +
         shellQuoted(joinedWords(commands)) +
         "\n_vorn_gpu_pipelines_pipelines=" + shellQuoted(joinedWords(names.pipelines)) +
         "\n_vorn_gpu_pipelines_passes=" + shellQuoted(joinedWords(names.passes)) +
         "\n_vorn_gpu_pipelines_topics=" + shellQuoted(joinedWords(names.topics)) +
         "\n"
         "\n"
         "# The formats a command writes; every format before the command.\n"
         "_vorn_gpu_pipelines_formats()\n"
         "{\n"
         "    case $1 in\n" +
         formatsCase() +
         "    esac\n"
         "}\n"
         "\n"
         "# The flags of a command besides those every command takes.\n"
         "_vorn_gpu_pipelines_flags()\n"
         "{\n"
         "    case $1 in\n" +
         flagsCase() +
         "    esac\n"
         "}\n"
         "\n"
         "# What argument $2 (from 1) of command $1 is.\n"
         "_vorn_gpu_pipelines_argument()\n"
         "{\n"
         "    case $1:$2 in\n" +
         argumentsCase() +
         "    esac\n"
         "}\n"
         "\n"
         "# The options of a pipeline, the fields of a pass.\n"
         "_vorn_gpu_pipelines_options()\n"
         "{\n"
         "    case $1 in\n" +
         optionsCase(names) +
         "    esac\n"
         "}\n"
         "\n"
         "# Pipeline text: an option name inside NAME{...}, else a pipeline or pass\n"
         "# name after a comma or an opening parenthesis.\n"
         "_vorn_gpu_pipelines_text()\n"
         "{\n"
         "    local text=$1 word head name option\n"
         "    if [[ $text == *'{'* && ${text##*'{'} != *'}'* ]]; then\n"
         "        word=${text##*'{'}\n"
         "        word=${word##*[[:space:]]}\n"
         "        head=${text%\"$word\"}\n"
         "        name=${text%'{'*}\n"
         "        name=${name##*[,(]}\n"
         "        name=${name//[[:space:]]/}\n"
         "        for option in $(_vorn_gpu_pipelines_options \"$name\"); do\n"
         "            [[ $option == \"$word\"* ]] && COMPREPLY+=(\"$head$option=\")\n"
         "        done\n"
         "        compopt -o nospace 2>/dev/null\n"
         "        return\n"
         "    fi\n"
         "    word=${text##*[,(]}\n"
         "    word=${word##*[[:space:]]}\n"
         "    head=${text%\"$word\"}\n"
         "    for name in $_vorn_gpu_pipelines_pipelines $_vorn_gpu_pipelines_passes; do\n"
         "        [[ $name == \"$word\"* ]] && COMPREPLY+=(\"$head$name\")\n"
         "    done\n"
         "}\n"
         "\n"
         "_vorn_gpu_pipelines()\n"
         "{\n"
         "    local cur prev words cword split\n"
         "    _init_completion -s -n '=:(' || return\n"
         "\n"
         "    local i word command='' first='' positional=0 takes_value='' only_arguments=''\n"
         "    for ((i = 1; i < cword; i++)); do\n"
         "        word=${words[i]}\n"
         "        if [[ -n $takes_value ]]; then\n"
         "            takes_value=''\n"
         "            continue\n"
         "        fi\n"
         "        case $only_arguments$word in\n"
         "            --) only_arguments=1 ;;\n"
         "            " +
         valueFlagPattern() +
         ") takes_value=1 ;;\n"
         "            -?*) ;;\n"
         "            *)\n"
         "                if [[ -z $command ]]; then\n"
         "                    command=$word\n"
         "                else\n"
         "                    ((positional++))\n"
         "                    [[ -z $first ]] && first=$word\n"
         "                fi\n"
         "                ;;\n"
         "        esac\n"
         "    done\n"
         "\n"
         "    if [[ -z $only_arguments ]]; then\n"
         "    case $prev in\n" +
         flagValueCases() +
         "    esac\n"
         "    if [[ $cur == -* ]]; then\n"
         "        COMPREPLY=($(compgen -W \"" +
         commonFlagWords() +
         " $(_vorn_gpu_pipelines_flags \"$command\")\" -- \"$cur\"))\n"
         "        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace 2>/dev/null\n"
         "        return\n"
         "    fi\n"
         "    fi\n"
         "    if [[ -z $command ]]; then\n"
         "        COMPREPLY=($(compgen -W \"$_vorn_gpu_pipelines_commands\" -- \"$cur\"))\n"
         "        return\n"
         "    fi\n"
         "\n"
         "    # Pipeline text is often quoted; bash keeps the quote itself.\n"
         "    local text=${cur#[\\'\\\"]}\n"
         "    case $(_vorn_gpu_pipelines_argument \"$command\" $((positional + 1))) in\n"
         "        pipeline-name)\n"
         "            COMPREPLY=($(compgen -W \"$_vorn_gpu_pipelines_pipelines\" -- \"$text\"))\n"
         "            ;;\n"
         "        pipeline-text) _vorn_gpu_pipelines_text \"$text\" ;;\n"
         "        option-name)\n"
         "            first=${first#[\\'\\\"]}\n"
         "            COMPREPLY=($(compgen -W \"$(_vorn_gpu_pipelines_options "
         "\"${first%%'{'*}\")\" -- \"$text\"))\n"
         "            ;;\n"
         "        pass-name)\n"
         "            COMPREPLY=($(compgen -W \"$_vorn_gpu_pipelines_passes\" -- \"$text\"))\n"
         "            ;;\n"
         "        topic)\n"
         "            COMPREPLY=($(compgen -W \"$_vorn_gpu_pipelines_topics "
         "$_vorn_gpu_pipelines_commands\" -- \"$text\"))\n"
         "            ;;\n"
         "    esac\n"
         "\n"
         "    # Bash replaces only what follows the last '=', ':' or '(' of an\n"
         "    # unquoted word.\n"
         "    local replaced=${COMP_WORDS[COMP_CWORD]#[\\'\\\"]}\n"
         "    [[ -n $replaced && -z ${replaced//[=:\\(]/} ]] && replaced=''\n"
         "    if [[ $text != \"$replaced\" && $text == *\"$replaced\" ]]; then\n"
         "        local lead=${text%\"$replaced\"}\n"
         "        COMPREPLY=(\"${COMPREPLY[@]#\"$lead\"}\")\n"
         "    fi\n"
         "} &&\n"
         "    complete -F _vorn_gpu_pipelines " +
         kProgramName + "\n";
}

} // namespace tool
} // namespace vgp

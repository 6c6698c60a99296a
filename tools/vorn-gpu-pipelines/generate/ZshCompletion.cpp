//===- ZshCompletion.cpp - The zsh completion of vorn-gpu-pipelines -------===//
//
// One _arguments call per command, from the table; pipeline text completes
// pipeline and pass names after a comma or '(' and option names inside
// NAME{...}.
//
//===----------------------------------------------------------------------===//
#include "ShellFiles.h"
#include "ShellWords.h"

#include "Colour.h"
#include "CommandTable.h"

namespace vgp {
namespace tool {

namespace {

/// `text` as the description inside [...] of an _arguments word, or after
/// the colon of a _describe entry.
std::string described(const std::string &text) {
  // A backslash goes before '[', ']', ':' and the backslash itself, since zsh could read them as
  // the end of a description or field: a:b [c] becomes a\:b \[c\].
  std::string escaped;
  for (char c : text) {
    if (c == '[' || c == ']' || c == ':' || c == '\\')
      escaped += '\\';
    escaped += c;
  }
  return escaped;
}

const char *argumentAction(PositionalArgument::Kind kind) {
  // Each string names a shell function that zshCompletion defines and _arguments calls to complete
  // the argument, so both sides must be renamed together.
  switch (kind) {
  case PositionalArgument::Kind::PipelineName:
    return "_vorn-gpu-pipelines_pipeline_names";
  case PositionalArgument::Kind::PipelineText:
    return "_vorn-gpu-pipelines_text";
  case PositionalArgument::Kind::OptionName:
    return "_vorn-gpu-pipelines_option_of_first";
  case PositionalArgument::Kind::PassName:
    return "_vorn-gpu-pipelines_pass_names";
  case PositionalArgument::Kind::Topic:
    return "_vorn-gpu-pipelines_topics";
  }
  return "";
}

/// The _arguments words of the flags every command takes, --format offering
/// `formats`.
std::vector<std::string> commonArguments(quor::ArrayRef<OutputFormat> formats) {
  std::vector<std::string> formatNames, colours;
  for (OutputFormat format : formats)
    formatNames.emplace_back(formatName(format));
  for (ColourChoice choice : allColourChoices())
    colours.emplace_back(colourChoiceName(choice));
  // The specs are quoted so that their brackets, spaces and parentheses reach _arguments
  // unchanged.
  std::vector<std::string> words;
  for (const CommonFlag &flag : commonFlags()) {
    std::string help = "[" + described(flag.help) + "]";
    switch (flag.id) {
    // The '=' after the name lets the value follow in the same word or as the next one; the list
    // in parentheses holds the values offered.
    case CommonFlag::Id::Format:
      words.push_back(shellQuoted(std::string(flag.longName) + "=" + help + ":format:(" +
                                  joinedWords(formatNames) + ")"));
      break;
    case CommonFlag::Id::Colour:
      words.push_back(shellQuoted(std::string(flag.longName) + "=" + help + ":when:(" +
                                  joinedWords(colours) + ")"));
      break;
    // The braces stand outside the quotes so that zsh expands them: '(-s
    // --long)'{-s,--long}'[help]' becomes two words, and the list in front stops either spelling
    // from being offered once one is present. The short name must not be null here, nor for Help.
    case CommonFlag::Id::Quiet:
      words.push_back(shellQuoted(std::string("(") + flag.shortName + " " + flag.longName + ")") +
                      "{" + flag.shortName + "," + flag.longName + "}" + shellQuoted(help));
      break;
    // In the exclusion list, '-' stands for all options and '*' for the rest arguments, so neither
    // is offered after this flag.
    case CommonFlag::Id::Help:
      words.push_back(shellQuoted("(- *)") + "{" + flag.shortName + "," + flag.longName + "}" +
                      shellQuoted(help));
      break;
    case CommonFlag::Id::Version:
      words.push_back(shellQuoted(std::string("(- *)") + flag.longName + help));
      break;
    }
  }
  return words;
}

// The continuation goes before each word, not after it, so the last line ends without a backslash
// and the caller can append && ret=0 or further words.
std::string argumentLines(const std::vector<std::string> &words, const char *indent) {
  std::string lines;
  for (const std::string &word : words)
    lines += std::string(" \\\n") + indent + word;
  return lines;
}

std::string commandCases() {
  std::string text;
  for (const CommandEntry &command : commandTable()) {
    // The common flags are written again for each command because they may also follow its name,
    // and here --format offers just the formats of that command.
    std::vector<std::string> words = commonArguments(command.formats);
    for (const CommandFlag &flag : command.flags)
      words.push_back(shellQuoted(std::string(flag.name) + "[" + described(flag.help) + "]"));
    for (size_t i = 0; i < command.arguments.size(); ++i) {
      const PositionalArgument &argument = command.arguments[i];
      // A second colon marks an optional argument: 1:help:action is required, 2::help:action is
      // not. Positions count from 1 after the command's name.
      std::string optional =
          argument.need == PositionalArgument::Need::Optional ? std::string(":") : std::string();
      words.push_back(shellQuoted(std::to_string(i + 1) + ":" + optional +
                                  described(argument.help) + ":" + argumentAction(argument.kind)));
    }
    text += std::string("        (") + command.name + ")\n            _arguments" +
            argumentLines(words, "                ") + " && ret=0\n            ;;\n";
  }
  return text;
}

// Each arm sets the array reply, which the calling shell functions declare local. The options are
// written unquoted, so each must be a plain shell word.
std::string optionsCases(const CompletionNames &names) {
  std::string text;
  for (const auto &[name, options] : names.optionsByName)
    text += "        (" + shellQuoted(name) + ") reply=(" + joinedWords(options) + ") ;;\n";
  return text;
}

// _describe splits an entry at its first colon into the command and its summary, so a command name
// must hold no bare colon.
std::string describedCommands() {
  std::string text;
  for (const CommandEntry &command : commandTable())
    text += "        " + shellQuoted(std::string(command.name) + ":" + command.summary) + "\n";
  return text;
}

} // namespace

// In the script's text function, name must be taken from PREFIX before compset moves the matched
// part out of it. For foo{a=1 b, name is foo, then compset leaves b to be matched and compadd puts
// '=' after the chosen option. For a,b(ca the other compset leaves ca.
std::string zshCompletion(const CompletionNames &names) {
  // The #compdef tag must open the file, because compinit looks for it on the first line. The call
  // at the end serves the first use, when running the autoloaded file defines the functions and
  // must also complete. The '*::' spec narrows words to the command and what follows it, so
  // words[1] selects the command's arm and the option lookup reads its first argument from
  // words[2].
  return std::string("#compdef ") + kProgramName +
         "\n"
         "# zsh completion for " +
         kProgramName +
         ", generated from the tool's command table and\n"
         "# registries when it was built.\n"
         "\n"
         "_vorn-gpu-pipelines_pipeline_names() {\n"
         "    local -a names\n"
         "    names=(" +
         joinedWords(names.pipelines) +
         ")\n"
         "    compadd \"$@\" -a names\n"
         "}\n"
         "\n"
         "_vorn-gpu-pipelines_pass_names() {\n"
         "    local -a names\n"
         "    names=(" +
         joinedWords(names.passes) +
         ")\n"
         "    compadd \"$@\" -a names\n"
         "}\n"
         "\n"
         "_vorn-gpu-pipelines_topics() {\n"
         "    local -a names\n"
         "    names=(" +
         joinedWords(names.topics) +
         ")\n"
         "    compadd \"$@\" -a names\n"
         "}\n"
         "\n"
         "# Sets reply to the options of pipeline $1, or the fields of pass $1.\n"
         "_vorn-gpu-pipelines_options_of() {\n"
         "    case $1 in\n" +
         optionsCases(names) +
         "        (*) reply=() ;;\n"
         "    esac\n"
         "}\n"
         "\n"
         "# Pipeline text: an option name inside NAME{...}, else a pipeline or pass\n"
         "# name after a comma or an opening parenthesis.\n"
         "_vorn-gpu-pipelines_text() {\n"
         "    local -a reply\n"
         "    if [[ $PREFIX == *'{'* && ${PREFIX##*'{'} != *'}'* ]]; then\n"
         "        local name=${PREFIX%'{'*}\n"
         "        name=${name##*[,(]}\n"
         "        name=${name//[[:space:]]/}\n"
         "        compset -P '*[{[:space:]]'\n"
         "        _vorn-gpu-pipelines_options_of $name\n"
         "        compadd -S '=' -a reply\n"
         "        return\n"
         "    fi\n"
         "    compset -P '*[,(]'\n"
         "    _vorn-gpu-pipelines_pipeline_names \"$@\"\n"
         "    _vorn-gpu-pipelines_pass_names \"$@\"\n"
         "}\n"
         "\n"
         "# explain's OPTION: an option of the pipeline its first argument names.\n"
         "_vorn-gpu-pipelines_option_of_first() {\n"
         "    local -a reply\n"
         "    local name=${(Q)words[2]}\n"
         "    _vorn-gpu-pipelines_options_of ${name%%'{'*}\n"
         "    compadd \"$@\" -a reply\n"
         "}\n"
         "\n"
         "_vorn-gpu-pipelines() {\n"
         "    local curcontext=$curcontext state line ret=1\n"
         "    local -a commands\n"
         "    commands=(\n" +
         describedCommands() +
         "    )\n"
         "    # -A: after the command's name, its own words below take over.\n"
         "    _arguments -C -A '-*'" +
         argumentLines(commonArguments(allFormats()), "        ") +
         " \\\n"
         "        '1:command:->command' \\\n"
         "        '*::argument:->argument' && ret=0\n"
         "    case $state in\n"
         "    (command)\n"
         "        _describe -t commands command commands && ret=0\n"
         "        ;;\n"
         "    (argument)\n"
         "        curcontext=${curcontext%:*:*}:" +
         kProgramName +
         "-$words[1]:\n"
         "        case $words[1] in\n" +
         commandCases() +
         "        esac\n"
         "        ;;\n"
         "    esac\n"
         "    return ret\n"
         "}\n"
         "\n"
         "_vorn-gpu-pipelines \"$@\"\n";
}

} // namespace tool
} // namespace vgp

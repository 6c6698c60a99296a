//===- CommandHelp.cpp - The short help of the tool and of each command ---===//
#include "CommandHelp.h"

#include "HelpTopics.h"
#include "TextLayout.h"

namespace vgp {
namespace tool {

namespace {

// The flags, arguments and topics all pass this to columns(), so their help texts line up with
// each other; the command list in toolHelp passes its own 15.
constexpr size_t kNameColumn = 19;

std::string flagName(const CommonFlag &flag) {
  std::string name = flag.shortName ? std::string(flag.shortName) + ", " : std::string();
  name += flag.longName;
  // A null valueName marks a flag that takes no value, so nothing follows its name. With short
  // name -x, long name --xyz and value name V the result is "-x, --xyz=V".
  if (flag.valueName)
    name += std::string("=") + flag.valueName;
  return name;
}

std::string flagHelp(const CommonFlag &flag, const CommandEntry *command) {
  // With a command the choices come from its own formats. The tool's help passes null and keeps
  // the general text of the flag table.
  if (flag.id == CommonFlag::Id::Format && command)
    return "Output format: " + formatChoices(*command);
  return flag.help;
}

std::string flagLines(const CommandEntry *command) {
  std::string lines;
  for (const CommonFlag &flag : commonFlags())
    lines += columns("  " + flagName(flag), flagHelp(flag, command), kNameColumn);
  if (command)
    for (const CommandFlag &flag : command->flags)
      lines += columns(std::string("  ") + flag.name, flag.help, kNameColumn);
  return lines;
}

std::string topicNames() {
  std::string names;
  quor::ArrayRef<HelpTopic> topics = helpTopics();
  // Names a, b and c give "a, b or c", and two names give "a or b". The test for the first index
  // comes first, so a single topic gets no separator even though it is also the last.
  for (size_t i = 0; i < topics.size(); ++i)
    names += (i == 0 ? "" : i + 1 == topics.size() ? " or " : ", ") + std::string(topics[i].name);
  return names;
}

std::string topicLines() {
  std::string lines = "Topics:\n";
  for (const HelpTopic &topic : helpTopics())
    lines += columns(std::string("  ") + topic.name, topic.summary, kNameColumn);
  return lines;
}

std::string longFormsPointer() {
  return wrapped(std::string("The long forms: '") + kProgramName + " help TOPIC' for " +
                 topicNames() + "; man " + kProgramName + "; docs/tool.md.");
}

} // namespace

const char *toolDescription() {
  return "Lists, builds, explains, compares and fingerprints GPU lowering pipelines.";
}

// The version is joined by the preprocessor's literal concatenation, so VGP_VERSION has to expand
// to a string literal.
const char *versionText() { return "vorn-gpu-pipelines " VGP_VERSION; }

std::string toolSynopsis() { return std::string(kProgramName) + " [FLAGS] COMMAND [ARGUMENTS]"; }

std::string argumentSynopsis(const CommandEntry &command) {
  std::string synopsis;
  for (const PositionalArgument &argument : command.arguments) {
    synopsis += synopsis.empty() ? "" : " ";
    synopsis += argument.need == PositionalArgument::Need::Required
                    ? std::string(argument.name)
                    : std::string("[") + argument.name + "]";
  }
  return synopsis;
}

std::string commandSynopsis(const CommandEntry &command) {
  std::string synopsis = std::string(kProgramName) + " " + command.name + " [FLAGS]";
  return command.arguments.empty() ? synopsis : synopsis + " " + argumentSynopsis(command);
}

std::string formatChoices(const CommandEntry &command) {
  // A command with one format has no choice to list and no default to mark.
  if (command.formats.size() == 1)
    return std::string(formatName(command.formats[0])) + ", the only one";
  std::string choices;
  for (size_t i = 0; i < command.formats.size(); ++i) {
    choices += i == 0 ? "" : i + 1 == command.formats.size() ? " or " : ", ";
    choices += formatName(command.formats[i]);
    // The first format is marked because checkFormat falls back to formats[0] when no --format is
    // given; the order of the table's formats therefore decides both.
    if (i == 0)
      choices += " (default)";
  }
  return choices;
}

std::string toolHelp() {
  std::string help =
      "Usage: " + toolSynopsis() + "\n\n" + wrapped(toolDescription()) + "\nCommands:\n";
  for (const CommandEntry &command : commandTable())
    help += columns(std::string("  ") + command.name, command.summary, 15);
  // The null command leaves out flags that belong to a single command; those appear only in
  // commandHelp.
  help +=
      "\nFlags, before or after the command:\n" + flagLines(nullptr) + "\n" + longFormsPointer();
  return help;
}

std::string commandHelp(const CommandEntry &command) {
  std::string help = "Usage: " + commandSynopsis(command) + "\n" + command.summary + "\n\n";
  if (!command.arguments.empty()) {
    help += "Arguments:\n";
    for (const PositionalArgument &argument : command.arguments)
      help += columns(std::string("  ") + argument.name, argument.help, kNameColumn);
    // A second pass, so that the topic list follows the complete argument list instead of
    // splitting it.
    for (const PositionalArgument &argument : command.arguments)
      if (argument.kind == PositionalArgument::Kind::Topic)
        help += topicLines();
  }
  // The details go in as they stand, without wrapped(), so their line breaks are those of the
  // command table.
  help += "Flags, before or after the command name:\n" + flagLines(&command) + "\n" +
          command.details + "\nExamples:\n";
  for (const char *example : command.examples)
    help += std::string("  ") + kProgramName + " " + example + "\n";
  return help + "\n" + longFormsPointer();
}

std::string tryHelpLine(const CommandEntry *command) {
  std::string line = std::string("Try '") + kProgramName + " ";
  // The command name is needed to reach that command's own help; without it the line reads "Try
  // 'vorn-gpu-pipelines --help'."
  if (command)
    line += std::string(command->name) + " ";
  return line + "--help'.\n";
}

} // namespace tool
} // namespace vgp

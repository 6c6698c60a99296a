//===- ManPage.cpp - The man page of vorn-gpu-pipelines -------------------===//
//
// Written in roff with the man macros from the command table, the flags, the
// help topics and the exit statuses. Every text goes through `escaped`, so
// that no byte of it reads as a roff request or escape.
//
//===----------------------------------------------------------------------===//
#include "ShellFiles.h"

#include "CommandHelp.h"
#include "CommandTable.h"
#include "HelpTopics.h"
#include "PluginLoading.h"

#include <string_view>

namespace vgp {
namespace tool {

namespace {

/// `text` for a roff text line: backslashes as \e, hyphens as the \- that
/// can be typed, and a leading '.' or '\'' kept from starting a request.
std::string escaped(std::string_view text) {
  std::string roff;
  for (char c : text) {
    if (c == '\\')
      roff += "\\e";
    else if (c == '-')
      roff += "\\-";
    else
      roff += c;
  }
  if (!roff.empty() && (roff[0] == '.' || roff[0] == '\''))
    roff.insert(0, "\\&");
  return roff;
}

std::string bold(std::string_view text) { return "\\fB" + escaped(text) + "\\fR"; }
std::string italic(std::string_view text) { return "\\fI" + escaped(text) + "\\fR"; }

/// Help text in roff: indented lines stand as they are, in no-fill mode;
/// the other lines are prose, filled; an empty line starts a paragraph.
std::string helpTextRoff(std::string_view text) {
  std::string roff;
  bool literal = false;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos)
      end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    bool indented = !line.empty() && line[0] == ' ';
    if (indented != literal) {
      roff += indented ? ".RS 2\n.nf\n" : ".fi\n.RE\n";
      literal = indented;
    }
    roff += line.empty() ? std::string(".PP\n") : escaped(line) + "\n";
  }
  if (literal)
    roff += ".fi\n.RE\n";
  return roff;
}

std::string flagTerm(const CommonFlag &flag) {
  std::string term = flag.shortName ? bold(flag.shortName) + ", " : std::string();
  term += bold(flag.longName);
  if (flag.valueName)
    term += "=" + italic(flag.valueName);
  return term;
}

std::string commandsSection() {
  std::string roff = ".SH COMMANDS\n";
  for (const CommandEntry &command : commandTable()) {
    roff += ".TP\n" + bold(command.name);
    for (const PositionalArgument &argument : command.arguments)
      roff += " " + (argument.need == PositionalArgument::Need::Required
                         ? italic(argument.name)
                         : "[" + italic(argument.name) + "]");
    roff += "\n" + escaped(command.summary) + ".\n" + helpTextRoff(command.details);
    roff += "Formats: " + escaped(formatChoices(command)) + ".\n";
    for (const CommandFlag &flag : command.flags)
      roff += ".br\n" + bold(flag.name) + ": " + escaped(flag.help) + ".\n";
  }
  return roff;
}

std::string flagsSection() {
  std::string roff = ".SH FLAGS\nEvery command takes these, before or after its name.\n";
  for (const CommonFlag &flag : commonFlags())
    roff += ".TP\n" + flagTerm(flag) + "\n" + escaped(flag.help) + ".\n";
  return roff;
}

std::string topicSections() {
  std::string roff;
  for (const HelpTopic &topic : helpTopics()) {
    std::string title;
    for (char c : std::string_view(topic.name))
      title += c == '-' ? ' ' : static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    roff += ".SH \"" + title + "\"\n" + helpTextRoff(topic.text());
  }
  return roff;
}

std::string examplesSection() {
  std::string roff = ".SH EXAMPLES\n.RS 2\n.nf\n";
  for (const CommandEntry &command : commandTable())
    for (const char *example : command.examples)
      roff += escaped(std::string(kProgramName) + " " + example) + "\n";
  return roff + ".fi\n.RE\n";
}

} // namespace

std::string manPage() {
  return std::string(".TH VORN\\-GPU\\-PIPELINES 1 \"\" \"") + escaped(versionText()) +
         "\" \"User Commands\"\n"
         // Names and option text read best unbroken and unstretched.
         ".nh\n"
         ".ad l\n"
         ".SH NAME\n" +
         escaped(kProgramName) + " \\- " + escaped(toolDescription()) +
         "\n"
         ".SH SYNOPSIS\n" +
         bold(kProgramName) + " [" + italic("FLAGS") + "] " + italic("COMMAND") + " [" +
         italic("ARGUMENTS") +
         "]\n"
         ".SH DESCRIPTION\n" +
         escaped(toolDescription()) +
         "\nResults go to standard output, messages to standard error; a usage error ends\n"
         "with a pointer to the command's " +
         bold("--help") + ".\n" + commandsSection() + flagsSection() + topicSections() +
         ".SH ENVIRONMENT\n"
         ".TP\n" +
         bold("NO_COLOR") + "\nWhen set and not empty, " + bold("--color=auto") +
         " writes no colour.\n"
         ".TP\n" +
         bold("TERM") + "\nWhen " + bold("dumb") + ", " + bold("--color=auto") +
         " writes no colour.\n"
         ".TP\n" +
         bold(kPluginsVariable) +
         "\nA list of plugins, separated by colons, that every run loads before the ones\n"
         "that " +
         bold("--load") +
         " names; each an absolute path, empty entries skipped. A plugin that\n"
         "cannot be loaded is a usage error (status 2).\n" +
         examplesSection() +
         ".SH \"SEE ALSO\"\n"
         ".BR dot (1);\n"
         "docs/tool.md in the source distribution.\n";
}

} // namespace tool
} // namespace vgp

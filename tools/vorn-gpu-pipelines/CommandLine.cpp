//===- CommandLine.cpp - The command line of vorn-gpu-pipelines -----------===//
#include "CommandLine.h"

#include "CommandHelp.h"
#include "CommandTable.h"
#include "PipelineInput.h"
#include "TerminalSafeText.h"

#include "inspection/TextFormat.h"

#include <CLI/CLI.hpp>

#include <sstream>

namespace vgp {
namespace tool {

namespace {

constexpr const char *kVersion = "vorn-gpu-pipelines " VGP_VERSION;

/// What the command line of one command is read into.
struct ParsedCommand {
  const CommandEntry *entry = nullptr;
  CLI::App *app = nullptr;
  Request request;
  std::string format = "text";
};

void addCommand(CLI::App &app, const CommandEntry &entry, ParsedCommand &parsed) {
  parsed.entry = &entry;
  CLI::App *command = app.add_subcommand(entry.name, entry.summary);
  parsed.app = command;
  command->set_version_flag("--version", kVersion);
  command->footer(entry.footer());
  using Target = PositionalArgument::Target;
  size_t pipelines = 0;
  for (size_t i = 0; i < entry.argumentCount; ++i)
    pipelines += entry.arguments[i].target == Target::Pipeline ||
                 entry.arguments[i].target == Target::PipelineName;
  parsed.request.pipelines.resize(pipelines);
  size_t next = 0;
  for (size_t i = 0; i < entry.argumentCount; ++i) {
    const PositionalArgument &argument = entry.arguments[i];
    std::string &target = argument.target == Target::Option ? parsed.request.option
                          : argument.target == Target::Pass ? parsed.request.pass
                                                            : parsed.request.pipelines[next++];
    command->add_option(argument.name, target, argument.help)->required(argument.required);
  }
  CLI::Option *format = nullptr;
  if (entry.hasFormat)
    format = command->add_option("--format", parsed.format, "Output format: text (default) or json")
                 ->check(CLI::IsMember({"text", "json"}));
  if (entry.hasQuiet)
    command->add_flag("-q,--quiet", parsed.request.quiet,
                      "Write no notes on likely mistakes to standard error");
  if (entry.hasCanonical) {
    CLI::Option *canonical =
        command->add_flag("--canonical", parsed.request.canonical,
                          "Write the canonical form that is digested instead of the digest");
    if (format)
      canonical->excludes(format);
  }
}

} // namespace

int runCommandLine(const std::vector<std::string> &arguments, std::ostream &out, std::ostream &err,
                   int standardInput) {
  CLI::App app("Lists, builds, explains, compares and fingerprints the GPU lowering pipelines "
               "that 'list' shows.",
               "vorn-gpu-pipelines");
  app.set_version_flag("--version", kVersion);
  app.require_subcommand(1, 1);
  app.footer(toolFooter());

  std::vector<ParsedCommand> commands(commandTable().size());
  for (size_t i = 0; i < commands.size(); ++i)
    addCommand(app, commandTable()[i], commands[i]);

  // CLI11 reads an unknown command as a stray argument; name it plainly.
  if (!arguments.empty() && arguments[0].rfind('-', 0) != 0 && !findCommand(arguments[0])) {
    std::string names;
    for (const CommandEntry &command : commandTable())
      names += (names.empty() ? "" : ", ") + std::string(command.name);
    err << "error: unknown command " << vgp::quotedText(arguments[0]) << "; commands: " << names
        << " (see --help)\n";
    return kUsageError;
  }

  try {
    // CLI11 takes the arguments last first.
    app.parse(std::vector<std::string>(arguments.rbegin(), arguments.rend()));
  } catch (const CLI::ParseError &error) {
    std::ostringstream cliOut, cliErr;
    int status = app.exit(error, cliOut, cliErr);
    out << cliOut.str();
    err << quoteArgumentsIn(cliErr.str(), arguments);
    return status == 0 ? kSuccess : kUsageError;
  }

  for (ParsedCommand &command : commands) {
    if (!command.app->parsed())
      continue;
    command.request.format = command.format == "json" ? OutputFormat::Json : OutputFormat::Text;
    if (int status = readPipelineArguments(*command.entry, command.request, standardInput, err))
      return status;
    return command.entry->run(command.request, out, err);
  }
  return kUsageError;
}

} // namespace tool
} // namespace vgp

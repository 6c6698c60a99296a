//===- CommandLine.cpp - The command line of vorn-gpu-pipelines -----------===//
#include "CommandLine.h"

#include "Colour.h"
#include "CommandHelp.h"
#include "CommandSupport.h"
#include "CommandTable.h"
#include "Completion.h"
#include "FlagSpelling.h"
#include "PipelineInput.h"
#include "PluginLoading.h"
#include "TerminalSafeText.h"

#include "inspection/TextFormat.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string_view>

namespace vgp {
namespace tool {

namespace {

/// The flags every command shares, as given.
struct CommonSettings {
  // Empty means that no --format was given, which checkFormat turns into the command's first
  // format.
  std::string format;
  bool quiet = false;
  // Starts as a valid choice, so checkColour accepts it when --color is absent.
  std::string colour = colourChoiceName(ColourChoice::Auto);
  /// Each --load, in the order given.
  std::vector<std::string> plugins;
};

/// One command of the table, as the parser sees it.
struct CommandSlot {
  const CommandEntry *entry = nullptr;
  CLI::App *app = nullptr;
  // CLI11 writes the parsed values straight into this request through pointers and references to
  // its members, so the slot must not move or be copied once addCommand has run.
  Request request;
  /// The CLI11 option of each positional argument, in order.
  std::vector<CLI::Option *> arguments;
};

/// A usage error, before the "Try ..." line.
struct UsageError {
  std::string message;
};

// Binds the shared flags to `settings`, which must outlive the parse. Format and colour are stored
// as plain text and checked later by checkFormat and checkColour, so a bad value is refused in the
// tool's words and with its suggestions.
void addCommonFlags(CLI::App &app, CommonSettings &settings) {
  for (const CommonFlag &flag : commonFlags()) {
    std::string names = flag.shortName ? std::string(flag.shortName) + "," : std::string();
    names += flag.longName;
    switch (flag.id) {
    case CommonFlag::Id::Format:
      // A repeated --format is not an error: the last one given counts. The colour option follows
      // the same rule.
      app.add_option(names, settings.format, flag.help)
          ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
      break;
    case CommonFlag::Id::Quiet:
      app.add_flag(names, settings.quiet, flag.help);
      break;
    case CommonFlag::Id::Colour:
      app.add_option(names, settings.colour, flag.help)
          ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
      break;
    case CommonFlag::Id::Load:
      // An option bound to a vector would otherwise go on taking the words after its value. With
      // this, `--load X build` gives one plugin, X, and leaves `build` to be read as the command;
      // more plugins need a --load each.
      app.add_option(names, settings.plugins, flag.help)->allow_extra_args(false);
      break;
    case CommonFlag::Id::Help:
      app.set_help_flag(names, flag.help);
      break;
    case CommonFlag::Id::Version:
      app.set_version_flag(names, versionText(), flag.help);
      break;
    }
  }
}

void addCommand(CLI::App &app, const CommandEntry &entry, CommandSlot &slot) {
  slot.entry = &entry;
  slot.app = app.add_subcommand(entry.name, entry.summary);
  // Flags the command does not know are the tool's own (--format, -q,
  // --color), wherever they stand; the rest are kept for a usage error.
  slot.app->fallthrough();
  slot.app->allow_extras();
  // Help and version are set on the command as well, so that they are taken after its name too.
  // The other common flags are left to fall through to the tool, which keeps one set of values for
  // them.
  for (const CommonFlag &flag : commonFlags()) {
    std::string names = flag.shortName ? std::string(flag.shortName) + "," : std::string();
    names += flag.longName;
    if (flag.id == CommonFlag::Id::Help)
      slot.app->set_help_flag(names, flag.help);
    else if (flag.id == CommonFlag::Id::Version)
      slot.app->set_version_flag(names, versionText(), flag.help);
  }
  // The pipelines are counted and the vector sized before any element is bound, because CLI11
  // keeps a reference to each element and a later growth would leave it dangling. For a command
  // with two pipeline texts the count is 2 and `next` hands out elements 0 and 1. An optional
  // pipeline that is not given stays in the vector as an empty string.
  size_t pipelines = 0;
  for (const PositionalArgument &argument : entry.arguments)
    pipelines += argument.kind == PositionalArgument::Kind::PipelineName ||
                 argument.kind == PositionalArgument::Kind::PipelineText;
  slot.request.pipelines.resize(pipelines);
  size_t next = 0;
  for (const PositionalArgument &argument : entry.arguments) {
    std::string *target = nullptr;
    switch (argument.kind) {
    case PositionalArgument::Kind::PipelineName:
    case PositionalArgument::Kind::PipelineText:
      target = &slot.request.pipelines[next++];
      break;
    case PositionalArgument::Kind::OptionName:
      target = &slot.request.option;
      break;
    case PositionalArgument::Kind::PassName:
      target = &slot.request.pass;
      break;
    case PositionalArgument::Kind::Topic:
      target = &slot.request.topic;
      break;
    }
    CLI::Option *option = slot.app->add_option(argument.name, *target, argument.help);
    option->required(argument.need == PositionalArgument::Need::Required);
    // Kept in step with entry.arguments, since describeParseError uses one index for both.
    slot.arguments.push_back(option);
  }
  // Each table entry holds a pointer to a member of Request, so a flag writes into this command's
  // request without a switch here.
  for (const CommandFlag &flag : entry.flags)
    slot.app->add_flag(flag.name, slot.request.*flag.target, flag.help);
}

std::vector<std::string> commandNames() {
  std::vector<std::string> names;
  for (const CommandEntry &command : commandTable())
    names.emplace_back(command.name);
  return names;
}

/// Every spelling of a flag that `command` (or, without one, the tool)
/// takes.
std::vector<std::string> flagNames(const CommandEntry *command) {
  std::vector<std::string> names;
  for (const CommonFlag &flag : commonFlags()) {
    if (flag.shortName)
      names.emplace_back(flag.shortName);
    names.emplace_back(flag.longName);
  }
  if (command)
    for (const CommandFlag &flag : command->flags)
      names.emplace_back(flag.name);
  return names;
}

std::string joinedNames(const std::vector<std::string> &names) {
  std::string joined;
  for (const std::string &name : names)
    joined += (joined.empty() ? "" : ", ") + name;
  return joined;
}

/// The first argument that no command, flag or positional took.
std::optional<UsageError> strayArgument(const CLI::App &app, const CommandEntry *command) {
  // The argument true makes CLI11 include what the subcommands left over, not just the tool
  // itself.
  for (const std::string &stray : app.remaining(true)) {
    if (stray == "--")
      continue;
    // A lone `-` is too short to be a flag and is treated as an ordinary argument.
    if (stray.size() > 1 && stray[0] == '-') {
      // The value is cut off before the name is compared: `--fromat=json` is reported and looked
      // up as `--fromat`. Without a '=' find returns npos and the whole word is kept.
      std::string flag = stray.substr(0, stray.find('='));
      return UsageError{"unknown flag " + quotedText(flag) + didYouMean(flag, flagNames(command))};
    }
    // With no command selected, the first stray word stands where a command name was expected.
    if (!command)
      return UsageError{"unknown command " + quotedText(stray) + didYouMean(stray, commandNames())};
    return UsageError{"unexpected argument " + quotedText(stray) + "; " + command->name +
                      " takes " +
                      (command->arguments.empty() ? "no arguments" : argumentSynopsis(*command))};
  }
  return std::nullopt;
}

// Returns nothing on success, with `format` set. Otherwise it tells a format the tool knows but
// this command does not write from a name that is no format at all; only the second gets a
// suggestion.
std::optional<UsageError> checkFormat(const std::string &given, const CommandEntry &command,
                                      OutputFormat &format) {
  if (given.empty()) {
    format = command.formats[0];
    return std::nullopt;
  }
  std::vector<std::string> known;
  for (OutputFormat candidate : allFormats()) {
    known.emplace_back(formatName(candidate));
    if (given != formatName(candidate))
      continue;
    // If the command's formats are text and json, `dot` matches a known name but is not found
    // here, so the message says that the command writes no dot and lists what it does write.
    for (OutputFormat written : command.formats) {
      if (written == candidate) {
        format = candidate;
        return std::nullopt;
      }
    }
    return UsageError{std::string(command.name) + " writes no " + formatName(candidate) +
                      "; --format takes " + formatChoices(command)};
  }
  std::string suggestion = didYouMean(given, known);
  return UsageError{
      "unknown format " + quotedText(given) +
      (suggestion.empty() ? "; --format takes " + formatChoices(command) : suggestion)};
}

// Returns nothing when `given` is a choice, so an empty result means success. On a refusal
// `choice` keeps its old value. By then the loop has gone through every choice, so `known` is the
// complete list for the suggestion.
std::optional<UsageError> checkColour(const std::string &given, ColourChoice &choice) {
  std::vector<std::string> known;
  for (ColourChoice candidate : allColourChoices()) {
    known.emplace_back(colourChoiceName(candidate));
    if (given == colourChoiceName(candidate)) {
      choice = candidate;
      return std::nullopt;
    }
  }
  std::string suggestion = didYouMean(given, known);
  return UsageError{"unknown --color choice " + quotedText(given) +
                    (suggestion.empty() ? "; --color takes " + joinedNames(known) : suggestion)};
}

// Also used after a parse that threw, to find which command the help or the error concerns. The
// parser accepts at most one command, so the first match is the only one. Null means none was
// reached.
CommandSlot *selectedCommand(const std::vector<std::unique_ptr<CommandSlot>> &slots) {
  for (const auto &slot : slots)
    if (slot->app->parsed())
      return slot.get();
  return nullptr;
}

/// Hands each complete line of a report on to `err` as it is written,
/// painted when errors are coloured (paintReportPrefixes works a line at a
/// time).
class ReportLines final : public std::streambuf {
public:
  ReportLines(std::ostream &err, bool painted) : err(err), painted(painted) {}

  /// Hands on what is left, a last line without its newline included.
  void handOnAll() { handOn(pending.size()); }

protected:
  // No put area is ever set, so single characters arrive here and blocks in xsputn, and both end
  // up in `pending`. An end-of-file value carries no character; the answer to it only has to
  // differ from end-of-file, which would signal failure.
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof()))
      return traits_type::not_eof(c);
    pending.push_back(traits_type::to_char_type(c));
    handOnLines();
    return c;
  }
  // The full size is reported as taken even when part of it stays behind in `pending`.
  std::streamsize xsputn(const char *data, std::streamsize size) override {
    pending.append(data, static_cast<size_t>(size));
    handOnLines();
    return size;
  }

private:
  // Searches from the back, so all complete lines go in one step: "a\nb\nc" hands on "a\nb\n" and
  // keeps "c" until its newline or handOnAll comes.
  void handOnLines() {
    const size_t end = pending.rfind('\n');
    if (end != std::string::npos)
      handOn(end + 1);
  }
  void handOn(size_t size) {
    if (size == 0)
      return;
    // A view into `pending`, so the text may be erased only after it has been written.
    const std::string_view lines(pending.data(), size);
    if (painted)
      err << paintReportPrefixes(lines);
    else
      err << lines;
    pending.erase(0, size);
  }

  std::ostream &err;
  bool painted;
  // Holds the text after the last newline. The destructor does not write it, so handOnAll has to
  // be called once the command is done.
  std::string pending;
};

/// The report of a usage error: the message, then where help is.
std::string usageReport(const UsageError &error, const CommandEntry *command,
                        const std::vector<std::string> &arguments) {
  // Arguments are quoted in the message before the help line is added, so that line is never
  // altered.
  return quoteArgumentsIn("error: " + error.message + "\n", arguments) + tryHelpLine(command);
}

/// CLI11's own refusals, in the tool's words where it has better ones.
UsageError describeParseError(const CLI::ParseError &error, const CommandSlot *slot,
                              const std::vector<std::string> &arguments) {
  // Names the first required argument, in table order, that received no value. Optional arguments
  // are skipped even when they are absent too.
  if (slot && dynamic_cast<const CLI::RequiredError *>(&error)) {
    for (size_t i = 0; i < slot->arguments.size(); ++i)
      if (slot->arguments[i]->get_required() && slot->arguments[i]->count() == 0)
        return UsageError{std::string("missing argument ") + slot->entry->arguments[i].name};
  }
  // A flag that takes a value can only miss it at the end of the line.
  if (dynamic_cast<const CLI::ArgumentMismatch *>(&error) && !arguments.empty()) {
    for (const CommonFlag &flag : commonFlags())
      if (flag.valueName && arguments.back() == flag.longName)
        return UsageError{std::string(flag.longName) + " needs a value: " + flag.longName + "=" +
                          flag.valueName};
  }
  // Nothing else reaches here from the tool's own flags; CLI11's wording
  // is not the tool's, so it is not shown.
  return UsageError{"the command line cannot be read"};
}

} // namespace

int runCommandLine(const std::vector<std::string> &arguments, std::ostream &out, std::ostream &err,
                   const Surroundings &surroundings) {
  // Handled before the parser is set up, so the words to complete are passed on just as they were
  // given, without being checked as a command line.
  if (!arguments.empty() && arguments[0] == kCompletionCommand)
    return runCompletion(std::vector<std::string>(arguments.begin() + 1, arguments.end()), out,
                         surroundings);
  CLI::App app(toolDescription(), kProgramName);
  CommonSettings settings;
  addCommonFlags(app, settings);
  // Zero commands are allowed here so that a missing one reaches the tool's own message below,
  // which lists the names.
  app.require_subcommand(0, 1);
  // Unknown words are collected instead of refused, which lets strayArgument report them with a
  // suggestion.
  app.allow_extras();

  // Slots are pointed into by CLI11, so each stays where it was made.
  std::vector<std::unique_ptr<CommandSlot>> slots;
  for (const CommandEntry &entry : commandTable()) {
    slots.push_back(std::make_unique<CommandSlot>());
    addCommand(app, entry, *slots.back());
  }

  // Collects usage errors until finish() writes them. It stays empty when a command runs, whose
  // reports go through ReportLines instead.
  std::ostringstream report;
  // A function and not a value, because settings.colour is known only once the parse has run. An
  // invalid --color gives uncoloured errors, including the report about that very value.
  auto colourErrors = [&] {
    ColourChoice choice = ColourChoice::Auto;
    return !checkColour(settings.colour, choice) &&
           wantsColour(choice, surroundings.errorsAreTerminal, surroundings);
  };
  auto finish = [&](int status) {
    err << (colourErrors() ? paintReportPrefixes(report.str()) : report.str());
    return status;
  };
  auto usage = [&](const UsageError &error, const CommandSlot *slot) {
    report << usageReport(error, slot ? slot->entry : nullptr, arguments);
    return finish(exitStatus(Outcome::UsageError));
  };

  // A refused spelling is reported only after the parse: by then the command is known for the
  // "Try" line, and a request for help or the version that the parser met is answered first.
  const FlagSpelling spelling = readFlagSpelling(arguments);
  auto misspelt = [&](const CommandSlot *slot) {
    return usage(UsageError{flagSpellingRefusal(spelling, slot ? slot->entry : nullptr)}, slot);
  };
  // CLI11 also uses exceptions for --help and --version. Both derive from ParseError, so their
  // handlers must stand before the general one or they would be reported as usage errors.
  try {
    // CLI11 takes the arguments last first.
    app.parse(std::vector<std::string>(spelling.arguments.rbegin(), spelling.arguments.rend()));
  } catch (const CLI::CallForHelp &) {
    const CommandSlot *slot = selectedCommand(slots);
    out << (slot ? commandHelp(*slot->entry) : toolHelp());
    return finish(exitStatus(Outcome::Success));
  } catch (const CLI::CallForVersion &) {
    out << versionText() << '\n';
    return finish(exitStatus(Outcome::Success));
  } catch (const CLI::ParseError &error) {
    const CommandSlot *slot = selectedCommand(slots);
    // The most precise cause comes first: a refused spelling, then a word nothing took, and only
    // then the parser's own error, which may be no more than a consequence of the others.
    if (spelling.refused)
      return misspelt(slot);
    if (std::optional<UsageError> stray = strayArgument(app, slot ? slot->entry : nullptr))
      return usage(*stray, slot);
    return usage(describeParseError(error, slot, arguments), slot);
  }

  // A parse that succeeds can still have left extras behind, since they are allowed, so the same
  // two checks are repeated in the same order.
  CommandSlot *slot = selectedCommand(slots);
  if (spelling.refused)
    return misspelt(slot);
  if (std::optional<UsageError> stray = strayArgument(app, slot ? slot->entry : nullptr))
    return usage(*stray, slot);
  if (!slot)
    return usage(UsageError{"missing command; one of " + joinedNames(commandNames())}, nullptr);
  const CommandEntry &entry = *slot->entry;
  Request &request = slot->request;
  // The values are checked before plugins are loaded or input is read, so a bad flag costs no work
  // and has no effects.
  ColourChoice colour = ColourChoice::Auto;
  if (std::optional<UsageError> bad = checkColour(settings.colour, colour))
    return usage(*bad, slot);
  if (std::optional<UsageError> bad = checkFormat(settings.format, entry, request.format))
    return usage(*bad, slot);
  // Runs after checkFormat, which has put the final format into the request; an explicit
  // --format=text is therefore accepted.
  if (request.canonical && request.format != OutputFormat::Text)
    return usage(UsageError{"--canonical writes the canonical form, so it takes no --format=" +
                            std::string(formatName(request.format))},
                 slot);
  request.quiet = request.quiet || settings.quiet;
  // Decided for standard output alone. With `auto`, one stream can be coloured while the other,
  // sent to a file, is not.
  request.colour = wantsColour(colour, surroundings.outputIsTerminal, surroundings);

  // The command's reports go on line by line, so that they come before
  // output that is too large to hold and is written as it comes.
  ReportLines lines(err, colourErrors());
  // Declared after `lines`, which it writes through, so it is destroyed first.
  std::ostream commandReport(&lines);
  Outcome outcome =
      loadPluginsFor(request, surroundings.pluginsVariable, settings.plugins, out, commandReport);
  // The input is not read and the command not run. The status is formed without the command's own
  // convention, which applies only from the reading of its input onwards.
  if (outcome != Outcome::Success) {
    lines.handOnAll();
    return finish(exitStatus(outcome));
  }
  outcome = readPipelineArguments(entry, request, surroundings.standardInput, commandReport);
  if (outcome == Outcome::Success)
    outcome = entry.run(request, out, commandReport);
  // A usage error found while reading the input or by the command itself ends with the same help
  // line as one found by the parser. It goes through the same stream, so it follows the message.
  if (outcome == Outcome::UsageError)
    commandReport << tryHelpLine(&entry);
  // Must come after the last write to commandReport, or a final line without a newline would be
  // lost.
  lines.handOnAll();
  return finish(exitStatus(outcome, entry.statusConvention));
}

} // namespace tool
} // namespace vgp

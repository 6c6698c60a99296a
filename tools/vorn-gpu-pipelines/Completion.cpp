//===- Completion.cpp - What the shells complete, answered by the tool ----===//
#include "Completion.h"

#include "Colour.h"
#include "CommandTable.h"
#include "HelpTopics.h"
#include "PluginLoading.h"

#include "inspection/OptionValues.h"

#include "vorn/PassRegistry.h"
#include "vorn/PipelineRegistry.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>

namespace vgp {
namespace tool {

namespace {

/// What the words before the current one say.
struct LineState {
  const CommandEntry *command = nullptr;
  /// A word where the command should be that names none.
  bool unknownCommand = false;
  /// Positional arguments so far.
  size_t positional = 0;
  /// The first positional argument.
  std::string first;
  /// After `--`: only arguments.
  bool onlyArguments = false;
  /// The flag whose value is the next word, or null.
  const CommonFlag *awaitingValue = nullptr;
  /// Each --load, in order.
  std::vector<std::string> loads;
};

const CommonFlag *findCommonFlag(std::string_view name) {
  for (const CommonFlag &flag : commonFlags())
    if (name == flag.longName || (flag.shortName && name == flag.shortName))
      return &flag;
  return nullptr;
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

LineState readLine(const std::vector<std::string> &before) {
  LineState state;
  for (const std::string &word : before) {
    if (state.awaitingValue) {
      if (state.awaitingValue->id == CommonFlag::Id::Load)
        state.loads.push_back(word);
      state.awaitingValue = nullptr;
      continue;
    }
    if (!state.onlyArguments && word == "--") {
      state.onlyArguments = true;
      continue;
    }
    if (!state.onlyArguments && word.size() > 1 && word[0] == '-') {
      const size_t equals = word.find('=');
      const CommonFlag *flag = findCommonFlag(std::string_view(word).substr(0, equals));
      if (flag && flag->valueName) {
        if (equals == std::string::npos)
          state.awaitingValue = flag;
        else if (flag->id == CommonFlag::Id::Load)
          state.loads.push_back(word.substr(equals + 1));
      }
      continue;
    }
    if (!state.command && !state.unknownCommand) {
      state.command = findCommand(word);
      state.unknownCommand = !state.command;
      continue;
    }
    if (state.positional++ == 0)
      state.first = word;
  }
  return state;
}

/// The answer of `names` that start with `typed`, each after `lead`.
CompletionAnswer offered(const std::string &lead, const std::vector<std::string> &names,
                         const std::string &typed, bool noSpace) {
  CompletionAnswer answer;
  answer.lead = lead;
  answer.noSpace = noSpace;
  for (const std::string &name : names)
    if (startsWith(name, typed))
      answer.candidates.push_back(lead + name);
  std::sort(answer.candidates.begin(), answer.candidates.end());
  answer.candidates.erase(std::unique(answer.candidates.begin(), answer.candidates.end()),
                          answer.candidates.end());
  return answer;
}

/// The files and directories that `typed` (a path typed so far) may become,
/// each after `lead`: a directory ends in `/`, and the word goes on.
CompletionAnswer fileNames(const std::string &lead, const std::string &typed) {
  const size_t slash = typed.rfind('/');
  const std::string directoryPart = slash == std::string::npos ? "" : typed.substr(0, slash + 1);
  const std::string base = typed.substr(directoryPart.size());
  CompletionAnswer answer;
  answer.lead = lead + directoryPart;
  std::error_code error;
  std::filesystem::directory_iterator entries(directoryPart.empty() ? "." : directoryPart, error);
  for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    const std::string name = entries->path().filename().string();
    if (!startsWith(name, base) || (name[0] == '.' && !startsWith(base, ".")) ||
        name.find('\n') != std::string::npos)
      continue;
    std::error_code kindError;
    const bool directory = entries->is_directory(kindError);
    answer.candidates.push_back(answer.lead + name + (directory ? "/" : ""));
    answer.noSpace = answer.noSpace || directory;
  }
  std::sort(answer.candidates.begin(), answer.candidates.end());
  return answer;
}

std::vector<std::string> pipelineNames() {
  std::vector<std::string> names;
  for (const auto &info : vorn::PassPipelineInfo::getAll())
    names.push_back(info->getPassArgument().str());
  return names;
}

std::vector<std::string> passNames() {
  std::vector<std::string> names;
  for (const vorn::PassInfo &pass : vorn::passInfos())
    names.push_back(pass.getName().str());
  return names;
}

std::vector<std::string> commandNames() {
  std::vector<std::string> names;
  for (const CommandEntry &command : commandTable())
    names.emplace_back(command.name);
  return names;
}

std::vector<std::string> boolValues() { return {"true", "false"}; }

/// The values an option is known to take: true and false for a bool; the
/// listed ones; for a family of values (`sm_NN`) its letters up to the first
/// digit, and the default where it belongs to one.
std::vector<std::string> valuesOf(const OptionInfo &option) {
  std::vector<std::string> values =
      option.kind == OptionKind::Bool ? boolValues() : std::vector<std::string>();
  values.insert(values.end(), option.known.values.begin(), option.known.values.end());
  for (const std::string &pattern : option.known.patterns)
    values.push_back(pattern.substr(0, pattern.find('N')));
  if (!option.known.patterns.empty() && option.defaultValue)
    if (const std::string *initial = std::get_if<std::string>(&*option.defaultValue))
      if (!initial->empty() && option.known.contains(*initial))
        values.push_back(*initial);
  return values;
}

/// The options of the pipeline `name`, or the fields of the pass `name`:
/// each its name and the values it is known to take.
std::vector<std::pair<std::string, std::vector<std::string>>> optionsOf(const std::string &name) {
  std::vector<std::pair<std::string, std::vector<std::string>>> options;
  if (std::shared_ptr<const vorn::PassPipelineInfo> info = vorn::PassPipelineInfo::lookup(name)) {
    if (vorn::OwnedPassOptions record = info->createDefaultOptions())
      for (const OptionInfo &option : describeOptions(*record, info->getOptionHints()))
        options.emplace_back(option.name, valuesOf(option));
    return options;
  }
  if (const vorn::PassInfo *pass = vorn::lookupPassInfo(name))
    for (const vorn::PassFieldInfo &field : pass->getFields())
      options.emplace_back(field.name, field.type == vorn::PassFieldType::Bool
                                           ? boolValues()
                                           : std::vector<std::string>());
  return options;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

/// Pipeline text: inside NAME{...} an option's name or, after `option=`, its
/// known values; else a pipeline or pass name after a comma, an opening
/// parenthesis or white space; `@PATH` a file.
CompletionAnswer completeText(const std::string &text) {
  if (startsWith(text, "@"))
    return fileNames("@", text.substr(1));
  // Where the innermost element starts, and the brace that opens its option
  // text when the cursor is inside one.
  size_t elementStart = 0;
  std::optional<size_t> openBrace;
  size_t depth = 0;
  char quote = 0;
  size_t itemStart = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      quote = c == quote ? 0 : quote;
      continue;
    }
    if (depth > 0) {
      if (c == '\'' || c == '"')
        quote = c;
      else if (c == '{')
        ++depth;
      else if (c == '}' && --depth == 0)
        openBrace.reset();
      else if (depth == 1 && isSpace(c))
        itemStart = i + 1;
      continue;
    }
    if (c == '{') {
      depth = 1;
      openBrace = i;
      itemStart = i + 1;
    } else if (c == ',' || c == '(' || isSpace(c)) {
      elementStart = i + 1;
    }
  }
  if (!openBrace) {
    std::vector<std::string> names = pipelineNames();
    std::vector<std::string> passes = passNames();
    names.insert(names.end(), passes.begin(), passes.end());
    return offered(text.substr(0, elementStart), names, text.substr(elementStart), false);
  }
  const std::string element = text.substr(elementStart, *openBrace - elementStart);
  const std::string item = text.substr(itemStart);
  const auto options = optionsOf(element);
  const size_t equals = item.find('=');
  if (equals == std::string::npos) {
    std::vector<std::string> names;
    names.reserve(options.size());
    for (const auto &option : options)
      names.push_back(option.first + "=");
    return offered(text.substr(0, itemStart), names, item, true);
  }
  const std::string option = item.substr(0, equals);
  for (const auto &known : options)
    if (known.first == option)
      return offered(text.substr(0, itemStart + equals + 1), known.second, item.substr(equals + 1),
                     true);
  return CompletionAnswer();
}

/// The value of a flag that takes one: `lead` is what stands before it in
/// the word.
CompletionAnswer flagValue(const CommonFlag &flag, const CommandEntry *command,
                           const std::string &lead, const std::string &typed) {
  std::vector<std::string> values;
  switch (flag.id) {
  case CommonFlag::Id::Format:
    if (command)
      for (OutputFormat format : command->formats)
        values.emplace_back(formatName(format));
    else
      for (OutputFormat format : allFormats())
        values.emplace_back(formatName(format));
    break;
  case CommonFlag::Id::Colour:
    for (ColourChoice choice : allColourChoices())
      values.emplace_back(colourChoiceName(choice));
    break;
  case CommonFlag::Id::Load:
    return fileNames(lead, typed);
  default:
    break;
  }
  return offered(lead, values, typed, false);
}

CompletionAnswer flags(const CommandEntry *command, const std::string &typed) {
  CompletionAnswer answer;
  for (const CommonFlag &flag : commonFlags()) {
    if (flag.shortName)
      answer.candidates.emplace_back(flag.shortName);
    answer.candidates.push_back(std::string(flag.longName) + (flag.valueName ? "=" : ""));
  }
  if (command)
    for (const CommandFlag &flag : command->flags)
      answer.candidates.emplace_back(flag.name);
  answer = offered("", answer.candidates, typed, false);
  answer.noSpace = answer.candidates.size() == 1 && answer.candidates[0].back() == '=';
  return answer;
}

} // namespace

CompletionAnswer completeWord(const std::vector<std::string> &before, const std::string &current) {
  const LineState state = readLine(before);
  if (state.awaitingValue)
    return flagValue(*state.awaitingValue, state.command, "", current);
  if (!state.onlyArguments && startsWith(current, "-") && current != "-") {
    const size_t equals = current.find('=');
    if (equals == std::string::npos)
      return flags(state.command, current);
    const CommonFlag *flag = findCommonFlag(std::string_view(current).substr(0, equals));
    if (!flag || !flag->valueName)
      return CompletionAnswer();
    return flagValue(*flag, state.command, current.substr(0, equals + 1),
                     current.substr(equals + 1));
  }
  if (state.unknownCommand)
    return CompletionAnswer();
  if (!state.command)
    return offered("", commandNames(), current, false);
  if (state.positional >= state.command->arguments.size())
    return CompletionAnswer();
  switch (state.command->arguments[state.positional].kind) {
  case PositionalArgument::Kind::PipelineName:
    return offered("", pipelineNames(), current, false);
  case PositionalArgument::Kind::PipelineText:
    return completeText(current);
  case PositionalArgument::Kind::OptionName: {
    std::vector<std::string> names;
    for (const auto &option : optionsOf(state.first.substr(0, state.first.find('{'))))
      names.push_back(option.first);
    return offered("", names, current, false);
  }
  case PositionalArgument::Kind::PassName:
    return offered("", passNames(), current, false);
  case PositionalArgument::Kind::Topic: {
    std::vector<std::string> names = commandNames();
    for (const HelpTopic &topic : helpTopics())
      names.emplace_back(topic.name);
    return offered("", names, current, false);
  }
  }
  return CompletionAnswer();
}

BashLine splitBashLine(const std::string &line) {
  BashLine split;
  std::string word;
  bool inWord = false;
  char quote = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quote == '\'') {
      if (c == '\'')
        quote = 0;
      else
        word += c;
      continue;
    }
    if (quote == '"') {
      if (c == '"')
        quote = 0;
      else if (c == '\\' && i + 1 < line.size() &&
               std::string_view("$`\"\\").find(line[i + 1]) != std::string_view::npos)
        word += line[++i];
      else
        word += c;
      continue;
    }
    if (c == '\\') {
      if (i + 1 < line.size())
        word += line[++i];
      inWord = true;
      continue;
    }
    if (isSpace(c)) {
      if (inWord)
        split.words.push_back(word);
      word.clear();
      inWord = false;
      continue;
    }
    inWord = true;
    if (c == '\'' || c == '"') {
      quote = c;
      continue;
    }
    word += c;
  }
  split.current = word;
  split.openQuote = quote;
  return split;
}

namespace {

/// `text` as it can stand unquoted (or inside the quote `quote`) in a bash
/// word; nullopt when it cannot (a single quote inside single quotes).
std::optional<std::string> bashInsertable(const std::string &text, char quote) {
  std::string written;
  for (char c : text) {
    if (quote == '\'') {
      if (c == '\'')
        return std::nullopt;
    } else if (quote == '"') {
      if (c == '"' || c == '\\' || c == '$' || c == '`')
        written += '\\';
    } else if (isSpace(c) ||
               std::string_view("'\"\\$`;&|<>()*?[]!#").find(c) != std::string_view::npos) {
      written += '\\';
    }
    written += c;
  }
  return written;
}

/// The raw text of `line` that readline's word at the cursor spans.
std::string replacedRawText(const std::string &line, const std::string &wordBreaks) {
  size_t start = 0, quotedStart = 0;
  char quote = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quote) {
      if (c == quote)
        quote = 0;
      else if (quote == '"' && c == '\\')
        ++i;
      continue;
    }
    if (c == '\\') {
      ++i;
    } else if (c == '\'' || c == '"') {
      quote = c;
      quotedStart = i + 1;
    } else if (isSpace(c) || wordBreaks.find(c) != std::string::npos) {
      start = i + 1;
    }
  }
  return line.substr(std::min(quote ? quotedStart : start, line.size()));
}

void writeAnswerHead(std::ostream &out, const CompletionAnswer &answer) {
  out << (answer.noSpace ? "nospace" : "space") << '\n';
}

} // namespace

int runCompletion(const std::vector<std::string> &arguments, std::ostream &out,
                  const Surroundings &surroundings) {
  std::string shell;
  size_t next = 0;
  for (; next < arguments.size() && arguments[next] != "--"; ++next) {
    if (startsWith(arguments[next], "--shell="))
      shell = arguments[next].substr(8);
    else
      return 2;
  }
  if (next == arguments.size() || (shell != "bash" && shell != "zsh"))
    return 2;
  std::vector<std::string> words(arguments.begin() + next + 1, arguments.end());

  std::vector<std::string> before;
  std::string current;
  std::string line, wordBreaks;
  BashLine split;
  if (shell == "bash") {
    if (words.size() != 1)
      return 2;
    line = words[0];
    wordBreaks = surroundings.wordBreaks ? surroundings.wordBreaks : "\"'><=;|&(:";
    split = splitBashLine(line);
    if (split.words.empty())
      return 0;
    before.assign(split.words.begin() + 1, split.words.end());
    current = split.current;
  } else {
    if (words.empty())
      return 2;
    before.assign(words.begin(), words.end() - 1);
    current = words.back();
  }

  // Plugins that do not load complete nothing of theirs; completion says
  // nothing of why (the command itself will).
  (void)loadRunPlugins(surroundings.pluginsVariable, readLine(before).loads);
  CompletionAnswer answer = completeWord(before, current);
  writeAnswerHead(out, answer);
  if (shell == "zsh") {
    out << answer.lead << '\n';
    for (const std::string &candidate : answer.candidates)
      if (candidate.find('\n') == std::string::npos)
        out << candidate << '\n';
    return 0;
  }
  // readline replaces its own word, which may start inside the argument;
  // what it holds stays as typed, and only what completion adds is written
  // for the shell.
  const std::string replaced = replacedRawText(line, wordBreaks);
  std::vector<std::string> written;
  for (const std::string &candidate : answer.candidates) {
    if (!startsWith(candidate, current))
      continue;
    if (std::optional<std::string> added =
            bashInsertable(candidate.substr(current.size()), split.openQuote))
      written.push_back(replaced + *added);
  }
  // readline closes an open quote after a single answer; one that goes on
  // (`NAME{option=`) closes and opens it again, so that the quote is still
  // open for what is typed next.
  if (written.size() == 1 && answer.noSpace && split.openQuote)
    written[0] += std::string(2, split.openQuote);
  for (const std::string &candidate : written)
    if (candidate.find('\n') == std::string::npos)
      out << candidate << '\n';
  return 0;
}

} // namespace tool
} // namespace vgp

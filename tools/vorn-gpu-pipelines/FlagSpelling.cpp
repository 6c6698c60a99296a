//===- FlagSpelling.cpp - How the tool's flags are spelt ------------------===//
#include "FlagSpelling.h"

#include "Colour.h"
#include "CommandHelp.h"
#include "CommandTable.h"

namespace vgp {
namespace tool {

namespace {

/// The spellings of every flag that takes no value: the common ones and
/// each command's own.
bool takesNoValue(const std::string &name) {
  // A common flag may lack a short name, so the pointer is tested before the comparison.
  for (const CommonFlag &flag : commonFlags())
    if (!flag.valueName && (name == flag.longName || (flag.shortName && name == flag.shortName)))
      return true;
  // Every command's own flags are searched, whichever command runs, and all of them count as
  // taking no value.
  for (const CommandEntry &command : commandTable())
    for (const CommandFlag &flag : command.flags)
      if (name == flag.name)
        return true;
  return false;
}

// Compares long names only; null means that no common flag with a value has this name.
const CommonFlag *flagWithValue(const std::string &name) {
  for (const CommonFlag &flag : commonFlags())
    if (flag.valueName && name == flag.longName)
      return &flag;
  return nullptr;
}

// The last return only satisfies the reference type, and needs a table that is not empty.
const CommonFlag &colourFlag() {
  for (const CommonFlag &flag : commonFlags())
    if (flag.id == CommonFlag::Id::Colour)
      return flag;
  return commonFlags()[0];
}

bool isColourChoice(const std::string &word) {
  for (ColourChoice choice : allColourChoices())
    if (word == colourChoiceName(choice))
      return true;
  return false;
}

std::string colourChoices() {
  std::string choices;
  for (ColourChoice choice : allColourChoices())
    choices += (choices.empty() ? "" : ", ") + std::string(colourChoiceName(choice));
  return choices;
}

} // namespace

// Makes one pass over the words. Each is kept, rewritten or, if refused, left out of the result.
FlagSpelling readFlagSpelling(const std::vector<std::string> &arguments) {
  FlagSpelling spelling;
  bool flagsEnded = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string &argument = arguments[i];
    // A lone - is shorter than two characters and so stays an argument, as pipeline text read from
    // standard input needs.
    if (flagsEnded || argument.size() < 2 || argument[0] != '-') {
      spelling.arguments.push_back(argument);
      continue;
    }
    // The -- itself is passed on too, so that the later parser also stops reading flags there.
    if (argument == "--") {
      flagsEnded = true;
      spelling.arguments.push_back(argument);
      continue;
    }
    if (argument == colourFlag().longName) {
      // `--color never`, as scripts have written it, still reads so: no
      // command or argument is named like a choice.
      std::string choice = colourChoiceName(ColourChoice::Always);
      // The next word is taken only if it is a choice: `--color never` becomes --color=never and
      // skips a word, while `--color build` becomes --color=always and build is read next.
      if (i + 1 < arguments.size() && isColourChoice(arguments[i + 1]))
        choice = arguments[++i];
      spelling.arguments.push_back(argument);
      spelling.arguments.back() += "=" + choice;
      continue;
    }
    const size_t equals = argument.find('=');
    if (equals == std::string::npos) {
      spelling.arguments.push_back(argument);
      continue;
    }
    const std::string name = argument.substr(0, equals);
    const CommonFlag *valued = flagWithValue(name);
    // For --format= the sign is at 8 and the size is 9, so the value is empty; --format=json has
    // size 13.
    const bool empty = valued && equals + 1 == argument.size();
    // A flag with a real value passes, and so does an unknown flag, which is left to the later
    // parser.
    if (!empty && !takesNoValue(name)) {
      spelling.arguments.push_back(argument);
      continue;
    }
    // Later misspelt flags are dropped as well, but only the first is recorded.
    if (!spelling.refused) {
      spelling.refused = true;
      spelling.flag = name;
      spelling.given = argument;
      spelling.emptyValue = empty;
    }
  }
  return spelling;
}

std::string flagSpellingRefusal(const FlagSpelling &spelling, const CommandEntry *command) {
  if (!spelling.emptyValue)
    return spelling.flag + " takes no value; write " + spelling.flag + " alone";
  const CommonFlag *flag = flagWithValue(spelling.flag);
  std::string message = "empty value for " + spelling.flag + "; ";
  // Which formats are allowed depends on the command; without one the message falls through to the
  // general form at the end.
  if (flag && flag->id == CommonFlag::Id::Format && command)
    return message + spelling.flag + " takes " + formatChoices(*command);
  if (flag && flag->id == CommonFlag::Id::Colour)
    return message + spelling.flag + " takes " + colourChoices();
  return message + "write " + spelling.flag + "=" + (flag ? flag->valueName : "VALUE");
}

} // namespace tool
} // namespace vgp

//===- HelpCommand.cpp - help: a command's help, or a long topic ----------===//
#include "Command.h"
#include "CommandHelp.h"
#include "CommandSupport.h"
#include "HelpTopics.h"

#include "inspection/TextFormat.h"

namespace vgp {
namespace tool {

// Answers a help request with the tool's general help, a long topic or a command's help, in that
// order of lookup. A topic would therefore hide a command of the same name.
Outcome runHelp(const Request &request, std::ostream &out, std::ostream &err) {
  if (request.topic.empty()) {
    out << toolHelp();
    return Outcome::Success;
  }
  if (const HelpTopic *topic = findHelpTopic(request.topic)) {
    out << topic->text();
    return Outcome::Success;
  }
  if (const CommandEntry *command = findCommand(request.topic)) {
    out << commandHelp(*command);
    return Outcome::Success;
  }
  // Suggestions draw on both tables, since the mistyped word may have meant a topic or a command.
  std::vector<std::string> names;
  for (const HelpTopic &topic : helpTopics())
    names.emplace_back(topic.name);
  for (const CommandEntry &command : commandTable())
    names.emplace_back(command.name);
  err << "error: no help topic " << quotedText(request.topic) << didYouMean(request.topic, names)
      << '\n';
  return Outcome::UsageError;
}

} // namespace tool
} // namespace vgp

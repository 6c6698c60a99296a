//===- PassesCommand.cpp - passes: the pass library -----------------------===//
#include "Command.h"
#include "CommandSupport.h"

#include "inspection/PassLibraryJson.h"
#include "inspection/TextFormat.h"

#include "vorn/PassRegistry.h"

namespace vgp {
namespace tool {

// Without a pass name, prints the whole library; with one, prints that pass alone or refuses the
// name as a usage error. An empty name counts as none given, so it lists everything and is never
// looked up.
Outcome runPasses(const Request &request, std::ostream &out, std::ostream &err) {
  const bool json = request.format == OutputFormat::Json;
  if (request.pass.empty()) {
    if (json)
      writeJson(out, passLibraryJson());
    else
      out << passLibraryText(vorn::passInfos());
    return Outcome::Success;
  }
  const vorn::PassInfo *pass = vorn::lookupPassInfo(request.pass);
  if (!pass) {
    // The names are gathered only once the lookup has failed, as candidates for the suggestion.
    std::vector<std::string> names;
    for (const vorn::PassInfo &candidate : vorn::passInfos())
      names.push_back(candidate.getName().str());
    // Appended to the message as it stands, so it must bring its own punctuation; when empty, the
    // message points to the full list instead.
    std::string suggestion = didYouMean(request.pass, names);
    return refuse(
        request,
        {Refusal::Kind::UnknownName,
         "unknown pass " + quotedText(request.pass) +
             (suggestion.empty() ? "; 'vorn-gpu-pipelines passes' lists them" : suggestion),
         request.pass, 0},
        Outcome::UsageError, out, err);
  }
  if (json)
    writeJson(out, passInfoJson(*pass));
  else
    out << passInfoText(*pass);
  return Outcome::Success;
}

} // namespace tool
} // namespace vgp

//===- CommandSupport.cpp - What several commands write alike -------------===//
#include "CommandSupport.h"

#include "inspection/Notes.h"
#include "inspection/PipelineJson.h"
#include "inspection/TextFormat.h"

#include "quor/EditDistance.h"
#include "vorn/PipelineRegistry.h"

namespace vgp {
namespace tool {

void writeJson(std::ostream &out, const nlohmann::ordered_json &json) {
  out << dumpJson(json) << '\n';
}

Outcome reportFailure(const PipelineTextFailure &failure, std::ostream &err) {
  if (!failure.unknownName) {
    err << failure.report();
    return Outcome::RejectedInput;
  }
  PipelineTextFailure named = failure;
  if (named.message.find("did you mean") == std::string::npos)
    named.message += "; 'vorn-gpu-pipelines list' and 'vorn-gpu-pipelines passes' show the names";
  err << named.report();
  return Outcome::UsageError;
}

void writeNotes(const Request &request, const ReadPipeline &pipeline, std::ostream &err) {
  if (request.quiet || !pipeline.info || !pipeline.record)
    return;
  for (const OptionNote &note : optionNotes(*pipeline.info, *pipeline.record))
    err << noteText(note);
}

std::string pictureTitle(std::string_view text) {
  constexpr size_t kTitleLimit = 100;
  std::string title;
  for (char c : text) {
    bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (space && (title.empty() || title.back() == ' '))
      continue;
    title += space ? ' ' : c;
  }
  while (!title.empty() && title.back() == ' ')
    title.pop_back();
  if (title.size() > kTitleLimit) {
    size_t cut = kTitleLimit;
    // Between characters, so that no UTF-8 sequence is cut in two.
    while (cut > 0 && (static_cast<unsigned char>(title[cut]) & 0xC0) == 0x80)
      --cut;
    title = title.substr(0, cut) + "...";
  }
  return title;
}

std::string didYouMean(std::string_view typed, const std::vector<std::string> &candidates) {
  std::vector<quor::StringRef> names(candidates.begin(), candidates.end());
  size_t found = quor::findSuggestion(typed, quor::ArrayRef<quor::StringRef>(names));
  if (found == quor::StringRef::npos)
    return "";
  return "; did you mean " + quotedText(candidates[found]) + "?";
}

void reportUnknownPipeline(std::string_view name, std::ostream &err) {
  std::vector<std::string> names;
  for (const auto &info : vorn::PassPipelineInfo::getAll())
    names.push_back(info->getPassArgument().str());
  std::string suggestion = didYouMean(name, names);
  err << "error: unknown pipeline " << quotedText(name)
      << (suggestion.empty() ? "; 'vorn-gpu-pipelines list' shows the registered ones" : suggestion)
      << '\n';
}

} // namespace tool
} // namespace vgp

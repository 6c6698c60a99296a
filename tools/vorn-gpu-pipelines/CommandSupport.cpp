//===- CommandSupport.cpp - What several commands write alike -------------===//
#include "CommandSupport.h"

#include "inspection/Notes.h"
#include "inspection/PipelineJson.h"
#include "inspection/TextFormat.h"

#include "quor/CommandLine.h"
#include "vorn/PipelineRegistry.h"

namespace vgp {
namespace tool {

void writeJson(std::ostream &out, const nlohmann::ordered_json &json) {
  out << dumpJson(json) << '\n';
}

Outcome refuse(const Request &request, const Refusal &refusal, Outcome outcome, std::ostream &out,
               std::ostream &err) {
  err << "error: " << refusal.message << '\n';
  // The JSON document is written in addition to the message, so a reader of standard output gets a
  // document for a refusal too.
  if (request.format == OutputFormat::Json)
    writeJson(out, refusalJson(refusal));
  return outcome;
}

Outcome reportFailure(const Request &request, const PipelineTextFailure &failure, std::ostream &out,
                      std::ostream &err) {
  // A copy, because the hint is added to the message before both the report and the JSON document
  // are made from it, so the two agree.
  PipelineTextFailure named = failure;
  // Where the names are, for a pass or pipeline name that nothing is near;
  // an unknown option's name stands beside the pass or pipeline it is for.
  if (failure.unknownName && named.message.rfind("unknown pass or pipeline", 0) == 0 &&
      named.message.find("did you mean") == std::string::npos)
    named.message += "; 'vorn-gpu-pipelines list' and 'vorn-gpu-pipelines passes' show the names";
  err << named.report();
  if (request.format == OutputFormat::Json)
    writeJson(out, refusalJson(refusalOf(named)));
  // Reading the pipeline failed either way; an unknown name counts as a mistake in the request,
  // anything else as bad input.
  return failure.unknownName ? Outcome::UsageError : Outcome::RejectedInput;
}

void writeNotes(const Request &request, size_t index, const ReadPipeline &pipeline,
                std::ostream &err) {
  // Tested here as well as in the overload below, so that quiet also saves working out the notes.
  if (request.quiet)
    return;
  writeNotes(request, index, pipeline, pipelineNotes(pipeline), err);
}

void writeNotes(const Request &request, size_t index, const ReadPipeline &pipeline,
                const std::vector<OptionNote> &notes, std::ostream &err) {
  if (request.quiet)
    return;
  // The list of sources may be shorter than the pipelines; an index past its end counts as text
  // given on the command line, whose notes carry no place.
  const std::string source =
      index < request.pipelineSources.size() ? request.pipelineSources[index] : std::string();
  for (const OptionNote &note : notes) {
    if (source.empty()) {
      err << noteText(note);
      continue;
    }
    // A note with its own place is reported there; the others fall back to the start of the
    // pipeline's first element.
    if (note.place) {
      err << noteTextAt(note, source, note.place->position);
      continue;
    }
    // A pipeline that is the whole text: its name is the text's one element.
    const std::string &text = request.pipelines.at(index);
    // Text without elements is reported at offset 0. With two leading spaces before a pipeline
    // name, the element's offset of 2 points at the name and not at the blank.
    const size_t offset = pipeline.text.elements.empty() ? 0 : pipeline.text.elements[0].offset;
    err << noteTextAt(note, source, quor::cl::positionInText(text, offset));
  }
}

std::string pictureTitle(std::string_view text) {
  constexpr size_t kTitleLimit = 100;
  std::string title;
  for (char c : text) {
    // "  a \n\t b " becomes "a b": leading white space is dropped, a run leaves one space, and the
    // loop after this one removes the space left at the end.
    bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (space && (title.empty() || title.back() == ' '))
      continue;
    title += space ? ' ' : c;
  }
  while (!title.empty() && title.back() == ' ')
    title.pop_back();
  if (title.size() > kTitleLimit) {
    // The limit counts bytes and not characters, and the dots come on top of it. If a three-byte
    // character fills bytes 99 to 101, byte 100 is a continuation byte, so the cut moves back to
    // 99 and the whole character is left out.
    size_t cut = kTitleLimit;
    // Between characters, so that no UTF-8 sequence is cut in two.
    while (cut > 0 && (static_cast<unsigned char>(title[cut]) & 0xC0) == 0x80)
      --cut;
    title = title.substr(0, cut) + "...";
  }
  return title;
}

Outcome reportUnknownPipeline(const Request &request, std::string_view name, std::ostream &out,
                              std::ostream &err) {
  std::vector<std::string> names;
  // The names are gathered from the registry on each call, to be compared with the unknown one for
  // a suggestion.
  for (const auto &info : vorn::PassPipelineInfo::getAll())
    names.push_back(info->getPassArgument().str());
  std::string suggestion = didYouMean(name, names);
  Refusal refusal{Refusal::Kind::UnknownName,
                  "unknown pipeline " + quotedText(name) +
                      (suggestion.empty() ? "; 'vorn-gpu-pipelines list' shows the registered ones"
                                          : suggestion),
                  std::string(name), 0};
  return refuse(request, refusal, Outcome::UsageError, out, err);
}

} // namespace tool
} // namespace vgp

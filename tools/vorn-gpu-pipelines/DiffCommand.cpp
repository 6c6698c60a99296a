//===- DiffCommand.cpp - diff: two built pipelines, step by step ----------===//
#include "Colour.h"
#include "Command.h"
#include "CommandSupport.h"
#include "PipelineInput.h"

#include "inspection/Notes.h"
#include "inspection/PipelineDiff.h"
#include "inspection/PipelineDiffJson.h"
#include "inspection/PipelineDot.h"
#include "inspection/TextFormat.h"

#include <vector>

namespace vgp {
namespace tool {

namespace {

// Compares the two pipelines a request names and writes the difference as JSON, as a dot graph or
// as text. Both arguments have to read before the comparison starts, and a failure in either ends
// the run through reportFailure. One result then feeds the writer the format picks and also
// decides the outcome.
DiffMarks colouredDiffMarks() {
  auto pair = [](Colour colour) { return DiffMarks::Pair{colourOn(colour), colourOff()}; };
  DiffMarks marks;
  marks.heading = pair(Colour::Heading);
  marks.removed = pair(Colour::Removed);
  marks.added = pair(Colour::Added);
  marks.changed = pair(Colour::Changed);
  return marks;
}

} // namespace

Outcome runDiff(const Request &request, std::ostream &out, std::ostream &err) {
  ReadPipeline a, b;
  PipelineTextFailure failure;
  if (!readPipelineArgument(request, 0, a, failure) ||
      !readPipelineArgument(request, 1, b, failure))
    return reportFailure(request, failure, out, err);
  writeNotes(request, 0, a, err);
  writeNotes(request, 1, b, err);
  std::vector<OptionNote> notesA, notesB;
  if (request.format == OutputFormat::Json) {
    notesA = pipelineNotes(a);
    notesB = pipelineNotes(b);
  }
  // From here on only the passes are read: the text as read goes (it holds
  // a record for each named pipeline in it).
  for (ReadPipeline *side : {&a, &b}) {
    side->text = vorn::PipelineText();
    side->record.reset();
  }
  // The differences are written as they are made: a text of millions of
  // steps is never held as a list of them.
  const PipelineComparison result(*a.manager, *b.manager);
  if (request.format == OutputFormat::Json) {
    writePipelineDiffJson(out, result, notesA, notesB);
    out << '\n';
  } else if (request.format == OutputFormat::Dot) {
    writeDiffDot(out, result, pictureTitle(pipelineLabel(request, 0)),
                 pictureTitle(pipelineLabel(request, 1)));
  } else if (!result.equal()) {
    writeDiffText(out, result, pipelineLabel(request, 0), pipelineLabel(request, 1),
                  request.colour ? colouredDiffMarks() : DiffMarks());
  }
  return result.equal() ? Outcome::Success : Outcome::PipelinesDiffer;
}

} // namespace tool
} // namespace vgp

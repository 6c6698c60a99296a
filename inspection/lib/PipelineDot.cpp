//===- PipelineDot.cpp - A built pipeline as a Graphviz picture -----------===//
#include "inspection/PipelineDot.h"

#include "DiffSource.h"
#include "DotWriter.h"

#include "inspection/TextFormat.h"

#include "quor/CommandLine.h"
#include "quor/raw_ostream.h"
#include "vorn/PassManagerPrinter.h"
#include <algorithm>
#include <map>
#include <sstream>
#include <vector>

namespace vgp {

namespace {

/// The `field=value` line of each record field of `pass`, as option text
/// writes it.
std::vector<std::string> fieldLines(const vorn::Pass &pass) {
  std::vector<std::string> lines;
  vorn::forEachPassFieldText(pass, [&](quor::StringRef name, quor::StringRef value) {
    lines.push_back(name.str() + "=" + value.str());
  });
  return lines;
}

// Draws one manager as a cluster and recurses for nested ones before closing it, so clusters nest
// as the managers do. `step` is shared by reference, so the numbering runs on across levels: a
// pass, a nested manager with two passes and another pass are numbered 1, 2 and 3, 4. An empty
// manager still gets its cluster.
void drawManager(const vorn::OpPassManager &manager, DotWriter &dot, size_t &step) {
  dot.openCluster(manager.getOpName().view());
  for (const vorn::OpPassManager::Entry &entry : manager.getEntries()) {
    if (const vorn::OpPassManager *nested = entry.getNested()) {
      drawManager(*nested, dot, step);
      continue;
    }
    const vorn::Pass &pass = *entry.getPass();
    ++step;
    dot.step(std::to_string(step) + "  " + pass.getArgument().str(), fieldLines(pass),
             DotMark::Plain);
  }
  dot.closeCluster();
}

/// The lines a changed step shows: what differs, as the diff's text writes
/// it.
std::vector<std::string> differenceLines(const StepDifference &difference) {
  std::vector<std::string> lines;
  if (difference.constructorDiffers())
    lines.push_back("constructor: " + difference.a->constructor + " -> " +
                    difference.b->constructor);
  if (difference.recordDiffers())
    lines.push_back("record: " + difference.a->record + " -> " + difference.b->record);
  // A side without the field shows "(none)". A field `threshold` going from 4 to 8 gives
  // "threshold: 4 -> 8".
  for (const FieldDifference &field : difference.fields)
    lines.push_back(vorn::toKebabCase(field.name) + ": " +
                    (field.a ? fieldValueText(*field.a) : "(none)") + " -> " +
                    (field.b ? fieldValueText(*field.b) : "(none)"));
  return lines;
}

std::vector<std::string> stepFieldLines(const PipelineStep &step) {
  std::vector<std::string> lines;
  for (const RecordField &field : step.fields)
    lines.push_back(vorn::toKebabCase(field.name) + "=" + fieldValueText(field.value));
  return lines;
}

/// The anchors of a path "builtin.module/gpu.module", outermost first.
std::vector<std::string> anchorsOf(const std::string &path) {
  // For the path above, the first '/' is at 14, giving "builtin.module"; the next search starts at
  // 15, finds none and is cut to the size, 25, giving "gpu.module"; start becomes 26 and the loop
  // ends. An empty path yields one empty anchor, because the loop also runs when start equals the
  // size.
  std::vector<std::string> anchors;
  for (size_t start = 0; start <= path.size();) {
    size_t end = std::min(path.find('/', start), path.size());
    anchors.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return anchors;
}

} // namespace

namespace {

/// The picture of a diff whose alignment `forEachStep` visits.
void writeDiffDotOf(std::ostream &out, bool nestingDiffers,
                    const std::function<void(const detail::DiffSource::StepVisit &)> &forEachStep,
                    std::string_view titleA, std::string_view titleB) {
  // Both overloads of writeDiffDot end up here and differ only in the `forEachStep` they pass,
  // which must call its visitor in drawing order, because clusters are opened and closed as the
  // steps arrive.
  std::vector<std::string> title = {"A: " + std::string(titleA), "B: " + std::string(titleB)};
  if (nestingDiffers)
    title.emplace_back("the steps agree, but their grouping into nested pass managers differs");
  DotWriter dot(out, title);
  // The anchors of the clusters open at this moment, outermost first. It outlives the single
  // visit, so neighbouring steps under the same anchors share their clusters.
  std::vector<std::string> open;
  forEachStep([&](const PipelineStep *a, const PipelineStep *b, const StepDifference *difference) {
    // At least one side must be non-null. A pair is placed by A's path and labelled with A's pass
    // name.
    const PipelineStep &step = a ? *a : *b;
    std::vector<std::string> anchors = anchorsOf(step.anchorPath);
    // Only the part of the path that changes is closed and reopened. With "m/f" open and a step in
    // "m/g", shared is 1: the cluster of "f" closes, "m" stays open and "g" opens inside it. A
    // step with the same path touches no cluster.
    size_t shared = 0;
    while (shared < open.size() && shared < anchors.size() && open[shared] == anchors[shared])
      ++shared;
    for (; open.size() > shared; open.pop_back())
      dot.closeCluster();
    // The push happens after the body, so openCluster and push_back both see the same index into
    // the anchors.
    for (; open.size() < anchors.size(); open.push_back(anchors[open.size()]))
      dot.openCluster(anchors[open.size()]);

    if (!b) {
      dot.step("- A" + std::to_string(a->number) + "  " + a->pass, stepFieldLines(*a),
               DotMark::Removed);
    } else if (!a) {
      dot.step("+ B" + std::to_string(b->number) + "  " + b->pass, stepFieldLines(*b),
               DotMark::Added);
    } else {
      std::string numbers = "A" + std::to_string(a->number) + " B" + std::to_string(b->number);
      // A pair without a difference is drawn as unchanged and shows no field lines, which keeps
      // the picture to what differs.
      if (difference)
        dot.step("~ " + numbers + "  " + a->pass, differenceLines(*difference), DotMark::Changed);
      else
        dot.step(numbers + "  " + a->pass, {}, DotMark::Unchanged);
    }
  });
  // The clusters of the last step are still open here and have to be closed before the picture is
  // finished.
  for (; !open.empty(); open.pop_back())
    dot.closeCluster();
  dot.finish();
}

} // namespace

// The result holds only differences, so the unchanged steps come from aligning `a` and `b` again.
// These must be the step lists the diff was made from, since the two are matched by A's step
// number.
void writeDiffDot(std::ostream &out, const PipelineDiffResult &diff,
                  const std::vector<PipelineStep> &a, const std::vector<PipelineStep> &b,
                  std::string_view titleA, std::string_view titleB) {
  using Change = StepDifference::Change;
  // What differs in each paired step, by A's step number.
  std::map<size_t, const StepDifference *> changedByStepA;
  // The map points into `diff.differences`, which stays in place for the whole call. Removed and
  // added steps need no entry, as their missing side already tells them apart.
  for (const StepDifference &difference : diff.differences)
    if (difference.change == Change::Changed)
      changedByStepA[difference.a->number] = &difference;
  writeDiffDotOf(
      out, diff.nestingDiffers,
      [&](const detail::DiffSource::StepVisit &visit) {
        for (const StepPair &pair : alignSteps(a, b)) {
          const StepDifference *difference = nullptr;
          if (pair.a && pair.b) {
            auto found = changedByStepA.find(pair.a->number);
            // A pair the diff does not list keeps a null difference and is drawn as unchanged.
            if (found != changedByStepA.end())
              difference = found->second;
          }
          visit(pair.a, pair.b, difference);
        }
      },
      titleA, titleB);
}

// The comparison holds its own alignment, so no step lists are needed here and nothing is aligned
// a second time.
void writeDiffDot(std::ostream &out, const PipelineComparison &diff, std::string_view titleA,
                  std::string_view titleB) {
  writeDiffDotOf(
      out, diff.nestingDiffers(),
      [&](const detail::DiffSource::StepVisit &visit) { diff.forEachStep(visit); }, titleA, titleB);
}

std::string diffDot(const PipelineDiffResult &diff, const std::vector<PipelineStep> &a,
                    const std::vector<PipelineStep> &b, std::string_view titleA,
                    std::string_view titleB) {
  std::ostringstream out;
  writeDiffDot(out, diff, a, b, titleA, titleB);
  return out.str();
}

void writePipelineDot(std::ostream &out, const vorn::OpPassManager &manager,
                      std::string_view title) {
  DotWriter dot(out, {std::string(title)});
  // Counts the steps drawn so far; drawManager raises it before use, so the first step is number
  // 1.
  size_t step = 0;
  drawManager(manager, dot, step);
  dot.finish();
}

std::string pipelineDot(const vorn::OpPassManager &manager, std::string_view title) {
  std::ostringstream out;
  writePipelineDot(out, manager, title);
  return out.str();
}

// Escapes in two rounds: printEscaped first, then the characters that matter inside a quoted
// Graphviz label. A backslash written by the first round is doubled by the second, so the label
// shows it as a backslash instead of reading it as an escape.
std::string dotEscaped(std::string_view text) {
  std::string shown;
  quor::raw_string_ostream os(shown);
  quor::cl::printEscaped(os, text);
  os.flush();
  std::string escaped;
  for (char c : shown) {
    // Graphviz reads `&...;` in a label as a character reference, which
    // would show another text than the value's, or a control byte.
    if (c == '&') {
      escaped += "&amp;";
      continue;
    }
    // A bare quote would end the label's string early. For example, a `"` in `shown` becomes `\"`,
    // and `a&b` has become `a&amp;b` through the branch above.
    if (c == '"' || c == '\\')
      escaped += '\\';
    escaped += c;
  }
  return escaped;
}

} // namespace vgp

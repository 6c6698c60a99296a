//===- DiffText.cpp - Two pipelines compared, as text ---------------------===//
#include "inspection/TextFormat.h"

#include "DiffSource.h"
#include "TextPieces.h"

#include "quor/DisplayUnits.h"
#include "vorn/PassManagerPrinter.h"

#include <algorithm>
#include <sstream>

namespace vgp {

using detail::pad;

namespace {

/// `pass` or `pass{field=value ...}`.
std::string stepPassText(const PipelineStep &step) {
  if (!step.hasRecord())
    return step.pass;
  std::string text = step.pass + '{';
  bool first = true;
  for (const RecordField &field : step.fields) {
    text += (first ? "" : " ") + vorn::toKebabCase(field.name) + "=" +
            detail::printedFieldValue(field.value);
    first = false;
  }
  return text + '}';
}

/// fieldValueText of one side of a field difference: (none) for the side
/// that lacks the field.
std::string sideValueText(const std::optional<FieldValue> &value) {
  return value ? fieldValueText(*value) : "(none)";
}

// A pipeline text as one header line: each run of white space (a dumped
// pipeline spans many lines) becomes one space, or none next to a bracket or
// a comma, and a long text is cut, at a
// character boundary, so the header stays one readable line.
std::string headerLabel(std::string_view text) {
  constexpr size_t kWidth = 72;
  std::string label;
  bool pendingSpace = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
      pendingSpace = !label.empty();
      continue;
    }
    if (pendingSpace && label.back() != '(' && c != ')' && c != ',')
      label += ' ';
    pendingSpace = false;
    label += c;
  }
  if (label.size() <= kWidth)
    return shownText(label);
  // At the end of the last character that fits (quor's units: a malformed
  // byte is a character of its own).
  size_t cut = 0;
  while (cut < label.size()) {
    const size_t next = cut + quor::nextDisplayUnit(label, cut).length;
    if (next > kWidth)
      break;
    cut = next;
  }
  label.resize(cut);
  return shownText(label) + "...";
}

void writeDiffTextOf(std::ostream &out, const detail::DiffSource &diff, std::string_view textA,
                     std::string_view textB, const DiffMarks &marks) {
  using Change = StepDifference::Change;
  auto label = [](const StepDifference &difference) {
    switch (difference.change) {
    case Change::Removed:
      return "A" + std::to_string(difference.a->number);
    case Change::Added:
      return "B" + std::to_string(difference.b->number);
    case Change::Changed:
      break;
    }
    return "A" + std::to_string(difference.a->number) + " B" + std::to_string(difference.b->number);
  };
  auto sideStep = [](const StepDifference &difference) -> const PipelineStep & {
    return difference.a ? *difference.a : *difference.b;
  };
  // Every line passes here: what it holds of the input is shown escaped,
  // and only the marks may hold controls.
  auto marked = [](const DiffMarks::Pair &pair, const std::string &line) {
    return pair.before + shownText(line) + pair.after + '\n';
  };
  out << marked(marks.heading,
                "--- A: " + headerLabel(textA) + " (" + detail::stepCount(diff.stepsA) + ")");
  out << marked(marks.heading,
                "+++ B: " + headerLabel(textB) + " (" + detail::stepCount(diff.stepsB) + ")");
  size_t width = 0, anchorWidth = 0;
  // Steps of one manager share their path: a run of them is measured once.
  std::string measured;
  bool first = true;
  diff.forEachDifference([&](const StepDifference &difference) {
    width = std::max(width, label(difference).size());
    const std::string &path = sideStep(difference).anchorPath.str();
    if (first || path != measured) {
      anchorWidth = std::max(anchorWidth, shownText(path).size());
      measured = path;
      first = false;
    }
  });
  diff.forEachDifference([&](const StepDifference &difference) {
    const PipelineStep &step = sideStep(difference);
    const std::string anchorPath = shownText(step.anchorPath.str());
    const DiffMarks::Pair &pair = difference.change == Change::Removed ? marks.removed
                                  : difference.change == Change::Added ? marks.added
                                                                       : marks.changed;
    std::string where = label(difference);
    std::string line = (difference.change == Change::Removed ? "-  "
                        : difference.change == Change::Added ? "+  "
                                                             : "~  ") +
                       where;
    pad(line, width - where.size() + 2);
    line += anchorPath;
    pad(line, anchorWidth - anchorPath.size() + 2);
    if (difference.change != Change::Changed) {
      out << marked(pair, line + stepPassText(step));
      return;
    }
    out << marked(pair, line + step.pass);
    if (difference.constructorDiffers())
      out << marked(pair, "     constructor: " + difference.a->constructor + " -> " +
                              difference.b->constructor);
    if (difference.recordDiffers())
      out << marked(pair, "     record: " + difference.a->record + " -> " + difference.b->record);
    for (const FieldDifference &field : difference.fields)
      out << marked(pair, "     " + vorn::toKebabCase(field.name) + ": " + sideValueText(field.a) +
                              " -> " + sideValueText(field.b));
  });
  if (diff.nestingDiffers)
    out << marked(marks.changed,
                  "~  the steps agree, but their grouping into nested pass managers differs");
  out << std::to_string(diff.removed) + " removed, " + std::to_string(diff.added) + " added, " +
             std::to_string(diff.changed) + " changed\n";
}

} // namespace

std::string diffText(const PipelineDiffResult &diff, std::string_view textA,
                     std::string_view textB) {
  return diffText(diff, textA, textB, DiffMarks());
}

void writeDiffText(std::ostream &out, const PipelineDiffResult &diff, std::string_view textA,
                   std::string_view textB, const DiffMarks &marks) {
  writeDiffTextOf(out, detail::diffSource(diff), textA, textB, marks);
}

void writeDiffText(std::ostream &out, const PipelineComparison &diff, std::string_view textA,
                   std::string_view textB, const DiffMarks &marks) {
  writeDiffTextOf(out, detail::diffSource(diff), textA, textB, marks);
}

std::string diffText(const PipelineDiffResult &diff, std::string_view textA, std::string_view textB,
                     const DiffMarks &marks) {
  std::ostringstream out;
  writeDiffText(out, diff, textA, textB, marks);
  return out.str();
}

} // namespace vgp

//===- ExplainText.cpp - What one option reaches, as text -----------------===//
#include "inspection/TextFormat.h"

#include "TextPieces.h"

#include "quor/DisplayUnits.h"
#include "vorn/PassManagerPrinter.h"

#include <algorithm>
#include <array>
#include <sstream>

namespace vgp {

using detail::pad;

namespace {

/// shownText of `line`, written to `out` a stretch at a time: each ends
/// where a character ends, so the stretches show as the line does.
void writeShown(std::ostream &out, std::string_view line) {
  constexpr size_t kStretch = size_t{1} << 16;
  while (line.size() > kStretch) {
    size_t end = 0;
    while (end < kStretch)
      end += quor::nextDisplayUnit(line, end).length;
    out << shownText(line.substr(0, end));
    line.remove_prefix(end);
  }
  out << shownText(line);
}

/// shownText of each line of `text`, the line ends kept, written to `out`.
void writeShownLines(std::ostream &out, std::string_view text) {
  while (!text.empty()) {
    size_t end = text.find('\n');
    writeShown(out, text.substr(0, end));
    if (end == std::string_view::npos)
      break;
    out << '\n';
    text.remove_prefix(end + 1);
  }
}

std::string describeAddedSteps(const std::vector<AddedStep> &added) {
  std::string text;
  for (size_t i = 0; i < added.size();) {
    size_t after = added[i].after;
    size_t end = i;
    while (end < added.size() && added[end].after == after)
      ++end;
    if (!text.empty())
      text += "; ";
    size_t count = end - i;
    text += std::to_string(count) + (count == 1 ? " more step " : " more steps ");
    text += after == 0 ? std::string("before step 1") : "after step " + std::to_string(after);
    i = end;
  }
  return text;
}

/// The trials that run other passes than the first build, grouped by the
/// passes they run (against one first build, the same steps left out and
/// added mean the same passes), groups with more steps first.
std::vector<std::vector<const ExplainTrial *>>
trialsByPasses(const OptionExplanation &explanation) {
  std::vector<std::vector<const ExplainTrial *>> groups;
  for (const ExplainTrial &trial : explanation.trials) {
    if (trial.samePasses())
      continue;
    auto group = std::find_if(groups.begin(), groups.end(), [&](const auto &members) {
      return members.front()->withoutSteps == trial.withoutSteps &&
             members.front()->addedSteps == trial.addedSteps;
    });
    if (group == groups.end())
      groups.push_back({&trial});
    else
      group->push_back(&trial);
  }
  std::stable_sort(groups.begin(), groups.end(), [](const auto &x, const auto &y) {
    return x.front()->steps > y.front()->steps;
  });
  return groups;
}

} // namespace

void writeExplainText(std::ostream &out, const OptionExplanation &explanation) {
  const ExplainedOption &option = explanation.option;
  // The text goes out a piece at a time, each piece ending a line or
  // after a character of its own (each line is shown as shownText shows
  // it, and a value's shown text is printable): a long value is never
  // held in a whole line of the report, nor in the report.
  std::string text;
  auto flush = [&] {
    writeShownLines(out, text);
    text.clear();
  };
  auto put = [&](std::string_view piece) {
    flush();
    writeShownLines(out, piece);
  };
  auto valueText = [&](const OptionValue &value) {
    // displayValue, without a copy of a long value.
    const std::string reported = reportedValue(option.kind, value);
    return shownText(reported.empty() ? std::string_view("''") : std::string_view(reported));
  };
  text = option.name + " of " + explanation.pipeline + " (" + optionTypeName(option.kind) + "): ";
  put(valueText(option.value));
  text += "\n    " + option.description + '\n';
  text += "built again with " + option.name + " set to:";
  for (size_t i = 0; i < explanation.trials.size(); ++i) {
    text += i == 0 ? " " : ", ";
    put(valueText(explanation.trials[i].value));
  }
  if (explanation.trials.empty())
    text += " (no other value is accepted)";
  text += "\n\n";

  const std::string steps = detail::stepCount(explanation.steps);
  if (!explanation.changesPasses()) {
    text += "which passes run: unchanged (" + steps + " with every value)\n";
  } else {
    text += "which passes run: changes with the value\n";
    text += "  " + steps + "  ";
    put(valueText(option.value));
    text += " (as given)\n";
    for (const std::vector<const ExplainTrial *> &group : trialsByPasses(explanation)) {
      const ExplainTrial &first = *group.front();
      text += "  " + detail::stepCount(first.steps) + "  ";
      for (size_t i = 0; i < group.size(); ++i) {
        text += i == 0 ? "" : ", ";
        put(valueText(group[i]->value));
      }
      text += ':';
      if (!first.withoutSteps.empty())
        text += " without steps " + stepRanges(first.withoutSteps) +
                (first.addedSteps.empty() ? "" : ";");
      if (!first.addedSteps.empty())
        text += ' ' + describeAddedSteps(first.addedSteps);
      text += '\n';
    }
    text += "  ('vorn-gpu-pipelines diff' shows the steps of two values side by side)\n";
  }

  // The cells are shown escaped before the columns are measured; the
  // values after them are made as they are written.
  std::vector<std::array<std::string, 3>> rows;
  for (const ReachedField &field : explanation.fields)
    rows.push_back(
        {"step " + std::to_string(field.step), shownText(field.anchorPath), shownText(field.pass)});
  text += "\nrecord fields reached: ";
  if (rows.empty()) {
    text += "none\n";
    flush();
    return;
  }
  text += std::to_string(rows.size()) + '\n';
  size_t widths[3] = {0, 0, 0};
  for (const std::array<std::string, 3> &row : rows)
    for (size_t column = 0; column < 3; ++column)
      widths[column] = std::max(widths[column], row[column].size());
  for (size_t r = 0; r < rows.size(); ++r) {
    const ReachedField &field = explanation.fields[r];
    const FieldTrial &example = field.trials.front();
    text += "  ";
    for (size_t column = 0; column < 3; ++column) {
      text += rows[r][column];
      pad(text, widths[column] - rows[r][column].size() + 2);
    }
    text += vorn::toKebabCase(field.field) + ": ";
    put(shownText(fieldValueText(field.value)));
    text += " (" + option.name + "=";
    put(valueText(example.value));
    text += ": ";
    put(shownText(fieldValueText(example.fieldValue)));
    text += ")\n";
  }
  flush();
}

std::string explainText(const OptionExplanation &explanation) {
  std::ostringstream out;
  writeExplainText(out, explanation);
  return out.str();
}

} // namespace vgp

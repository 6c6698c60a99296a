//===- TextFormat.cpp - The inspection results as text for people ---------===//
#include "inspection/TextFormat.h"

#include "inspection/Explain.h"

#include "quor/CommandLine.h"
#include "quor/raw_ostream.h"
#include "vorn/PassManagerPrinter.h"
#include "vorn/PassOptions.h"

#include <algorithm>
#include <map>

using nlohmann::ordered_json;

namespace vgp {

namespace {

const std::string &stringOf(const ordered_json &json) {
  return json.get_ref<const std::string &>();
}

/// A field value as the record prints it.
std::string printedFieldValue(const ordered_json &value) {
  std::string text;
  quor::raw_string_ostream os(text);
  if (value.is_boolean()) {
    os << (value.get<bool>() ? "true" : "false");
  } else if (value.is_number_unsigned()) {
    os << value.get<unsigned long long>();
  } else if (value.is_number_integer()) {
    os << value.get<long long>();
  } else if (value.is_string()) {
    vorn::detail::printStringValue(os, stringOf(value));
  } else if (value.is_array()) {
    os << '{';
    for (size_t i = 0; i < value.size(); ++i) {
      if (i != 0)
        os << ',';
      vorn::detail::printStringValue(os, stringOf(value[i]));
    }
    os << '}';
  }
  return text;
}

/// `pass` or `pass{field=value ...}` of a step object (stepJson).
std::string stepPassText(const ordered_json &step) {
  std::string text = stringOf(step["pass"]);
  if (!step.contains("fields"))
    return text;
  text += '{';
  bool first = true;
  for (const ordered_json &field : step["fields"]) {
    text += (first ? "" : " ") + vorn::toKebabCase(stringOf(field["name"])) + "=" +
            printedFieldValue(field["value"]);
    first = false;
  }
  return text + '}';
}

std::string displayValue(const std::string &value) { return value.empty() ? "''" : value; }

void pad(std::string &text, size_t count) { text.append(count, ' '); }

} // namespace

std::string quotedText(std::string_view text) {
  std::string out;
  quor::raw_string_ostream os(out);
  quor::cl::printQuoted(os, quor::StringRef(text.data(), text.size()));
  return out;
}

std::string initialValueText(const OptionInfo &option) {
  if (!option.hasInitial)
    return "none";
  std::string text = reportedValue(option.kind, option.initial);
  return text.empty() ? "none" : text;
}

std::string fieldValueText(const ordered_json &value) {
  if (value.is_null())
    return "(none)";
  if (value.is_string() && stringOf(value).empty())
    return "''";
  return printedFieldValue(value);
}

std::string stepRanges(const std::vector<size_t> &numbers) {
  std::string text;
  for (size_t i = 0; i < numbers.size();) {
    size_t last = i;
    while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1)
      ++last;
    if (!text.empty())
      text += ", ";
    text += std::to_string(numbers[i]);
    if (last != i)
      text += "-" + std::to_string(numbers[last]);
    i = last + 1;
  }
  return text;
}

std::string noteText(const OptionNote &note) {
  std::string text = "note: ";
  switch (note.kind) {
  case OptionNote::Kind::NotOneOf: {
    text += note.option + " " + quotedText(note.value) + " is none of ";
    for (size_t i = 0; i < note.expected.size(); ++i)
      text += (i == 0 ? "" : ", ") + quotedText(note.expected[i]);
    text += "; " + note.consequence;
    if (!note.suggestion.empty())
      text += " (did you mean " + quotedText(note.suggestion) + "?)";
    break;
  }
  case OptionNote::Kind::MissingRequired:
    text += "no " + note.option + " given for " + note.pipeline + ", so " + note.consequence;
    break;
  case OptionNote::Kind::Narrowed:
    // The value is a number, so it needs no quoting.
    text += note.option + "=" + note.value + " reaches " + note.consequence + " as " +
            note.received + " (its low 32 bits); write a value that fits in 32 bits";
    break;
  }
  return text + '\n';
}

std::string optionsText(const std::vector<OptionInfo> &options) {
  std::string text;
  for (const OptionInfo &option : options)
    text += option.name + " (" + optionTypeName(option.kind) +
            ", initial: " + initialValueText(option) + ")\n    " + option.description + '\n';
  return text;
}

namespace {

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
    return label;
  size_t cut = kWidth;
  while (cut > 0 && (static_cast<unsigned char>(label[cut]) & 0xC0) == 0x80)
    --cut;
  label.resize(cut);
  return label + "...";
}

} // namespace

std::string diffText(const ordered_json &diff, std::string_view textA, std::string_view textB) {
  auto label = [](const ordered_json &difference) {
    const std::string &change = stringOf(difference["change"]);
    if (change == "removed")
      return "A" + std::to_string(difference["a"]["step"].get<size_t>());
    if (change == "added")
      return "B" + std::to_string(difference["b"]["step"].get<size_t>());
    return "A" + std::to_string(difference["a"]["step"].get<size_t>()) + " B" +
           std::to_string(difference["b"]["step"].get<size_t>());
  };
  auto sideStep = [](const ordered_json &difference) -> const ordered_json & {
    return difference.contains("a") ? difference["a"] : difference["b"];
  };
  std::string text = "--- A: " + headerLabel(textA) + " (" +
                     std::to_string(diff["steps"]["a"].get<size_t>()) + " steps)\n";
  text += "+++ B: " + headerLabel(textB) + " (" + std::to_string(diff["steps"]["b"].get<size_t>()) +
          " steps)\n";
  size_t width = 0, anchorWidth = 0;
  for (const ordered_json &difference : diff["differences"]) {
    width = std::max(width, label(difference).size());
    anchorWidth = std::max(anchorWidth, stringOf(sideStep(difference)["anchor"]).size());
  }
  for (const ordered_json &difference : diff["differences"]) {
    const std::string &change = stringOf(difference["change"]);
    const ordered_json &step = sideStep(difference);
    std::string where = label(difference);
    text += (change == "removed" ? "-  " : change == "added" ? "+  " : "~  ") + where;
    pad(text, width - where.size() + 2);
    const std::string &anchor = stringOf(step["anchor"]);
    text += anchor;
    pad(text, anchorWidth - anchor.size() + 2);
    if (change != "changed") {
      text += stepPassText(step) + '\n';
      continue;
    }
    text += stringOf(step["pass"]) + '\n';
    if (difference.contains("constructor"))
      text += "     constructor: " + stringOf(difference["constructor"]["a"]) + " -> " +
              stringOf(difference["constructor"]["b"]) + '\n';
    if (difference.contains("record"))
      text += "     record: " + stringOf(difference["record"]["a"]) + " -> " +
              stringOf(difference["record"]["b"]) + '\n';
    for (const ordered_json &field : difference["fields"])
      text += "     " + vorn::toKebabCase(stringOf(field["name"])) + ": " +
              fieldValueText(field["a"]) + " -> " + fieldValueText(field["b"]) + '\n';
  }
  if (diff["nestingDiffers"].get<bool>())
    text += "~  the steps agree, but their grouping into nested pass managers differs\n";
  text += std::to_string(diff["removed"].get<size_t>()) + " removed, " +
          std::to_string(diff["added"].get<size_t>()) + " added, " +
          std::to_string(diff["changed"].get<size_t>()) + " changed\n";
  return text;
}

namespace {

std::string passHeading(const ordered_json &pass) {
  const std::string &record = stringOf(pass["record"]);
  return stringOf(pass["pass"]) + "\n    " + stringOf(pass["summary"]) +
         "\n    constructor: " + stringOf(pass["constructor"]) +
         ", record: " + (record.empty() ? "none" : record) + '\n';
}

} // namespace

std::string passLibraryText(const ordered_json &library) {
  std::string text;
  for (const ordered_json &pass : library["passes"])
    text += passHeading(pass);
  return text;
}

std::string passInfoText(const ordered_json &pass) {
  std::string text = passHeading(pass);
  if (pass["fields"].empty())
    return text + "    fields: none\n";
  text += "    fields:\n";
  for (const ordered_json &field : pass["fields"]) {
    const std::string &initial = stringOf(field["default"]);
    text += "      " + stringOf(field["name"]) + " (" + stringOf(field["type"]) +
            ", default: " + (initial.empty() ? "''" : initial) + ")\n";
  }
  return text;
}

namespace {

std::string describeAddedSteps(const ordered_json &added) {
  std::string text;
  for (size_t i = 0; i < added.size();) {
    size_t after = added[i]["after"].get<size_t>();
    size_t end = i;
    while (end < added.size() && added[end]["after"].get<size_t>() == after)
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

} // namespace

std::string explainText(const ordered_json &explain) {
  const ordered_json &option = explain["option"];
  const std::string &name = stringOf(option["name"]);
  const ordered_json &trials = explain["trials"];
  std::string text = name + " of " + stringOf(explain["pipeline"]) + " (" +
                     stringOf(option["type"]) + "): " + displayValue(stringOf(option["value"])) +
                     "\n    " + stringOf(option["description"]) + '\n';
  text += "built again with " + name + " set to:";
  for (size_t i = 0; i < trials.size(); ++i)
    text += (i == 0 ? " " : ", ") + displayValue(stringOf(trials[i]["value"]));
  if (trials.empty())
    text += " (no other value is accepted)";
  text += "\n\n";

  const size_t steps = explain["steps"].get<size_t>();
  if (!explain["changesPasses"].get<bool>()) {
    text += "which passes run: unchanged (" + std::to_string(steps) + " steps with every value)\n";
  } else {
    text += "which passes run: changes with the value\n";
    text += "  " + std::to_string(steps) + " steps  " + displayValue(stringOf(option["value"])) +
            " (as given)\n";
    // Values that give the same passes are shown together: against one
    // first build, the same steps left out and added mean the same passes.
    std::vector<std::vector<const ordered_json *>> groups;
    std::map<std::string, size_t> groupOf;
    for (const ordered_json &trial : trials) {
      if (trial["samePasses"].get<bool>())
        continue;
      std::string key = trial["withoutSteps"].dump() + trial["addedSteps"].dump();
      auto [found, inserted] = groupOf.emplace(key, groups.size());
      if (inserted)
        groups.emplace_back();
      groups[found->second].push_back(&trial);
    }
    std::stable_sort(groups.begin(), groups.end(), [](const auto &x, const auto &y) {
      return (*x.front())["steps"].template get<size_t>() >
             (*y.front())["steps"].template get<size_t>();
    });
    for (const std::vector<const ordered_json *> &group : groups) {
      const ordered_json &first = *group.front();
      text += "  " + std::to_string(first["steps"].get<size_t>()) + " steps  ";
      for (size_t i = 0; i < group.size(); ++i)
        text += (i == 0 ? "" : ", ") + displayValue(stringOf((*group[i])["value"]));
      text += ':';
      const ordered_json &without = first["withoutSteps"];
      const ordered_json &added = first["addedSteps"];
      if (!without.empty())
        text += " without steps " + stepRanges(without.get<std::vector<size_t>>()) +
                (added.empty() ? "" : ";");
      if (!added.empty())
        text += ' ' + describeAddedSteps(added);
      text += '\n';
    }
    text += "  ('vorn-gpu-pipelines diff' shows the steps of two values side by side)\n";
  }

  std::vector<std::vector<std::string>> rows;
  for (const ordered_json &field : explain["fields"]) {
    const ordered_json &example = field["trials"].front();
    rows.push_back({"step " + std::to_string(field["step"].get<size_t>()),
                    stringOf(field["anchor"]), stringOf(field["pass"]),
                    vorn::toKebabCase(stringOf(field["field"])) + ": " +
                        fieldValueText(field["value"]) + " (" + name + "=" +
                        displayValue(stringOf(example["value"])) + ": " +
                        fieldValueText(example["fieldValue"]) + ")"});
  }
  text += "\nrecord fields reached: ";
  if (rows.empty())
    return text + "none\n";
  text += std::to_string(rows.size()) + '\n';
  size_t widths[3] = {0, 0, 0};
  for (const std::vector<std::string> &row : rows)
    for (size_t column = 0; column < 3; ++column)
      widths[column] = std::max(widths[column], row[column].size());
  for (const std::vector<std::string> &row : rows) {
    text += "  ";
    for (size_t column = 0; column < 3; ++column) {
      text += row[column];
      pad(text, widths[column] - row[column].size() + 2);
    }
    text += row[3] + '\n';
  }
  return text;
}

} // namespace vgp

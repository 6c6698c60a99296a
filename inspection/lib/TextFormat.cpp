//===- TextFormat.cpp - The inspection results as text for people ---------===//
#include "inspection/TextFormat.h"

#include "quor/CommandLine.h"
#include "quor/raw_ostream.h"
#include "vorn/PassManagerPrinter.h"
#include "vorn/PassOptions.h"

#include <algorithm>
#include <sstream>
#include <variant>

namespace vgp {

namespace {

/// A field value as the record prints it.
struct PrintedFieldValue {
  // The overload matching the type held is the one std::visit runs, so a flag reads as a word
  // while numbers go through std::to_string.
  std::string operator()(bool value) const { return value ? "true" : "false"; }
  std::string operator()(std::int32_t value) const { return std::to_string(value); }
  std::string operator()(std::uint32_t value) const { return std::to_string(value); }
  // The spelling of strings is left to printStringValue. fieldValueText answers for an empty
  // string before it gets here; stepPassText does not, so there the empty string is printed by
  // this overload too.
  std::string operator()(const std::string &value) const {
    std::string text;
    quor::raw_string_ostream os(text);
    vorn::detail::printStringValue(os, value);
    return text;
  }
  // Elements go through the string overload above, and the separator has no space: two elements
  // give {x,y}, an empty list gives {}.
  std::string operator()(const std::vector<std::string> &elements) const {
    std::string text = "{";
    for (size_t i = 0; i < elements.size(); ++i)
      text += (i == 0 ? "" : ",") + (*this)(elements[i]);
    return text + '}';
  }
};

/// `pass` or `pass{field=value ...}`.
std::string stepPassText(const PipelineStep &step) {
  // A pass without a record is its bare name, while one whose record has no fields still gets
  // braces, as pass{}, so the two can be told apart.
  if (!step.hasRecord())
    return step.pass;
  std::string text = step.pass + '{';
  bool first = true;
  for (const RecordField &field : step.fields) {
    text += (first ? "" : " ") + vorn::toKebabCase(field.name) + "=" +
            std::visit(PrintedFieldValue(), field.value);
    first = false;
  }
  return text + '}';
}

/// fieldValueText of one side of a field difference: (none) for the side
/// that lacks the field.
std::string sideValueText(const std::optional<FieldValue> &value) {
  // A field that is present but holds an empty string reads '' instead, so absence and emptiness
  // stay distinct.
  return value ? fieldValueText(*value) : "(none)";
}

std::string displayValue(const std::string &value) { return value.empty() ? "''" : value; }

// `count` is unsigned, so callers that pass a difference of widths must first make sure the column
// is at least as wide as the text; otherwise the subtraction wraps to a huge count.
void pad(std::string &text, size_t count) { text.append(count, ' '); }

} // namespace

// The StringRef is built from pointer and length, so `text` need not end in a null character and
// may be a slice of a longer string.
std::string quotedText(std::string_view text) {
  std::string out;
  quor::raw_string_ostream os(out);
  quor::cl::printQuoted(os, quor::StringRef(text.data(), text.size()));
  return out;
}

std::string shownText(std::string_view text) {
  std::string out;
  quor::raw_string_ostream os(out);
  quor::cl::printEscaped(os, quor::StringRef(text.data(), text.size()));
  os.flush();
  return out;
}

namespace {

/// shownText of each line of `text`, the line ends kept.
std::string shownLines(std::string_view text) {
  // Each pass of the loop takes one line off the front. The newline is kept out of the piece given
  // to shownText and put back raw, so only the content of lines is escaped. A last line without a
  // newline ends the loop by the break; text that ends in one leaves nothing over and adds no
  // extra line.
  std::string shown;
  while (!text.empty()) {
    size_t end = text.find('\n');
    shown += shownText(text.substr(0, end));
    if (end == std::string_view::npos)
      break;
    shown += '\n';
    text.remove_prefix(end + 1);
  }
  return shown;
}

} // namespace

// An option with no default reads none, and one whose default is the empty string reads ''.
std::string defaultValueText(const OptionInfo &option) {
  if (!option.defaultValue)
    return "none";
  return displayValue(reportedValue(option.kind, *option.defaultValue));
}

// Exact values come before patterns, in one list with nothing to mark where the patterns begin.
// With both lists empty the result is empty, which optionsText avoids by asking known.empty()
// first.
std::string knownValuesText(const KnownValues &known) {
  std::string text;
  for (const std::vector<std::string> *list : {&known.values, &known.patterns})
    for (const std::string &value : *list)
      text += (text.empty() ? "" : ", ") + value;
  return text;
}

std::string fieldValueText(const FieldValue &value) {
  // Only a bare empty string is treated here. An empty list still prints as {}, and empty elements
  // inside a list are left to the visitor.
  if (const std::string *text = std::get_if<std::string>(&value); text && text->empty())
    return "''";
  return std::visit(PrintedFieldValue(), value);
}

// Collapses each run of consecutive numbers: 1, 2, 3, 5, 7, 8 becomes "1-3, 5, 7-8". A run grows
// only while the next number is exactly one more, so the input should be ascending without
// repeats; 3, 3 would print as "3, 3".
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
    // `last` is never below `i`, so the loop moves on by at least one number.
    i = last + 1;
  }
  return text;
}

namespace {

/// A note's value as it appears in `option=value`: option text when that is
/// plain printable ASCII, else the value quoted.
std::string assignedValueText(const OptionNote &note) {
  std::optional<std::string> text = formatOptionValue(note.valueKind, note.value);
  // A space counts as not plain, since it would blur where the value ends. Bytes from 0x80 up fail
  // on either kind of char: as signed they are negative and fail the first test, as unsigned they
  // fail the second.
  auto plain = [](const std::string &spelled) {
    return std::all_of(spelled.begin(), spelled.end(), [](char c) { return c > ' ' && c < 0x7f; });
  };
  // Empty text is passed over as well, so an empty string shows as a quoted value and not as
  // nothing after the equals sign.
  if (text && !text->empty() && plain(*text))
    return *text;
  if (const std::string *held = std::get_if<std::string>(&note.value))
    return quotedText(*held);
  // Reached only by values that are not strings; these stay unquoted, and one that has no option
  // text gives an empty string.
  return text.value_or(std::string());
}

// Quoting each value keeps a comma inside a value from looking like the separator between two.
std::string joinedQuoted(const std::vector<std::string> &values) {
  std::string text;
  for (size_t i = 0; i < values.size(); ++i)
    text += (i == 0 ? "" : ", ") + quotedText(values[i]);
  return text;
}

/// What the note says about the option, wherever its pipeline stands.
std::string noteFinding(const OptionNote &note) {
  // The role of `consequence` depends on the kind: a closing clause for NotOneOf, what follows
  // "so" for MissingRequired, the receiver of the value for Narrowed, and the sort of thing that
  // is not known for Unknown. Unknown leaves the switch and is worded below it; the other kinds
  // return from their case.
  switch (note.kind) {
  case OptionNote::Kind::NotOneOf: {
    // A string held by the note is quoted directly. Only other types go through assignedValueText,
    // which quotes nothing but strings, so the value is never quoted twice.
    const std::string *text = std::get_if<std::string>(&note.value);
    std::string message = note.option + " " + quotedText(text ? *text : assignedValueText(note)) +
                          " is none of " + joinedQuoted(note.expected) + "; " + note.consequence;
    if (!note.suggestion.empty())
      message += " (did you mean " + quotedText(note.suggestion) + "?)";
    return message;
  }
  case OptionNote::Kind::MissingRequired:
    return "no " + note.option + " given for " + note.pipeline + ", so " + note.consequence;
  case OptionNote::Kind::Narrowed:
    // For example, 4294967301 is 2^32 + 5, so its low 32 bits are 5. The number shown is the
    // note's own `received` text; nothing is computed here.
    return note.option + "=" + assignedValueText(note) + " reaches " + note.consequence + " as " +
           note.received + " (its low 32 bits); write a value that fits in 32 bits";
  case OptionNote::Kind::Unknown:
    break;
  }
  std::string message = note.option + "=" + assignedValueText(note) + ": ";
  // A suggestion ends the message early and replaces the list of known values. Without a
  // suggestion, an empty `consequence` is filled in below by "no known value", so the list always
  // follows some statement of what is wrong.
  if (!note.consequence.empty())
    message += "no known " + note.consequence + "; ";
  // Known values come from the pipeline's own data, not from input, so
  // they need no quoting.
  if (!note.suggestion.empty())
    return message + "did you mean " + note.suggestion + "?";
  if (note.consequence.empty())
    message += "no known value; ";
  message += "known values: ";
  for (size_t i = 0; i < note.expected.size(); ++i)
    message += (i == 0 ? "" : ", ") + note.expected[i];
  return message;
}

} // namespace

std::string noteMessage(const OptionNote &note) {
  // Without a place the finding stands alone; with one, the pipeline's name and its line and
  // column go in front.
  if (!note.place)
    return noteFinding(note);
  return note.pipeline + " at " + std::to_string(note.place->position.line) + ':' +
         std::to_string(note.place->position.column) + ": " + noteFinding(note);
}

std::string noteText(const OptionNote &note) { return "note: " + noteMessage(note) + '\n'; }

std::string optionsText(const std::vector<OptionInfo> &options) {
  std::string text;
  for (const OptionInfo &option : options) {
    text += option.name + " (" + optionTypeName(option.kind) +
            ", default: " + defaultValueText(option) + ")\n    " + option.description + '\n';
    if (!option.known.empty())
      text += "    known values: " + knownValuesText(option.known) + '\n';
  }
  return text;
}

namespace {

// A pipeline text as one header line: each run of white space (a dumped
// pipeline spans many lines) becomes one space, or none next to a bracket or
// a comma, and a long text is cut, at a
// character boundary, so the header stays one readable line.
std::string headerLabel(std::string_view text) {
  // Counted in bytes of the collapsed text before escaping, so the label returned can be longer,
  // both by its escapes and by the three dots.
  constexpr size_t kWidth = 72;
  std::string label;
  bool pendingSpace = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
      // White space is only remembered here and written when another character follows, so
      // trailing space disappears. Leading space is dropped because the label is still empty,
      // which also means label.back() below is never called on an empty label.
      pendingSpace = !label.empty();
      continue;
    }
    // "a( b , c )" becomes "a(b, c)": the space is dropped after an opening bracket and before a
    // closing one or a comma, but one space is kept after a comma.
    if (pendingSpace && label.back() != '(' && c != ')' && c != ',')
      label += ' ';
    pendingSpace = false;
    label += c;
  }
  if (label.size() <= kWidth)
    return shownText(label);
  // Back to the lead byte of a sequence the cut would split; a stray
  // continuation byte is a character of its own.
  size_t cut = kWidth;
  // Looks back over continuation bytes for the lead byte of the last character before the cut.
  // With a three-byte character whose lead is at index 70, back reaches 2, length 3 exceeds it,
  // and the cut moves to 70. With the lead at index 69 all three bytes fit and the cut stays at
  // 72. If the three bytes looked at are all continuation bytes, the cut also stays.
  for (size_t back = 1; back <= 3 && back <= cut; ++back) {
    auto byte = static_cast<unsigned char>(label[cut - back]);
    if ((byte & 0xC0) == 0x80)
      continue;
    size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    if (length > back)
      cut -= back;
    break;
  }
  // The cut comes before the escaping, so an escape sequence is never split.
  label.resize(cut);
  return shownText(label) + "...";
}

} // namespace

std::string diffText(const PipelineDiffResult &diff, std::string_view textA,
                     std::string_view textB) {
  return diffText(diff, textA, textB, DiffMarks());
}

void writeDiffText(std::ostream &out, const PipelineDiffResult &diff, std::string_view textA,
                   std::string_view textB, const DiffMarks &marks) {
  using Change = StepDifference::Change;
  // A changed step carries both numbers, as in "A3 B4". The pointers are followed unchecked: a
  // removed step must have `a`, an added one `b`, and a changed one both.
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
  // For a changed step this is A's side, so the anchor path and pass name printed are those of A.
  auto sideStep = [](const StepDifference &difference) -> const PipelineStep & {
    return difference.a ? *difference.a : *difference.b;
  };
  // Every line passes here: what it holds of the input is shown escaped,
  // and only the marks may hold controls.
  auto marked = [](const DiffMarks::Pair &pair, const std::string &line) {
    // The marks are joined on outside shownText, so their control characters survive, and the
    // closing mark comes before the newline, so a mark does not run into the next line.
    return pair.before + shownText(line) + pair.after + '\n';
  };
  out << marked(marks.heading,
                "--- A: " + headerLabel(textA) + " (" + std::to_string(diff.stepsA) + " steps)");
  out << marked(marks.heading,
                "+++ B: " + headerLabel(textB) + " (" + std::to_string(diff.stepsB) + " steps)");
  // A first round over the differences finds the column widths, and a second prints. The anchor
  // paths are measured as escaped, the form in which they are padded.
  size_t width = 0, anchorWidth = 0;
  // Steps of one manager share their path: each is measured once.
  const std::string *measured = nullptr;
  for (const StepDifference &difference : diff.differences) {
    width = std::max(width, label(difference).size());
    const std::string &path = sideStep(difference).anchorPath.str();
    // Comparing addresses only saves work: measuring an equal path again cannot change the
    // maximum.
    if (&path != measured)
      anchorWidth = std::max(anchorWidth, shownText(path).size());
    measured = &path;
  }
  for (const StepDifference &difference : diff.differences) {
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
    // `width` is the maximum over these same labels, so the difference cannot wrap. With a width
    // of 5 from "A3 B4", the label "A7" gets 5 - 2 + 2 = 5 spaces.
    pad(line, width - where.size() + 2);
    line += anchorPath;
    pad(line, anchorWidth - anchorPath.size() + 2);
    // A step on one side only is printed whole, with its fields. A changed step gives just its
    // name here, then one indented line for each part that differs.
    if (difference.change != Change::Changed) {
      out << marked(pair, line + stepPassText(step));
      continue;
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
  }
  if (diff.nestingDiffers)
    out << marked(marks.changed,
                  "~  the steps agree, but their grouping into nested pass managers differs");
  out << std::to_string(diff.count(Change::Removed)) + " removed, " +
             std::to_string(diff.count(Change::Added)) + " added, " +
             std::to_string(diff.count(Change::Changed)) + " changed\n";
}

std::string diffText(const PipelineDiffResult &diff, std::string_view textA, std::string_view textB,
                     const DiffMarks &marks) {
  std::ostringstream out;
  writeDiffText(out, diff, textA, textB, marks);
  return out.str();
}

namespace {

std::string passHeading(const vorn::PassInfo &pass) {
  return pass.getName().str() + "\n    " + pass.getSummary().str() +
         "\n    constructor: " + pass.getConstructorName().str() +
         ", record: " + (pass.hasRecord() ? pass.getRecordName().str() : "none") + '\n';
}

} // namespace

std::string passLibraryText(const vorn::PassInfoList &passes) {
  std::string text;
  for (const vorn::PassInfo &pass : passes)
    text += passHeading(pass);
  return text;
}

std::string passInfoText(const vorn::PassInfo &pass) {
  std::string text = passHeading(pass);
  if (pass.getFields().empty())
    return text + "    fields: none\n";
  text += "    fields:\n";
  for (const vorn::PassFieldInfo &field : pass.getFields())
    text += "      " + field.name + " (" + vorn::getPassFieldTypeName(field.type).str() +
            ", default: " + (field.defaultText.empty() ? "''" : field.defaultText) + ")\n";
  return text;
}

namespace {

std::string describeAddedSteps(const std::vector<AddedStep> &added) {
  std::string text;
  // Takes neighbours with the same `after` as one group: values 0, 0, 4 give "2 more steps before
  // step 1; 1 more step after step 4". Equal values that are not adjacent would form separate
  // groups.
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
  // The groups hold pointers into explanation.trials, so the explanation must outlive the result
  // and its trials must not be moved meanwhile.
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
  // Being stable, the sort leaves groups with equal step counts in the order their first trials
  // came.
  std::stable_sort(groups.begin(), groups.end(), [](const auto &x, const auto &y) {
    return x.front()->steps > y.front()->steps;
  });
  return groups;
}

} // namespace

std::string explainText(const OptionExplanation &explanation) {
  const ExplainedOption &option = explanation.option;
  auto valueText = [&](const OptionValue &value) {
    return shownText(displayValue(reportedValue(option.kind, value)));
  };
  std::string text = option.name + " of " + explanation.pipeline + " (" +
                     optionTypeName(option.kind) + "): " + valueText(option.value) + "\n    " +
                     option.description + '\n';
  text += "built again with " + option.name + " set to:";
  for (size_t i = 0; i < explanation.trials.size(); ++i)
    text += (i == 0 ? " " : ", ") + valueText(explanation.trials[i].value);
  if (explanation.trials.empty())
    text += " (no other value is accepted)";
  text += "\n\n";

  const std::string steps = std::to_string(explanation.steps);
  if (!explanation.changesPasses()) {
    text += "which passes run: unchanged (" + steps + " steps with every value)\n";
  } else {
    text += "which passes run: changes with the value\n";
    text += "  " + steps + " steps  " + valueText(option.value) + " (as given)\n";
    for (const std::vector<const ExplainTrial *> &group : trialsByPasses(explanation)) {
      // Members of a group leave out and add the same steps, so the first one's counts and step
      // lists speak for them all.
      const ExplainTrial &first = *group.front();
      text += "  " + std::to_string(first.steps) + " steps  ";
      for (size_t i = 0; i < group.size(); ++i)
        text += (i == 0 ? "" : ", ") + valueText(group[i]->value);
      text += ':';
      // The semicolon is written only when added steps follow. Steps 4 to 6 left out of 14 and one
      // added after step 9 read "12 steps", then "without steps 4-6; 1 more step after step 9".
      if (!first.withoutSteps.empty())
        text += " without steps " + stepRanges(first.withoutSteps) +
                (first.addedSteps.empty() ? "" : ";");
      if (!first.addedSteps.empty())
        text += ' ' + describeAddedSteps(first.addedSteps);
      text += '\n';
    }
    text += "  ('vorn-gpu-pipelines diff' shows the steps of two values side by side)\n";
  }

  // The cells are shown escaped before the columns are measured;
  // shownLines takes care of the rest of the text.
  std::vector<std::vector<std::string>> rows;
  for (const ReachedField &field : explanation.fields) {
    // One trial serves as the example, so each reached field must come with at least one.
    const FieldTrial &example = field.trials.front();
    rows.push_back({"step " + std::to_string(field.step), shownText(field.anchorPath),
                    shownText(field.pass),
                    vorn::toKebabCase(field.field) + ": " + shownText(fieldValueText(field.value)) +
                        " (" + option.name + "=" + valueText(example.value) + ": " +
                        shownText(fieldValueText(example.fieldValue)) + ")"});
  }
  text += "\nrecord fields reached: ";
  if (rows.empty())
    return shownLines(text + "none\n");
  text += std::to_string(rows.size()) + '\n';
  // Only the first three cells are aligned; the fourth ends the line and needs no padding.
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
  return shownLines(text);
}

} // namespace vgp

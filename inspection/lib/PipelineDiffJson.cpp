//===- PipelineDiffJson.cpp - Two built pipelines compared, as JSON -------===//
#include "inspection/PipelineDiffJson.h"

#include "inspection/JsonFormat.h"
#include "inspection/JsonWriter.h"
#include "inspection/NotesJson.h"
#include "inspection/PipelineJson.h"

#include "DiffSource.h"

#include <utility>

using nlohmann::ordered_json;

namespace vgp {

namespace {

using Change = StepDifference::Change;

// The short form used for both sides of a changed step: enough to find the step, without its
// fields, since the entry lists those that differ on its own.
ordered_json stepReference(const PipelineStep &step) {
  return {{"step", step.number}, {"anchor", step.anchorPath}, {"name", step.pass}};
}

// An empty optional means that side's step has no such field, and it becomes null so that "a" and
// "b" are both present in each field entry.
ordered_json optionalFieldJson(const std::optional<FieldValue> &value) {
  return value ? fieldValueJson(*value) : ordered_json(nullptr);
}

// The change decides which optionals may be dereferenced: a removal needs `a`, an addition needs
// `b`, and a changed step needs both. One-sided steps are written in full by stepJson.
ordered_json differenceJson(const StepDifference &difference) {
  switch (difference.change) {
  case Change::Removed:
    return {{"change", "removed"}, {"a", stepJson(*difference.a)}};
  case Change::Added:
    return {{"change", "added"}, {"b", stepJson(*difference.b)}};
  case Change::Changed:
    break;
  }
  const PipelineStep &a = *difference.a;
  const PipelineStep &b = *difference.b;
  ordered_json entry = {{"change", "changed"}, {"a", stepReference(a)}, {"b", stepReference(b)}};
  // "constructor" and "record" appear only when they differ, while "fields" is written even when
  // it is empty, as for a step where just the constructor changed.
  if (difference.constructorDiffers())
    entry["constructor"] = {{"a", a.constructor}, {"b", b.constructor}};
  if (difference.recordDiffers())
    entry["record"] = {{"a", a.record}, {"b", b.record}};
  ordered_json fields = ordered_json::array();
  for (const FieldDifference &field : difference.fields)
    fields.push_back({{"name", field.name},
                      {"a", optionalFieldJson(field.a)},
                      {"b", optionalFieldJson(field.b)}});
  entry["fields"] = std::move(fields);
  return entry;
}

ordered_json diffNotesJson(const std::vector<OptionNote> &notesA,
                           const std::vector<OptionNote> &notesB) {
  ordered_json notes = ordered_json::array();
  // The pairs hold pointers, so neither note vector is copied. All notes of A come before those of
  // B, each group in its given order.
  for (const auto &[side, sideNotes] : {std::pair("a", &notesA), std::pair("b", &notesB)})
    for (const OptionNote &note : *sideNotes) {
      ordered_json entry = {{"side", side}};
      // "side" is set before the merge so that it comes first in the entry; update would overwrite
      // it if the note had a key of that name.
      entry.update(noteJson(note));
      notes.push_back(std::move(entry));
    }
  return notes;
}

/// The keys before "differences".
ordered_json diffHead(const detail::DiffSource &diff) {
  ordered_json document = jsonDocument(JsonKind::Diff);
  document["equal"] = diff.equal();
  document["removed"] = diff.removed;
  document["added"] = diff.added;
  document["changed"] = diff.changed;
  document["steps"] = {{"a", diff.stepsA}, {"b", diff.stepsB}};
  document["nestingDiffers"] = diff.nestingDiffers;
  return document;
}

// Writes the same keys in the same order as pipelineDiffJson, but turns each difference into JSON
// only when it is visited and drops it once written, so the whole list is never held as one JSON
// value. A key added to one of the two functions has to be added to the other.
void writeDiffJson(std::ostream &out, const detail::DiffSource &diff,
                   const std::vector<OptionNote> &notesA, const std::vector<OptionNote> &notesB) {
  JsonWriter json(out);
  json.openObject();
  // The head needs a name of its own: items() only refers to the object, and a temporary made in
  // the loop header could be gone before the first pass through the loop.
  const ordered_json head = diffHead(diff);
  for (const auto &[key, value] : head.items())
    json.member(key, value);
  json.key("differences");
  json.openArray();
  diff.forEachDifference(
      [&](const StepDifference &difference) { json.value(differenceJson(difference)); });
  // Closes the array, so that "notes" becomes a member of the outer object, which the last close
  // ends.
  json.close();
  json.member("notes", diffNotesJson(notesA, notesB));
  json.close();
}

} // namespace

ordered_json pipelineDiffJson(const PipelineDiffResult &diff, const std::vector<OptionNote> &notesA,
                              const std::vector<OptionNote> &notesB) {
  ordered_json differences = ordered_json::array();
  for (const StepDifference &difference : diff.differences)
    differences.push_back(differenceJson(difference));
  // Both kinds of diff go through DiffSource, so the head is built by one function for the
  // in-memory and the streamed document.
  ordered_json document = diffHead(detail::diffSource(diff));
  document["differences"] = std::move(differences);
  document["notes"] = diffNotesJson(notesA, notesB);
  return document;
}

void writePipelineDiffJson(std::ostream &out, const PipelineDiffResult &diff,
                           const std::vector<OptionNote> &notesA,
                           const std::vector<OptionNote> &notesB) {
  writeDiffJson(out, detail::diffSource(diff), notesA, notesB);
}

// A PipelineComparison keeps pointers to the two pass managers and makes the steps while it is
// visited, so both managers must still be alive during this call.
void writePipelineDiffJson(std::ostream &out, const PipelineComparison &diff,
                           const std::vector<OptionNote> &notesA,
                           const std::vector<OptionNote> &notesB) {
  writeDiffJson(out, detail::diffSource(diff), notesA, notesB);
}

} // namespace vgp

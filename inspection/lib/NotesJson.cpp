//===- NotesJson.cpp - Notes on likely mistakes, as JSON ------------------===//
#include "inspection/NotesJson.h"

#include "inspection/PipelineJson.h"
#include "inspection/TextFormat.h"

using nlohmann::ordered_json;

namespace vgp {

// Converts notes on option values to JSON, one object per note in the order given. notesJson calls
// noteJson for each, which takes the kind's name and the place from the helpers here and the
// message from noteMessage.
const char *noteKindName(OptionNote::Kind kind) {
  switch (kind) {
  case OptionNote::Kind::NotOneOf:
    return "not-one-of";
  case OptionNote::Kind::MissingRequired:
    return "missing-required";
  case OptionNote::Kind::Narrowed:
    return "narrowed";
  case OptionNote::Kind::Unknown:
    break;
  }
  return "unknown-value";
}

namespace {

// A note without a place still gets the "place" key, holding null, so readers find the same keys
// in every note.
ordered_json placeJson(const std::optional<NotePlace> &place) {
  if (!place)
    return nullptr;
  return {{"offset", place->offset},
          {"line", place->position.line},
          {"column", place->position.column}};
}

} // namespace

// An empty suggestion means there is none and becomes null rather than "".
ordered_json noteJson(const OptionNote &note) {
  return {{"kind", noteKindName(note.kind)},
          {"pipeline", note.pipeline},
          {"option", note.option},
          {"value", optionValueJson(note.value)},
          {"suggestion",
           note.suggestion.empty() ? ordered_json(nullptr) : ordered_json(note.suggestion)},
          {"place", placeJson(note.place)},
          {"message", noteMessage(note)}};
}

ordered_json notesJson(const std::vector<OptionNote> &notes) {
  // Keeps an empty list of notes as [] rather than null.
  ordered_json array = ordered_json::array();
  for (const OptionNote &note : notes)
    array.push_back(noteJson(note));
  return array;
}

} // namespace vgp

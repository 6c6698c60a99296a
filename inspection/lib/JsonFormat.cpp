//===- JsonFormat.cpp - The kinds of JSON document, named and versioned ---===//
#include "inspection/JsonFormat.h"

#include <iterator>

namespace vgp {

namespace {

// Maps each JsonKind to a name and a version through one constant table, indexed directly by the
// enumerator's value. The name and version lookups share that index, and jsonFormat joins their
// results into the string that jsonDocument puts first in a new document.
struct KindEntry {
  JsonKind kind;
  const char *name;
  int version;
};

// In the order of JsonKind.
constexpr KindEntry kKinds[] = {
    {JsonKind::List, "list", 1},
    {JsonKind::Options, "options", 1},
    {JsonKind::Print, "print", 1},
    {JsonKind::Build, "build", 1},
    {JsonKind::Explain, "explain", 1},
    {JsonKind::Diff, "diff", 1},
    {JsonKind::Fingerprint, "fingerprint", 1},
    {JsonKind::Passes, "passes", 1},
    {JsonKind::Pass, "pass", 1},
    {JsonKind::Error, "error", 1},
};

// Runs at compile time, so a row out of place stops the build instead of giving a kind its
// neighbour's name.
constexpr bool kindsInOrder() {
  for (size_t i = 0; i < std::size(kKinds); ++i)
    if (static_cast<size_t>(kKinds[i].kind) != i)
      return false;
  return true;
}
static_assert(kindsInOrder(), "kKinds lists each JsonKind at its enumerator's position");

// The index is not bounds-checked: the kind must have a row in the table.
const KindEntry &entry(JsonKind kind) { return kKinds[static_cast<size_t>(kind)]; }

} // namespace

std::vector<JsonKind> jsonKinds() {
  std::vector<JsonKind> kinds;
  for (const KindEntry &kind : kKinds)
    kinds.push_back(kind.kind);
  return kinds;
}

const char *jsonKindName(JsonKind kind) { return entry(kind).name; }

int jsonKindVersion(JsonKind kind) { return entry(kind).version; }

// JsonKind::List, for example, gives "vorn-gpu-pipelines/list/1".
std::string jsonFormat(JsonKind kind) {
  return std::string("vorn-gpu-pipelines/") + jsonKindName(kind) + "/" +
         std::to_string(jsonKindVersion(kind));
}

nlohmann::ordered_json jsonDocument(JsonKind kind) { return {{"format", jsonFormat(kind)}}; }

} // namespace vgp

//===- JsonFormat.h - The kinds of JSON document, named and versioned -----===//
//
// Every JSON document of the tool is one object whose first key, "format",
// names its kind and the version of its layout: "vorn-gpu-pipelines/build/1".
// Within a version keys may be added, never removed, renamed or given
// another type; such a change takes the next version. Each kind has a JSON
// Schema (2020-12), KIND.schema.json, installed under
// share/vorn-gpu-pipelines/schemas/ and described in docs/json.md.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_JSONFORMAT_H
#define VGP_INSPECTION_JSONFORMAT_H

#include "inspection/Export.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace vgp {

enum class JsonKind {
  List,
  Options,
  Print,
  Build,
  Explain,
  Diff,
  Fingerprint,
  Passes,
  Pass,
  Error
};

/// Every kind, in the order of the enumeration.
VGP_INSPECTION_API std::vector<JsonKind> jsonKinds();

/// The kind's name, as the format and the schema's file name spell it:
/// "build".
VGP_INSPECTION_API const char *jsonKindName(JsonKind kind);

/// The version of the kind's layout.
VGP_INSPECTION_API int jsonKindVersion(JsonKind kind);

/// The value of the "format" key: "vorn-gpu-pipelines/build/1".
VGP_INSPECTION_API std::string jsonFormat(JsonKind kind);

/// A document of the kind with nothing but its "format" key, for the writer
/// to add the rest to.
VGP_INSPECTION_API nlohmann::ordered_json jsonDocument(JsonKind kind);

} // namespace vgp

#endif

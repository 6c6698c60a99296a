//===- RefusalJson.cpp - Why a command refused, as JSON -------------------===//
#include "inspection/RefusalJson.h"

#include "inspection/JsonFormat.h"

#include "quor/CommandLine.h"

using nlohmann::ordered_json;

namespace vgp {

// Carries a pipeline text failure over into a refusal and writes a refusal as the error document.
// The failure's column becomes the refusal's offset, from which refusalJson works out line and
// column again using the refusal's own text, so text and offset have to belong together.
Refusal refusalOf(const PipelineTextFailure &failure) {
  return {failure.unknownName ? Refusal::Kind::UnknownName : Refusal::Kind::InvalidText,
          failure.message, failure.text, failure.column};
}

const char *refusalKindName(Refusal::Kind kind) {
  switch (kind) {
  case Refusal::Kind::InvalidText:
    return "invalid-text";
  case Refusal::Kind::UnknownName:
    return "unknown-name";
  case Refusal::Kind::Usage:
    return "usage";
  case Refusal::Kind::Internal:
    // Leaves the switch to share the final return, so a value outside the enumerators also reads
    // as internal. Without a default label, compilers can warn about an enumerator that is not
    // handled.
    break;
  }
  return "internal";
}

ordered_json refusalJson(const Refusal &refusal) {
  quor::cl::TextPosition place = quor::cl::positionInText(refusal.text, refusal.offset);
  ordered_json document = jsonDocument(JsonKind::Error);
  document["error"] = {{"kind", refusalKindName(refusal.kind)},
                       {"message", refusal.message},
                       {"text", refusal.text},
                       {"offset", refusal.offset},
                       {"line", place.line},
                       {"column", place.column}};
  return document;
}

} // namespace vgp

//===- RefusalJson.cpp - Why a command refused, as JSON -------------------===//
#include "inspection/RefusalJson.h"

#include "inspection/JsonFormat.h"

#include <algorithm>

using nlohmann::ordered_json;

namespace vgp {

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
    break;
  }
  return "internal";
}

namespace {

/// The length of the well-formed UTF-8 sequence at `pos`, or 0 when the byte
/// there starts none (overlong, a surrogate, beyond U+10FFFF, cut short).
size_t sequenceLength(std::string_view text, size_t pos) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(pos);
  if (lead < 0x80)
    return 1;
  size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || pos + length > text.size())
    return 0;
  for (size_t i = 1; i < length; ++i)
    if ((byte(pos + i) & 0xC0) != 0x80)
      return 0;
  unsigned char second = byte(pos + 1);
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
      (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90))
    return 0;
  return length;
}

} // namespace

TextPlace placeInText(std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  TextPlace place;
  for (size_t pos = 0; pos < offset;) {
    if (text[pos] == '\n') {
      ++place.line;
      place.column = 1;
      ++pos;
      continue;
    }
    size_t length = std::max<size_t>(sequenceLength(text, pos), 1);
    // A character that the offset falls inside is the one it points at.
    if (pos + length > offset)
      break;
    ++place.column;
    pos += length;
  }
  return place;
}

ordered_json refusalJson(const Refusal &refusal) {
  TextPlace place = placeInText(refusal.text, refusal.offset);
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

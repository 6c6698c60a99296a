//===- DisplayUnits.h - Input text as a terminal would show it ------------===//
//
// Text from input is shown in messages one unit at a time: a well-formed
// UTF-8 character, or a single byte that is not part of one. A unit is safe
// to show as it is unless it is a C0 control, DEL, a C1 control (U+0080 to
// U+009F, which terminals obey as commands) or a byte of malformed UTF-8
// (overlong forms, surrogates, values past U+10FFFF, stray or missing
// continuation bytes). Both the quoting of names and values and the echo
// under an error message walk the text with nextDisplayUnit, so they agree
// on what is a character and what is unsafe, and so do the tool's checks of
// the messages it passes on.
//
//===----------------------------------------------------------------------===//
#ifndef QUOR_DISPLAYUNITS_H
#define QUOR_DISPLAYUNITS_H

#include "quor/StringRef.h"

#include <cstddef>
#include <cstdint>

namespace quor {

struct DisplayUnit {
  /// Bytes of the unit, at least one.
  size_t length = 1;
  /// False for controls and malformed bytes.
  bool showable = false;
};

/// The unit starting at byte `pos` of `text` (pos < text.size()).
inline DisplayUnit nextDisplayUnit(StringRef text, size_t pos) {
  auto byteAt = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byteAt(pos);
  if (lead < 0x80)
    return DisplayUnit{1, lead >= 0x20 && lead != 0x7F};
  size_t length;
  uint32_t codePoint;
  // The smallest code point each length may encode; anything below it is an
  // overlong form.
  uint32_t minimum;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1F;
    minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0F;
    minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07;
    minimum = 0x10000;
  } else {
    return DisplayUnit{1, false};
  }
  if (text.size() - pos < length)
    return DisplayUnit{1, false};
  for (size_t i = 1; i < length; ++i) {
    const unsigned char next = byteAt(pos + i);
    if ((next & 0xC0) != 0x80)
      return DisplayUnit{1, false};
    codePoint = codePoint << 6 | (next & 0x3F);
  }
  if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
    return DisplayUnit{1, false};
  return DisplayUnit{length, codePoint > 0x9F};
}

} // namespace quor

#endif

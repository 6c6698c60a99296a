//===- DisplayUnits.h - Input text as a terminal would show it ------------===//
//
// Text from input is shown in messages one unit at a time: a well-formed
// UTF-8 character, or a single byte that is not part of one. A unit is safe
// to show as it is unless it is a C0 control, DEL, a C1 control (U+0080 to
// U+009F, which terminals obey as commands) or a byte of malformed UTF-8
// (overlong forms, surrogates, values past U+10FFFF, stray or missing
// continuation bytes), or an invisible character: a format character (the
// zero-width space U+200B, joiners, bidirectional controls, the byte-order
// mark U+FEFF, ...), a line or paragraph separator, a filler or a variation
// selector, which a terminal shows as nothing or as a space although it
// changes the text. Both the quoting of names and values and the echo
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
  /// False for controls, malformed bytes and invisible characters.
  bool showable = false;
  /// A well-formed character that shows as nothing (see above); its code
  /// point is `codePoint`.
  bool invisible = false;
  uint32_t codePoint = 0;
};

/// Whether the character `codePoint` is invisible: the format characters of
/// Unicode, the line and paragraph separators, the combining grapheme
/// joiner, the Hangul fillers and the variation selectors.
inline bool isInvisibleCodePoint(uint32_t codePoint) {
  struct Range {
    uint32_t first, last;
  };
  static constexpr Range kInvisible[] = {
      {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x0600, 0x0605},   {0x061C, 0x061C},
      {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x08E2, 0x08E2},   {0x115F, 0x1160},
      {0x17B4, 0x17B5},   {0x180B, 0x180F},   {0x200B, 0x200F},   {0x2028, 0x202E},
      {0x2060, 0x2064},   {0x2066, 0x206F},   {0x3164, 0x3164},   {0xFE00, 0xFE0F},
      {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
      {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
      {0xE0001, 0xE0001}, {0xE0020, 0xE007F}, {0xE0100, 0xE01EF}};
  for (const Range &range : kInvisible)
    if (codePoint >= range.first && codePoint <= range.last)
      return true;
  return false;
}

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
  if (codePoint <= 0x9F)
    return DisplayUnit{length, false};
  const bool invisible = isInvisibleCodePoint(codePoint);
  return DisplayUnit{length, !invisible, invisible, codePoint};
}

} // namespace quor

#endif

//===- TextPieces.h - What the text renderers share -----------------------===//
//
// The pieces of text that more than one renderer of TextFormat.h writes: a
// field value as its record prints it, a value for a listing, a number of
// steps, and padding of columns.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_LIB_TEXTPIECES_H
#define VGP_INSPECTION_LIB_TEXTPIECES_H

#include "inspection/RecordFields.h"

#include <cstddef>
#include <string>

namespace vgp {
namespace detail {

/// A field value as the record prints it (a string braced where option text
/// needs it, a list as `{a,b}`).
std::string printedFieldValue(const FieldValue &value);

/// A value in a listing: '' for the empty string.
inline std::string displayValue(const std::string &value) { return value.empty() ? "''" : value; }

/// "1 step", "23 steps".
inline std::string stepCount(size_t count) {
  return std::to_string(count) + (count == 1 ? " step" : " steps");
}

/// `count` spaces added to `text`.
inline void pad(std::string &text, size_t count) { text.append(count, ' '); }

} // namespace detail
} // namespace vgp

#endif

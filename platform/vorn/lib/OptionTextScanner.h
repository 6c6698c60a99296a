//===- OptionTextScanner.h - Groups and quotes in option text -------------===//
//
// The one place that knows how `{...}` groups and '...' / "..." quotes
// delimit option text. Used by the option-text parser, the list splitter and
// the pipeline-text splitter. Scanning is iterative: nesting depth costs no
// stack.
//
//===----------------------------------------------------------------------===//
#ifndef VORN_LIB_OPTIONTEXTSCANNER_H
#define VORN_LIB_OPTIONTEXTSCANNER_H

#include "quor/StringRef.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace vorn {
namespace detail {

/// How a report of a name that no option has starts. The pipeline-text
/// reader tells that refusal (a name for something that does not exist)
/// from the others by it.
inline constexpr std::string_view kUnknownOptionPhrase = "unknown option ";
/// How the pass registry ends its report of option text for a pass without
/// options: any name in such text names no option.
inline constexpr std::string_view kNoOptionsPhrase = " has no options";

/// The six separators of option text: space, tab, newline, carriage
/// return, vertical tab and form feed.
inline bool isOptionTextSpace(char c) {
  // '\t', '\n', '\v', '\f' and '\r' are the five codes from 9 to 13.
  return c == ' ' || static_cast<unsigned char>(c - '\t') <= '\r' - '\t';
}

namespace scanner_tables {
constexpr std::array<bool, 256> makeValueEnds() {
  std::array<bool, 256> ends{};
  for (unsigned char c : {' ', '\t', '\n', '\r', '\v', '\f', '{', '}', '\'', '"'})
    ends[c] = true;
  return ends;
}
inline constexpr std::array<bool, 256> kValueEnds = makeValueEnds();
} // namespace scanner_tables

/// The first byte at or after `pos` that is a separator, a brace or a quote:
/// where a value without groups and quotes ends, or where one needs
/// scanPiece.
inline size_t scanPlainValue(quor::StringRef text, size_t pos) {
  const char *data = text.data();
  const size_t size = text.size();
  while (pos < size && !scanner_tables::kValueEnds[static_cast<unsigned char>(data[pos])])
    ++pos;
  return pos;
}

/// `text` without white space at either end (the same bytes as
/// isOptionTextSpace); all-blank text gives an empty slice at its end.
inline quor::StringRef trimOptionTextSpace(quor::StringRef text) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && isOptionTextSpace(text[first]))
    ++first;
  while (last > first && isOptionTextSpace(text[last - 1]))
    --last;
  return text.substr(first, last - first);
}

/// The end of the option name at `pos`: the first white space or '=' from
/// there, or the end of the text.
size_t scanOptionName(quor::StringRef text, size_t pos);
/// The same, stopping at a brace or a quote as well: for a name inside a
/// group that is not delimited yet.
size_t scanOptionNameInGroup(quor::StringRef text, size_t pos);

struct ScanError {
  enum class Kind { None, UnbalancedOpen, UnbalancedClose, UnterminatedQuote };
  Kind kind = Kind::None;
  /// Byte offset of the offending brace or quote.
  size_t offset = 0;

  explicit operator bool() const { return kind != Kind::None; }
  /// "unbalanced '{'", "unbalanced '}'" or "unterminated quote".
  const char *describe() const;
};

enum class StopAt { Space, Comma, GroupEnd };

/// Advances `pos` over `text` to the first character that ends the current
/// piece, skipping groups and quotes: white space at depth 0 (StopAt::Space),
/// a comma at depth 0 (StopAt::Comma), or the brace that closes a group
/// opened just before `pos` (StopAt::GroupEnd, which fails if it never
/// comes). Stops at the end of the text otherwise.
///
/// For StopAt::Space and StopAt::Comma, `openingGroupEnd`, when given,
/// receives the offset of the brace that closes a group opening right at
/// `pos`, or npos: the piece is exactly one group when that brace is its
/// last byte, which spares a second scan (see stripOneGroup).
ScanError scanPiece(quor::StringRef text, size_t &pos, StopAt stop,
                    size_t *openingGroupEnd = nullptr);

/// `value` without its outer braces when it is exactly one group, else
/// `value` itself.
quor::StringRef stripOneGroup(quor::StringRef value);

/// Where a value's bytes stand with respect to groups and quotes, as the
/// reader would see them again: what decides how the value must be printed
/// to read back.
struct ValueShape {
  /// Its groups balance and its quotes close, as in every value that option
  /// text can produce.
  bool balanced = true;
  /// A separator (isOptionTextSpace) outside every group and quote.
  bool separatorOutside = false;
  /// A comma outside every group and quote.
  bool commaOutside = false;
  /// The value is exactly one `{...}` group.
  bool oneGroup = false;
};

ValueShape shapeOfValue(quor::StringRef value);

} // namespace detail
} // namespace vorn

#endif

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

#include <cstddef>

namespace vorn {
namespace detail {

inline bool isOptionTextSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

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
ScanError scanPiece(quor::StringRef text, size_t &pos, StopAt stop);

/// `value` without its outer braces when it is exactly one group, else
/// `value` itself.
quor::StringRef stripOneGroup(quor::StringRef value);

} // namespace detail
} // namespace vorn

#endif

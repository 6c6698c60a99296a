//===- OptionTextScanner.cpp - Groups and quotes in option text -----------===//
#include "OptionTextScanner.h"

namespace vorn {
namespace detail {

const char *ScanError::describe() const {
  switch (kind) {
  case Kind::UnbalancedOpen:
    return "unbalanced '{': no matching '}'";
  case Kind::UnbalancedClose:
    return "unbalanced '}': no matching '{'";
  case Kind::UnterminatedQuote:
    return "unterminated quote";
  case Kind::None:
    break;
  }
  return "no error";
}

ScanError scanPiece(quor::StringRef text, size_t &pos, StopAt stop) {
  // Depth counts open groups; for GroupEnd the caller's group is depth 1.
  size_t depth = stop == StopAt::GroupEnd ? 1 : 0;
  size_t outermostOpen = pos == 0 ? 0 : pos - 1;
  const size_t size = text.size();
  while (pos < size) {
    char c = text[pos];
    if (c == '\'' || c == '"') {
      size_t close = text.find(c, pos + 1);
      if (close == quor::StringRef::npos)
        return ScanError{ScanError::Kind::UnterminatedQuote, pos};
      pos = close + 1;
      continue;
    }
    if (c == '{') {
      if (depth == 0)
        outermostOpen = pos;
      ++depth;
    } else if (c == '}') {
      if (depth == 0)
        return ScanError{ScanError::Kind::UnbalancedClose, pos};
      --depth;
      if (depth == 0 && stop == StopAt::GroupEnd)
        return ScanError{};
    } else if (depth == 0 && ((stop == StopAt::Space && isOptionTextSpace(c)) ||
                              (stop == StopAt::Comma && c == ','))) {
      return ScanError{};
    }
    ++pos;
  }
  if (depth > 0)
    return ScanError{ScanError::Kind::UnbalancedOpen, outermostOpen};
  return ScanError{};
}

quor::StringRef stripOneGroup(quor::StringRef value) {
  if (value.size() < 2 || value.front() != '{' || value.back() != '}')
    return value;
  size_t pos = 1;
  if (scanPiece(value, pos, StopAt::GroupEnd) || pos != value.size() - 1)
    return value;
  return value.substr(1, value.size() - 2);
}

} // namespace detail
} // namespace vorn

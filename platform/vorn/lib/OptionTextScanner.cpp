//===- OptionTextScanner.cpp - Groups and quotes in option text -----------===//
#include "OptionTextScanner.h"

#include <array>
#include <cstring>

namespace vorn {
namespace detail {

namespace {

/// What a byte means to the scanner. Most bytes mean nothing, and the scan
/// steps over those with one table lookup each.
enum CharClass : unsigned char { Plain, Quote, GroupOpen, GroupClose, Space, Comma };

// Value initialisation zeroes the array, and Plain is the enumerator with value 0, so every byte
// not assigned below is Plain.
constexpr std::array<CharClass, 256> makeCharClasses() {
  std::array<CharClass, 256> classes{};
  classes['\''] = classes['"'] = Quote;
  classes['{'] = GroupOpen;
  classes['}'] = GroupClose;
  classes[','] = Comma;
  for (unsigned char c : {' ', '\t', '\n', '\r', '\v', '\f'})
    classes[c] = Space;
  return classes;
}

constexpr std::array<CharClass, 256> kCharClasses = makeCharClasses();

constexpr std::array<bool, 256> makeNameEnds() {
  std::array<bool, 256> ends{};
  ends['='] = true;
  for (unsigned char c : {' ', '\t', '\n', '\r', '\v', '\f'})
    ends[c] = true;
  return ends;
}

/// The bytes that end an option name: white space and '='.
constexpr std::array<bool, 256> kNameEnds = makeNameEnds();

// Starts from makeNameEnds, so whatever ends a name outside a group ends it here too. From offset
// 1 of `{a{b`, scanOptionNameInGroup stops at 2, while scanOptionName runs on to 4.
constexpr std::array<bool, 256> makeGroupNameEnds() {
  std::array<bool, 256> ends = makeNameEnds();
  for (unsigned char c : {'{', '}', '\'', '"'})
    ends[c] = true;
  return ends;
}

constexpr std::array<bool, 256> kGroupNameEnds = makeGroupNameEnds();

} // namespace

// The texts are fragments without a full stop: callers append words such as " in the value of
// option ".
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

// Returns `pos` unchanged when that byte already ends a name; splitItems recognises the missing
// name in `=3` by the empty slice this gives.
size_t scanOptionName(quor::StringRef text, size_t pos) {
  const char *data = text.data();
  const size_t size = text.size();
  while (pos < size && !kNameEnds[static_cast<unsigned char>(data[pos])])
    ++pos;
  return pos;
}

size_t scanOptionNameInGroup(quor::StringRef text, size_t pos) {
  const char *data = text.data();
  const size_t size = text.size();
  while (pos < size && !kGroupNameEnds[static_cast<unsigned char>(data[pos])])
    ++pos;
  return pos;
}

// `position` is written on failure too, and can differ from the error's offset: for an unclosed
// group it is the end of the text, while the offset names the outermost open brace.
ScanError scanPiece(quor::StringRef text, size_t &position, StopAt stop, size_t *openingGroupEnd) {
  // Depth counts open groups; for GroupEnd the caller's group is depth 1.
  size_t depth = stop == StopAt::GroupEnd ? 1 : 0;
  size_t pos = position;
  // A GroupEnd caller starts just past its own brace, so `pos - 1` is the brace to report. The
  // test for 0 prevents unsigned wraparound.
  size_t outermostOpen = pos == 0 ? 0 : pos - 1;
  const char *data = text.data();
  const size_t size = text.size();
  size_t unusedGroupEnd;
  size_t &groupEnd = openingGroupEnd ? *openingGroupEnd : unusedGroupEnd;
  groupEnd = quor::StringRef::npos;
  const bool opensWithGroup = stop != StopAt::GroupEnd && pos < size && data[pos] == '{';
  // The scan runs on a local position, stored back where it stops.
  auto stopAt = [&](ScanError result) {
    position = pos;
    return result;
  };
  for (; pos < size; ++pos) {
    const CharClass kind = kCharClasses[static_cast<unsigned char>(data[pos])];
    if (kind == Plain)
      continue;
    if (kind == Quote) {
      // Only the same quote character closes a quote, so braces and the other quote kind inside
      // are skipped. A quote in the last byte searches zero bytes and counts as unterminated.
      const void *close = std::memchr(data + pos + 1, data[pos], size - pos - 1);
      if (!close)
        return stopAt(ScanError{ScanError::Kind::UnterminatedQuote, pos});
      // Lands on the closing quote; the loop's increment then steps past it, or it would be taken
      // for a new opening quote.
      pos = static_cast<size_t>(static_cast<const char *>(close) - data);
    } else if (kind == GroupOpen) {
      if (depth == 0)
        outermostOpen = pos;
      ++depth;
    } else if (kind == GroupClose) {
      if (depth == 0)
        return stopAt(ScanError{ScanError::Kind::UnbalancedClose, pos});
      --depth;
      if (depth == 0 && stop == StopAt::GroupEnd)
        return stopAt(ScanError{});
      // Only the first return to depth 0 is recorded. For `{a}{b}` groupEnd stays 2 while the scan
      // ends at 6, so splitItems keeps the braces.
      if (depth == 0 && opensWithGroup && groupEnd == quor::StringRef::npos)
        groupEnd = pos;
    } else if (depth == 0 && ((kind == Space && stop == StopAt::Space) ||
                              (kind == Comma && stop == StopAt::Comma))) {
      // The separator is not consumed: parseCommaSeparatedList steps over the comma itself.
      return stopAt(ScanError{});
    }
  }
  if (depth > 0)
    return stopAt(ScanError{ScanError::Kind::UnbalancedOpen, outermostOpen});
  return stopAt(ScanError{});
}

quor::StringRef stripOneGroup(quor::StringRef value) {
  if (value.size() < 2 || value.front() != '{' || value.back() != '}')
    return value;
  size_t pos = 1;
  // Matching first and last bytes are not enough: in `{a}{b}` the first group closes at 2, not 5,
  // so the value is returned whole.
  if (scanPiece(value, pos, StopAt::GroupEnd) || pos != value.size() - 1)
    return value;
  return value.substr(1, value.size() - 2);
}

ValueShape shapeOfValue(quor::StringRef value) {
  ValueShape shape;
  const char *data = value.data();
  const size_t size = value.size();
  size_t depth = 0;
  for (size_t pos = 0; pos < size; ++pos) {
    const CharClass kind = kCharClasses[static_cast<unsigned char>(data[pos])];
    if (kind == Quote) {
      // Quotes are skipped at every depth, as scanPiece skips them.
      const void *close = std::memchr(data + pos + 1, data[pos], size - pos - 1);
      if (!close) {
        shape.balanced = false;
        return shape;
      }
      pos = static_cast<size_t>(static_cast<const char *>(close) - data);
    } else if (kind == GroupOpen) {
      ++depth;
    } else if (kind == GroupClose) {
      if (depth == 0) {
        shape.balanced = false;
        return shape;
      }
      --depth;
    } else if (depth == 0) {
      shape.separatorOutside |= kind == Space;
      shape.commaOutside |= kind == Comma;
    }
  }
  shape.balanced = depth == 0;
  // stripOneGroup shortens a value only when it removes the outer braces, so a changed size means
  // exactly one group; `{}` goes from 2 to 0.
  shape.oneGroup = shape.balanced && stripOneGroup(value).size() != size;
  return shape;
}

} // namespace detail
} // namespace vorn

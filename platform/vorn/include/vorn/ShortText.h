//===- ShortText.h - Comparing short names in place -----------------------===//
//
// Operation names and option names are a few to a few tens of bytes, and
// some are compared on every pass or option a builder adds: in place, in
// words that overlap at the end, rather than through a library call.
//
//===----------------------------------------------------------------------===//
#ifndef VORN_SHORTTEXT_H
#define VORN_SHORTTEXT_H

#include "quor/StringRef.h"

#include <cstdint>
#include <cstring>

namespace vorn {
namespace detail {

inline uint64_t loadWord(const char *bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

inline uint32_t loadHalfWord(const char *bytes) {
  uint32_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

/// Whether `lhs` and `rhs` hold the same bytes.
inline bool sameShortText(quor::StringRef lhs, quor::StringRef rhs) {
  const size_t size = lhs.size();
  if (size != rhs.size())
    return false;
  const char *left = lhs.data();
  const char *right = rhs.data();
  if (size >= sizeof(uint64_t)) {
    const size_t last = size - sizeof(uint64_t);
    for (size_t pos = 0; pos < last; pos += sizeof(uint64_t))
      if (loadWord(left + pos) != loadWord(right + pos))
        return false;
    return loadWord(left + last) == loadWord(right + last);
  }
  if (size >= sizeof(uint32_t)) {
    const size_t last = size - sizeof(uint32_t);
    return loadHalfWord(left) == loadHalfWord(right) &&
           loadHalfWord(left + last) == loadHalfWord(right + last);
  }
  for (size_t pos = 0; pos < size; ++pos)
    if (left[pos] != right[pos])
      return false;
  return true;
}

} // namespace detail
} // namespace vorn

#endif

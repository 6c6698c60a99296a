//===- KebabCase.h - How a member's name becomes an option name -----------===//
//
// `targetChip` -> `target-chip`, `is64BitIndex` -> `is64-bit-index`,
// `HTTPServer` -> `http-server`. The rule is constexpr so that the pass
// table's field names are made when the library is compiled; toKebabCase
// applies the same rule at run time.
//
//===----------------------------------------------------------------------===//
#ifndef VORN_LIB_KEBABCASE_H
#define VORN_LIB_KEBABCASE_H

#include "quor/StringRef.h"

#include <cstddef>

namespace vorn {
namespace detail {

constexpr bool isUpperAscii(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool isLowerAscii(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool isDigitAscii(char c) { return c >= '0' && c <= '9'; }
constexpr char toLowerAscii(char c) {
  return isUpperAscii(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

/// True when the kebab form puts a hyphen before `camel[index]`: a capital
/// after a lower-case letter or digit, or the last capital of a run that a
/// lower-case letter follows (so acronyms stay one word).
constexpr bool startsKebabWord(const char *camel, size_t size, size_t index) {
  if (index == 0 || !isUpperAscii(camel[index]))
    return false;
  char before = camel[index - 1];
  if (isLowerAscii(before) || isDigitAscii(before))
    return true;
  return isUpperAscii(before) && index + 1 < size && isLowerAscii(camel[index + 1]);
}

/// An option name made at compile time, in storage of its own.
struct KebabName {
  static constexpr size_t kCapacity = 63;
  char text[kCapacity + 1] = {};
  size_t size = 0;

  quor::StringRef str() const { return quor::StringRef(text, size); }
};

/// The kebab form of a member's name, given as a string literal.
template <size_t N> constexpr KebabName kebabName(const char (&camel)[N]) {
  // At most one hyphen before each character after the first.
  static_assert(N >= 1 && 2 * (N - 1) <= KebabName::kCapacity + 1, "member name too long");
  KebabName kebab;
  const size_t size = N - 1;
  for (size_t i = 0; i < size; ++i) {
    if (startsKebabWord(camel, size, i))
      kebab.text[kebab.size++] = '-';
    kebab.text[kebab.size++] = toLowerAscii(camel[i]);
  }
  return kebab;
}

} // namespace detail
} // namespace vorn

#endif

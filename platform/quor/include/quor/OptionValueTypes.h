//===- OptionValueTypes.h - What each option value type is ----------------===//
//
// Every fact about an option value type is stated here, once: one
// specialisation of OptionValueType<T> per type, beside the others, and the
// type's place in OptionValueTypes. A specialisation states
//
//   kind      its OptionKind (the enumerator of the same position);
//   name      how help lines, listings and typed data name the kind;
//   Held      the type that typed data (inspection, the Python module) holds
//             a value in: one type per family (64 bits for every integer);
//   parse     text to value, or the reason the text is refused;
//   print     a value as text (a textual type's text as it is);
//   isText    whether option text quotes the printed value (braces);
//   valueOptional  whether a bare name, without `=value`, is an occurrence;
//   bounded, min, max  the range, for the types that have one;
//   probes    other values to try in place of a given one.
//
// Whatever handles option values by type is derived from these: parser<T>
// (CommandLine.h), PassOptions::printValue, the typed inspection of records
// (kinds, the variant of held values, ranges, trial values) and the Python
// module's conversions, which pick their converter by the held type. A list
// type states its Element type instead of parse and print: its option text
// is the framework's comma-separated list of elements.
//
// docs/contributing.md ("Adding an option value type") has the recipe.
//
//===----------------------------------------------------------------------===//
#ifndef QUOR_OPTIONVALUETYPES_H
#define QUOR_OPTIONVALUETYPES_H

#include "quor/Export.h"
#include "quor/StringRef.h"
#include "quor/raw_ostream.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace quor {
namespace cl {

/// The kind of an option value, one per entry of OptionValueTypes, in the
/// same order.
enum class OptionKind { Bool, Int, Uint, Long, String, List };

template <typename T> struct OptionValueType;

template <typename... Types> struct OptionValueTypeList {};

/// Every option value type.
using OptionValueTypes =
    OptionValueTypeList<bool, int, unsigned, long, std::string, std::vector<std::string>>;

/// What a specialisation does not state: no range, no quoting, a value must
/// be given.
struct OptionValueTypeDefaults {
  static constexpr bool bounded = false;
  static constexpr bool isText = false;
  static constexpr bool valueOptional = false;
};

/// What the integer types share: decimal with an optional sign (none for an
/// unsigned type), or 0x hexadecimal; T's range; held in 64 bits of T's
/// signedness.
template <typename T> struct IntegerValueType : OptionValueTypeDefaults {
  using Held = std::conditional_t<std::is_signed_v<T>, std::int64_t, std::uint64_t>;
  static constexpr bool bounded = true;
  static constexpr T min = std::numeric_limits<T>::min();
  static constexpr T max = std::numeric_limits<T>::max();

  static void print(raw_ostream &os, T value) { os << value; }
  /// The two values above `current`, or the two below it at the top of the
  /// range.
  static std::vector<T> probes(T current) {
    if (current <= max - 2)
      return {static_cast<T>(current + 1), static_cast<T>(current + 2)};
    if (current >= min + 2)
      return {static_cast<T>(current - 1), static_cast<T>(current - 2)};
    return {};
  }
};

// Each parse returns true when it refuses `text`, with `problem` saying why
// (a message tail such as "expected an integer"); `out` is then unchanged.

/// true, false, 1, 0 (also True, TRUE, False, FALSE); an occurrence without
/// a value (a null StringRef) is true.
template <> struct QUOR_API OptionValueType<bool> : OptionValueTypeDefaults {
  static constexpr OptionKind kind = OptionKind::Bool;
  static constexpr const char *name = "bool";
  using Held = bool;
  static constexpr bool valueOptional = true;

  static bool parse(StringRef text, bool &out, StringRef &problem);
  static void print(raw_ostream &os, bool value) { os << (value ? "true" : "false"); }
  static std::vector<bool> probes(bool current) { return {!current}; }
};

/// 32-bit signed.
template <> struct QUOR_API OptionValueType<int> : IntegerValueType<int> {
  static constexpr OptionKind kind = OptionKind::Int;
  static constexpr const char *name = "int32";
  /// What parse says of text that is no integer, and of one out of range.
  static constexpr const char *malformed = "expected an integer";
  static constexpr const char *outOfRange = "out of range for int (-2147483648 to 2147483647)";

  static bool parse(StringRef text, int &out, StringRef &problem);
};

/// 32-bit unsigned; no sign.
template <> struct QUOR_API OptionValueType<unsigned> : IntegerValueType<unsigned> {
  static constexpr OptionKind kind = OptionKind::Uint;
  static constexpr const char *name = "uint32";
  /// A negative number is text with a sign, so malformed.
  static constexpr const char *malformed = "expected an unsigned integer (no sign)";
  static constexpr const char *outOfRange = "out of range for unsigned (0 to 4294967295)";

  static bool parse(StringRef text, unsigned &out, StringRef &problem);
};

/// 64-bit signed.
template <> struct QUOR_API OptionValueType<long> : IntegerValueType<long> {
  static constexpr OptionKind kind = OptionKind::Long;
  static constexpr const char *name = "int64";
  static constexpr const char *malformed = "expected an integer";
  static constexpr const char *outOfRange =
      "out of range for long (-9223372036854775808 to 9223372036854775807)";

  static bool parse(StringRef text, long &out, StringRef &problem);
};

/// The text verbatim: no trimming, no unquoting; never refused.
template <> struct QUOR_API OptionValueType<std::string> : OptionValueTypeDefaults {
  static constexpr OptionKind kind = OptionKind::String;
  static constexpr const char *name = "string";
  using Held = std::string;
  static constexpr bool isText = true;

  static bool parse(StringRef text, std::string &out, StringRef &problem) {
    (void)problem;
    out.assign(text.data() ? text.data() : "", text.size());
    return false;
  }
  static void print(raw_ostream &os, const std::string &value) { os << value; }
  /// `current` with two suffixes ("probe" stands in for the empty text).
  static std::vector<std::string> probes(const std::string &current);
};

/// A list of strings.
template <> struct QUOR_API OptionValueType<std::vector<std::string>> : OptionValueTypeDefaults {
  static constexpr OptionKind kind = OptionKind::List;
  static constexpr const char *name = "list";
  using Element = std::string;
  using Held = std::vector<std::string>;

  /// No elements, two new ones, and `current` with one more (when it has
  /// any).
  static std::vector<std::vector<std::string>> probes(const std::vector<std::string> &current);
};

//===----------------------------------------------------------------------===//
// Derived from the specialisations
//===----------------------------------------------------------------------===//

/// True for the list types: those that state an Element type.
template <typename T, typename = void> struct IsListValueType : std::false_type {};
template <typename T>
struct IsListValueType<T, std::void_t<typename OptionValueType<T>::Element>> : std::true_type {};

namespace detail {
template <typename... Types> constexpr bool kindsInOrder(OptionValueTypeList<Types...>) {
  size_t position = 0;
  return ((static_cast<size_t>(OptionValueType<Types>::kind) == position++) && ...);
}
} // namespace detail

static_assert(detail::kindsInOrder(OptionValueTypes()),
              "each OptionKind enumerator stands at the position of its type in OptionValueTypes");

} // namespace cl
} // namespace quor

#endif

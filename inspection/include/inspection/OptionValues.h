//===- OptionValues.h - Typed access to the options of a record -----------===//
//
// A record's options are seen through the framework's OptionBase. Here each
// is recognised as one of the option classes the typed options provide (by
// its dynamic type, never by a type name it reports) and its value read and
// set as data. An option of any other class has no kind: findOptionKind
// says so, and callers refuse the record (see firstOptionWithoutKind).
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_OPTIONVALUES_H
#define VGP_INSPECTION_OPTIONVALUES_H

#include "inspection/Export.h"
#include "inspection/KnownValues.h"

#include "vorn/PassOptions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vgp {

using OptionBase = vorn::detail::PassOptions::OptionBase;

/// The value type of an option: int is 32-bit signed, uint 32-bit unsigned,
/// long 64-bit signed; a list holds strings.
enum class OptionKind { Bool, Int, Uint, Long, String, List };

/// The type's one spelling, in every listing, JSON document and binding:
/// "bool", "int32", "uint32", "int64", "string", "list<string>". Record
/// fields spell their types alike (vorn::getPassFieldTypeName).
VGP_INSPECTION_API const char *optionKindName(OptionKind kind);

/// optionKindName as a string.
VGP_INSPECTION_API std::string optionTypeName(OptionKind kind);

/// Bool -> bool, Int and Long -> int64_t, Uint -> uint64_t, String ->
/// string, List -> vector<string>.
using OptionValue =
    std::variant<bool, std::int64_t, std::uint64_t, std::string, std::vector<std::string>>;

struct OptionInfo {
  std::string name;
  OptionKind kind;
  /// The value the option holds when not given; none when it was declared
  /// without one. Lists always have one (possibly no elements).
  std::optional<OptionValue> defaultValue;
  std::string description;
  /// The values the pipeline knows the option to take (none for a record
  /// described without its pipeline's hints).
  KnownValues known;
};

/// Every option of `record` in declaration order. Options without a kind
/// are left out; check firstOptionWithoutKind first.
VGP_INSPECTION_API std::vector<OptionInfo> describeOptions(const vorn::detail::PassOptions &record);

/// The same, with each option's known values taken from `hints`: those of
/// the record's pipeline (vorn::PassPipelineInfo::getOptionHints).
VGP_INSPECTION_API std::vector<OptionInfo> describeOptions(const vorn::detail::PassOptions &record,
                                                           quor::ArrayRef<vorn::OptionHint> hints);

/// The option of `record` whose textual name is `name`, or null.
VGP_INSPECTION_API const OptionBase *findOption(const vorn::detail::PassOptions &record,
                                                std::string_view name);
VGP_INSPECTION_API OptionBase *findOption(vorn::detail::PassOptions &record, std::string_view name);

/// The kind of `option`; std::nullopt for an option class this library does
/// not know (a new option type must be added here, not guessed at).
VGP_INSPECTION_API std::optional<OptionKind> findOptionKind(const OptionBase &option);

/// The first option of `record` that has no kind, or null when all have.
VGP_INSPECTION_API const OptionBase *
firstOptionWithoutKind(const vorn::detail::PassOptions &record);

/// The kind of an option that has one (findOptionKind). Records that
/// readPipeline and the catalogue hand out only hold such options.
VGP_INSPECTION_API OptionKind optionKind(const OptionBase &option);

/// The current value of an option that has a kind.
VGP_INSPECTION_API OptionValue optionValue(const OptionBase &option);

/// The values an integer kind holds, as its option type holds them (for
/// Long, `max` is the largest int64_t); std::nullopt for the other kinds.
struct IntegerRange {
  std::int64_t min;
  std::uint64_t max;
};
VGP_INSPECTION_API std::optional<IntegerRange> integerRange(OptionKind kind);

/// Sets the value through the typed option, as option text would: the
/// option then counts as given (and a list no longer holds its initial
/// elements). False, with nothing changed, when the value's alternative does
/// not belong to the option's kind, the number is outside the kind's range,
/// or the option has no kind.
VGP_INSPECTION_API bool setOptionValue(OptionBase &option, const OptionValue &value);

/// The value as the text that follows `name=` in option text and reads back
/// to exactly this value; std::nullopt when no option text can hold it (a
/// string with an unbalanced brace or an open quote that also needs braces,
/// say), or when the alternative does not belong to `kind`. Callers refuse
/// such a value; they never alter it to fit.
VGP_INSPECTION_API std::optional<std::string> formatOptionValue(OptionKind kind,
                                                                const OptionValue &value);

} // namespace vgp

#endif

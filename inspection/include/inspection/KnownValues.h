//===- KnownValues.h - The values a pipeline knows an option to take ------===//
//
// A pipeline's authors hand over, as hints (vorn::OptionHint), the values
// some options are known to take: listed values, and families of values as
// patterns ("sm_NN"). Here they are gathered per option and a value is
// checked against them. Nothing here knows a pipeline or an option by name;
// a value that is not known is only likely a mistake, never refused.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_KNOWNVALUES_H
#define VGP_INSPECTION_KNOWNVALUES_H

#include "inspection/Export.h"

#include "quor/ArrayRef.h"
#include "vorn/PipelineRegistry.h"

#include <string>
#include <string_view>
#include <vector>

namespace vgp {

struct KnownValues {
  /// The listed values, in the order to show them: those the builder tells
  /// apart (OneOf hints) and those the option is known to take (Known).
  std::vector<std::string> values;
  /// The families of values (Known hints), each a pattern in which `N`
  /// stands for one decimal digit.
  std::vector<std::string> patterns;
  /// What the values are, e.g. "NVIDIA chip"; may be empty.
  std::string noun;

  bool empty() const { return values.empty() && patterns.empty(); }

  /// `value` is listed or matches a pattern.
  VGP_INSPECTION_API bool contains(std::string_view value) const;

  /// The one known value closest to `value`, or empty when `value` is
  /// known, none is close or two are equally close. Letter case aside,
  /// close is a listed value within the near-miss limit of edits, or a value
  /// that a pattern matches one edit away (a character of the patterns
  /// inserted or put in place of another, a character deleted, two
  /// neighbours swapped; no digit is ever made up).
  VGP_INSPECTION_API std::string suggestion(std::string_view value) const;
};

/// True when `pattern` matches all of `value`: `N` one decimal digit, every
/// other character itself.
VGP_INSPECTION_API bool matchesValuePattern(std::string_view pattern, std::string_view value);

/// The known values of the option named `option`, from every hint on it.
VGP_INSPECTION_API KnownValues knownValues(quor::ArrayRef<vorn::OptionHint> hints,
                                           std::string_view option);

} // namespace vgp

#endif

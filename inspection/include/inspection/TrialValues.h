//===- TrialValues.h - The values explain tries for an option -------------===//
//
// Trial values come from the option's value type (its probes: values near
// the current one, inside the type's range) and from hints about the option:
// for a textual type every word of its description, since descriptions name
// the values that matter ("workgroup | subgroup | lane"), and any values the
// option is known to take.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_TRIALVALUES_H
#define VGP_INSPECTION_TRIALVALUES_H

#include "inspection/Export.h"
#include "inspection/OptionValues.h"

#include <string_view>
#include <vector>

namespace vgp {

/// What is known about an option besides its type and value.
struct TrialHints {
  /// Its description.
  std::string_view description;
  /// Values it is known to take, tried after the others; those that do not
  /// belong to its kind or lie outside its range are left out.
  std::vector<OptionValue> knownValues;
};

/// The values explain tries besides `current`, for an option of `kind`:
/// each inside the kind's range and different from `current`, without
/// repeats. Empty when `current` does not belong to `kind`.
VGP_INSPECTION_API std::vector<OptionValue> trialValues(OptionKind kind, const OptionValue &current,
                                                        const TrialHints &hints);

/// The same with only the option's description for a hint.
VGP_INSPECTION_API std::vector<OptionValue> trialValues(OptionKind kind, const OptionValue &current,
                                                        std::string_view description);

} // namespace vgp

#endif

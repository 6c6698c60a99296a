//===- TrialValues.h - The values explain tries for an option -------------===//
//
// Trial values come from the option's value type (its probes: values near
// the current one, inside the type's range) and from the values the
// option's pipeline knows it to take (KnownValues.h). An option's
// description is prose and gives none: its words are no values.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_TRIALVALUES_H
#define VGP_INSPECTION_TRIALVALUES_H

#include "inspection/Export.h"
#include "inspection/KnownValues.h"
#include "inspection/OptionValues.h"

#include <vector>

namespace vgp {

/// What is known about an option besides its type and value.
struct TrialHints {
  /// Values it is known to take, tried after the others; those that do not
  /// belong to its kind or lie outside its range are left out.
  std::vector<OptionValue> knownValues;
};

/// The values explain tries besides `current`, for an option of `kind`:
/// each inside the kind's range and different from `current`, without
/// repeats. Empty when `current` does not belong to `kind`.
VGP_INSPECTION_API std::vector<OptionValue> trialValues(OptionKind kind, const OptionValue &current,
                                                        const TrialHints &hints = {});

/// The listed known values of an option of `kind` as values of that kind:
/// each read as option text of the kind reads it, those it refuses left
/// out. Patterns stand for families, not values, and give none.
VGP_INSPECTION_API std::vector<OptionValue> knownTrialValues(OptionKind kind,
                                                             const KnownValues &known);

} // namespace vgp

#endif

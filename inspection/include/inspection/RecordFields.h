//===- RecordFields.h - The record fields of a built pass as values -------===//
//
// A pass built with a record hands over its fields by walking them
// (vorn::Pass::walkFields); here they are kept as values in the types the
// record declares, so that explain and diff compare them as data and the
// JSON and text writers each spell them their own way.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_RECORDFIELDS_H
#define VGP_INSPECTION_RECORDFIELDS_H

#include "inspection/Export.h"

#include "vorn/Pass.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vgp {

/// A field's value in the field's own type. Values of different types are
/// different values, even where they print alike.
using FieldValue =
    std::variant<bool, std::int32_t, std::uint32_t, std::string, std::vector<std::string>>;

struct RecordField {
  /// The member's name as walking names it: `targetChip`.
  std::string name;
  FieldValue value;

  friend bool operator==(const RecordField &a, const RecordField &b) {
    return a.name == b.name && a.value == b.value;
  }
  friend bool operator!=(const RecordField &a, const RecordField &b) { return !(a == b); }
};

/// The fields of `pass` in declaration order; none for a pass without a
/// record.
VGP_INSPECTION_API std::vector<RecordField> recordFields(const vorn::Pass &pass);

/// The value of the field named `name`, or null.
VGP_INSPECTION_API const FieldValue *findField(const std::vector<RecordField> &fields,
                                               std::string_view name);

} // namespace vgp

#endif

//===- RecordFields.h - The record fields of a built pass as values -------===//
//
// The fields of a pass built with a record, as the framework collects them
// (vorn::collectPassFields): values in the types the record declares, so
// that explain and diff compare them as data and the JSON and text writers
// each spell them their own way.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_RECORDFIELDS_H
#define VGP_INSPECTION_RECORDFIELDS_H

#include "inspection/Export.h"

#include "vorn/Pass.h"

#include <string_view>
#include <vector>

namespace vgp {

/// A field's value in the field's own type.
using FieldValue = vorn::PassFieldValue;

/// A field's name (`target-chip`) and value.
using RecordField = vorn::PassField;

/// The fields of `pass` in declaration order; none for a pass without a
/// record.
VGP_INSPECTION_API std::vector<RecordField> recordFields(const vorn::Pass &pass);

/// The value of the field named `name`, or null.
VGP_INSPECTION_API const FieldValue *findField(const std::vector<RecordField> &fields,
                                               std::string_view name);

} // namespace vgp

#endif

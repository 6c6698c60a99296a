//===- RecordFields.cpp - The record fields of a built pass as values -----===//
#include "inspection/RecordFields.h"

namespace vgp {

std::vector<RecordField> recordFields(const vorn::Pass &pass) {
  return vorn::collectPassFields(pass);
}

const FieldValue *findField(const std::vector<RecordField> &fields, std::string_view name) {
  for (const RecordField &field : fields)
    if (field.name == name)
      return &field.value;
  return nullptr;
}

} // namespace vgp

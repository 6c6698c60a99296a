//===- RecordFields.cpp - The record fields of a built pass as values -----===//
#include "inspection/RecordFields.h"

#include <utility>

namespace vgp {

namespace {

// Copies a pass's record fields into a list of named values. recordFields hands the collector to
// walkFields, which calls back with typed values, and each callback appends one entry in call
// order. Strings and string lists are copied, so the list does not depend on the pass afterwards.
class FieldCollector final : public vorn::PassFieldVisitor {
public:
  void visitField(quor::StringRef name, bool value) override { add(name, value); }
  void visitField(quor::StringRef name, int32_t value) override { add(name, value); }
  void visitField(quor::StringRef name, uint32_t value) override { add(name, value); }
  void visitField(quor::StringRef name, quor::StringRef value) override { add(name, value.str()); }
  void visitField(quor::StringRef name, quor::ArrayRef<std::string> value) override {
    add(name, std::vector<std::string>(value.begin(), value.end()));
  }

  std::vector<RecordField> fields;

private:
  void add(quor::StringRef name, FieldValue value) {
    fields.push_back({name.str(), std::move(value)});
  }
};

} // namespace

std::vector<RecordField> recordFields(const vorn::Pass &pass) {
  FieldCollector collector;
  pass.walkFields(collector);
  // The move is spelled out because returning a member of a local object would otherwise copy it.
  return std::move(collector.fields);
}

const FieldValue *findField(const std::vector<RecordField> &fields, std::string_view name) {
  // The first match wins, and the result points into fields, so it is valid while that vector is
  // unchanged.
  for (const RecordField &field : fields)
    if (field.name == name)
      return &field.value;
  return nullptr;
}

} // namespace vgp

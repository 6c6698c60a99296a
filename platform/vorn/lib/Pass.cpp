//===- Pass.cpp - A pass and the fields of its option record --------------===//
#include "vorn/Pass.h"

#include <utility>

namespace vorn {

PassFieldVisitor::~PassFieldVisitor() = default;
void Pass::walkFields(PassFieldVisitor &) const {}

namespace {

/// Keeps every field of a record as a name and a value.
class FieldCollector final : public PassFieldVisitor {
public:
  void visitField(quor::StringRef name, bool value) override { add(name, value); }
  void visitField(quor::StringRef name, int32_t value) override { add(name, value); }
  void visitField(quor::StringRef name, uint32_t value) override { add(name, value); }
  void visitField(quor::StringRef name, quor::StringRef value) override { add(name, value.str()); }
  void visitField(quor::StringRef name, quor::ArrayRef<std::string> value) override {
    add(name, std::vector<std::string>(value.begin(), value.end()));
  }

  std::vector<PassField> fields;

private:
  void add(quor::StringRef name, PassFieldValue value) {
    fields.push_back({name.str(), std::move(value)});
  }
};

} // namespace

std::vector<PassField> collectPassFields(const Pass &pass) {
  FieldCollector collector;
  pass.walkFields(collector);
  return std::move(collector.fields);
}

} // namespace vorn

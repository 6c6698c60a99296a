//===- Pass.h - A pass and the fields of its option record ----------------===//
#ifndef VORN_PASS_H
#define VORN_PASS_H

#include "quor/ArrayRef.h"
#include "quor/StringRef.h"
#include "vorn/Export.h"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace vorn {

/// Receives the fields of a pass's option record, in declaration order, each
/// under its option name: the kebab-case name that pipeline text uses
/// (`target-chip`).
class VORN_API PassFieldVisitor {
public:
  virtual ~PassFieldVisitor();
  virtual void visitField(quor::StringRef name, bool value) = 0;
  virtual void visitField(quor::StringRef name, int32_t value) = 0;
  virtual void visitField(quor::StringRef name, uint32_t value) = 0;
  virtual void visitField(quor::StringRef name, quor::StringRef value) = 0;
  virtual void visitField(quor::StringRef name, quor::ArrayRef<std::string> value) = 0;
};

/// One step of a pipeline. A pass knows its textual name, the name of the
/// constructor that made it (relative to namespace vorn) and, when it was
/// built from an option record, that record's name and a copy of its fields.
class VORN_API Pass {
public:
  Pass(const Pass &) = delete;
  Pass &operator=(const Pass &) = delete;
  // Inline: every built pipeline destroys each of its passes. The vtable
  // stays with walkFields().
  virtual ~Pass() = default;

  /// The textual name, e.g. "gpu-kernel-outlining".
  quor::StringRef getArgument() const { return argument; }
  /// e.g. "createGpuKernelOutliningPass" or "memref::createExpandStridedMetadataPass".
  quor::StringRef getConstructorName() const { return constructorName; }
  /// The option record's type name; empty for a pass built without one.
  quor::StringRef getRecordName() const { return recordName; }
  bool hasRecord() const { return !recordName.empty(); }

  /// Hands each field of the option record to `visitor`, in declaration
  /// order. A pass without a record has no fields.
  virtual void walkFields(PassFieldVisitor &visitor) const;

  /// A new pass of the same kind with a copy of this pass's record.
  virtual std::unique_ptr<Pass> clone() const = 0;

protected:
  /// The names must refer to constant storage.
  Pass(quor::StringRef name, quor::StringRef constructor, quor::StringRef record = quor::StringRef())
      : argument(name), constructorName(constructor), recordName(record) {}

private:
  quor::StringRef argument;
  quor::StringRef constructorName;
  quor::StringRef recordName;
};

/// A field's value in the field's own type. Values of different types are
/// different values, even where they print alike.
using PassFieldValue = std::variant<bool, int32_t, uint32_t, std::string, std::vector<std::string>>;

/// One field of a pass's option record, as a value.
struct PassField {
  /// The option name, as walking names it: `target-chip`.
  std::string name;
  PassFieldValue value;

  friend bool operator==(const PassField &a, const PassField &b) {
    return a.name == b.name && a.value == b.value;
  }
  friend bool operator!=(const PassField &a, const PassField &b) { return !(a == b); }
};

/// The fields of `pass` in declaration order, as walkFields hands them
/// over; none for a pass without a record.
VORN_API std::vector<PassField> collectPassFields(const Pass &pass);

} // namespace vorn

#endif

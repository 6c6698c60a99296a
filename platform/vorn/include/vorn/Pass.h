//===- Pass.h - A pass and the fields of its option record ----------------===//
#ifndef VORN_PASS_H
#define VORN_PASS_H

#include "quor/ArrayRef.h"
#include "quor/StringRef.h"
#include "vorn/Export.h"

#include <cstdint>
#include <memory>
#include <string>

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
  Pass(quor::StringRef argument, quor::StringRef constructorName,
       quor::StringRef recordName = quor::StringRef())
      : argument(argument), constructorName(constructorName), recordName(recordName) {}

private:
  quor::StringRef argument;
  quor::StringRef constructorName;
  quor::StringRef recordName;
};

} // namespace vorn

#endif

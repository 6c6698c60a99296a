//===- PassRegistry.h - Every pass of the pass library by name ------------===//
//
// The pass library's passes, registered under their textual names: each with
// a one-line summary, its constructor's and record's names, and its record's
// fields as typed options named in kebab case (`target-chip`). Pipeline text
// names a pass as `name` (the record's defaults) or `name{field=value ...}`,
// read with the option-text syntax, errors and "did you mean" of pipeline
// options. The registry is built on first use and never changes afterwards,
// so lookups need no lock.
//
//===----------------------------------------------------------------------===//
#ifndef VORN_PASSREGISTRY_H
#define VORN_PASSREGISTRY_H

#include "quor/ArrayRef.h"
#include "quor/CommandLine.h"
#include "quor/OptionValueTypes.h"
#include "quor/StringRef.h"
#include "vorn/Export.h"
#include "vorn/Pass.h"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace vorn {

/// The types a record field can have.
enum class PassFieldType { Bool, Int32, UInt32, String, StringList };

/// "bool", "int32", "uint32", "string" or "list<string>".
VORN_API quor::StringRef getPassFieldTypeName(PassFieldType type);

/// One field of a pass's record, as an option of the pass.
struct PassFieldInfo {
  /// The option name, in kebab case, as walking, pipeline text and JSON
  /// name the field: `target-chip`.
  std::string name;
  PassFieldType type;
  /// The option value type whose traits (quor/OptionValueTypes.h) the field
  /// follows: how its text parses and prints, its range.
  quor::cl::OptionKind kind;
  /// The record's default as option text writes it after `name=`: `sm_75`,
  /// `true`, `{}` for an empty list.
  std::string defaultText;
};

/// A value of one record field, of the field's own type, in the order of
/// PassFieldType.
using PassFieldValue = std::variant<bool, int32_t, uint32_t, std::string, std::vector<std::string>>;

class PassInfo;

namespace detail {
/// How the registry makes the passes of one entry.
struct PassFactory {
  /// The pass with its record's defaults.
  std::unique_ptr<Pass> (*createDefault)();
  /// The pass with its record's defaults and the fields that `optionText`
  /// sets; null, with `error` set, when the text does not read.
  std::unique_ptr<Pass> (*createFromText)(const PassInfo &info, quor::StringRef optionText,
                                          quor::cl::TextError &error);
  /// The pass with `values` in its record's fields; null when they are not
  /// one value of each field's type, in declaration order.
  std::unique_ptr<Pass> (*createFromValues)(quor::ArrayRef<PassFieldValue> values);
};
} // namespace detail

/// One pass of the pass library.
class VORN_API PassInfo {
public:
  /// Made by the registry from the pass library's table; the names must
  /// refer to constant storage.
  PassInfo(quor::StringRef name, quor::StringRef summary, quor::StringRef constructorName,
           quor::StringRef recordName, std::vector<PassFieldInfo> fields,
           detail::PassFactory factory);

  /// The textual name: `gpu-kernel-outlining`.
  quor::StringRef getName() const { return name; }
  /// What the pass does, in one line.
  quor::StringRef getSummary() const { return summary; }
  /// Relative to namespace vorn: `memref::createExpandStridedMetadataPass`.
  quor::StringRef getConstructorName() const { return constructorName; }
  /// Empty for a pass without a record.
  quor::StringRef getRecordName() const { return recordName; }
  bool hasRecord() const { return !recordName.empty(); }
  /// The record's fields in declaration order; none without a record.
  quor::ArrayRef<PassFieldInfo> getFields() const { return quor::ArrayRef<PassFieldInfo>(fields); }

  /// A new pass with the record's defaults.
  std::unique_ptr<Pass> createPass() const { return factory.createDefault(); }
  /// A new pass with the record's defaults and the fields `optionText` sets
  /// (`field=value ...`, no braces). Null when the text does not read, with
  /// `error.offset` a byte offset into `optionText`. A pass without a record
  /// takes empty text only.
  std::unique_ptr<Pass> createPass(quor::StringRef optionText, quor::cl::TextError &error) const {
    return factory.createFromText(*this, optionText, error);
  }
  /// A new pass whose record's fields hold `values`: one value per field, in
  /// declaration order, each of its field's type. Null when the values are
  /// not that (a pass without a record takes none).
  std::unique_ptr<Pass> createPass(quor::ArrayRef<PassFieldValue> values) const {
    return factory.createFromValues(values);
  }

private:
  quor::StringRef name;
  quor::StringRef summary;
  quor::StringRef constructorName;
  quor::StringRef recordName;
  std::vector<PassFieldInfo> fields;
  detail::PassFactory factory;
};

/// The pass registered under `name`, or null.
VORN_API const PassInfo *lookupPassInfo(quor::StringRef name);

/// Every pass of the pass library, ordered by name.
VORN_API quor::ArrayRef<PassInfo> passInfos();

} // namespace vorn

#endif

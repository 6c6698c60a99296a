//===- PassRegistry.h - Every pass of the pass library by name ------------===//
//
// The passes pipeline text can name, under their textual names: each with a
// one-line summary, its constructor's and record's names, and its record's
// fields as typed options named in kebab case (`target-chip`). Pipeline text
// names a pass as `name` (the record's defaults) or `name{field=value ...}`,
// read with the option-text syntax, errors and "did you mean" of pipeline
// options.
//
// The pass library's passes are there from the first use. A program or a
// plugin adds passes of its own at run time with registerPass; they are then
// read, printed and described exactly as the built-in ones. A pass is never
// removed, so an entry found stays valid for the life of the process, and
// lookups are safe from any thread while another registers.
//
//===----------------------------------------------------------------------===//
#ifndef VORN_PASSREGISTRY_H
#define VORN_PASSREGISTRY_H

#include "quor/ArrayRef.h"
#include "quor/CommandLine.h"
#include "quor/LogicalResult.h"
#include "quor/OptionValueTypes.h"
#include "quor/StringRef.h"
#include "vorn/Export.h"
#include "vorn/Pass.h"
#include "vorn/RegistrationOrigin.h"

#include <cstddef>
#include <functional>
#include <iterator>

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
  std::unique_ptr<Pass> (*createDefault)(const PassInfo &info);
  /// The pass with its record's defaults and the fields that `optionText`
  /// sets; null, with `error` set, when the text does not read.
  std::unique_ptr<Pass> (*createFromText)(const PassInfo &info, quor::StringRef optionText,
                                          quor::cl::TextError &error);
  /// The pass with `values` in its record's fields; null when they are not
  /// one value of each field's type, in declaration order.
  std::unique_ptr<Pass> (*createFromValues)(const PassInfo &info,
                                            quor::ArrayRef<PassFieldValue> values);
  /// Optional (null): createFromText for option text that opens a group in
  /// pipeline text. `text` runs from just after the '{' to the end of the
  /// pipeline text; the pass reads up to the '}' that closes the group and
  /// puts its offset in `groupEnd`. Null when it does not read that way,
  /// which reports nothing: the caller then delimits the group and calls
  /// createFromText.
  std::unique_ptr<Pass> (*createFromGroup)(const PassInfo &info, quor::StringRef text,
                                           size_t &groupEnd) = nullptr;
};
} // namespace detail

/// One registered pass.
class VORN_API PassInfo {
public:
  /// Made by the registry; the names must outlive the entry. `context` is
  /// the factory's own (null for the pass library's passes) and `origin`
  /// must outlive the entry too.
  PassInfo(quor::StringRef name, quor::StringRef summary, quor::StringRef constructorName,
           quor::StringRef recordName, std::vector<PassFieldInfo> fields,
           detail::PassFactory factory, const RegistrationOrigin &origin,
           const void *context = nullptr);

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
  std::unique_ptr<Pass> createPass() const { return factory.createDefault(*this); }
  /// A new pass with the record's defaults and the fields `optionText` sets
  /// (`field=value ...`, no braces). Null when the text does not read, with
  /// `error.offset` a byte offset into `optionText`. A pass without a record
  /// takes empty text only.
  std::unique_ptr<Pass> createPass(quor::StringRef optionText, quor::cl::TextError &error) const {
    return factory.createFromText(*this, optionText, error);
  }
  /// The same for option text in pipeline text, `text` starting just after
  /// the '{' that opens it: on success the pass, with `groupEnd` the offset
  /// in `text` of the '}' that closes the group. Null when this reading
  /// declines (it reports nothing): delimit the group and use the call
  /// above, which says what is wrong.
  std::unique_ptr<Pass> createPassFromGroup(quor::StringRef text, size_t &groupEnd) const {
    return factory.createFromGroup ? factory.createFromGroup(*this, text, groupEnd) : nullptr;
  }
  /// A new pass whose record's fields hold `values`: one value per field, in
  /// declaration order, each of its field's type. Null when the values are
  /// not that (a pass without a record takes none).
  std::unique_ptr<Pass> createPass(quor::ArrayRef<PassFieldValue> values) const {
    return factory.createFromValues(*this, values);
  }

  /// Built in, or the plugin that registered the pass.
  const RegistrationOrigin &getOrigin() const { return *origin; }

  /// The factory's own data.
  const void *getContext() const { return context; }

private:
  quor::StringRef name;
  quor::StringRef summary;
  quor::StringRef constructorName;
  quor::StringRef recordName;
  std::vector<PassFieldInfo> fields;
  detail::PassFactory factory;
  const RegistrationOrigin *origin;
  const void *context;
};

/// The passes registered at one moment, ordered by name. A snapshot: passes
/// registered later are not in it. It stays valid for the life of the
/// process and is safe to read from any thread.
class PassInfoList {
public:
  class iterator {
  public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = PassInfo;
    using difference_type = std::ptrdiff_t;
    using pointer = const PassInfo *;
    using reference = const PassInfo &;

    iterator() = default;
    explicit iterator(const PassInfo *const *position) : at(position) {}
    reference operator*() const { return **at; }
    pointer operator->() const { return *at; }
    reference operator[](difference_type n) const { return *at[n]; }
    iterator &operator++() {
      ++at;
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      ++at;
      return old;
    }
    iterator &operator--() {
      --at;
      return *this;
    }
    iterator &operator+=(difference_type n) {
      at += n;
      return *this;
    }
    iterator operator+(difference_type n) const { return iterator(at + n); }
    iterator operator-(difference_type n) const { return iterator(at - n); }
    difference_type operator-(const iterator &other) const { return at - other.at; }
    friend bool operator==(const iterator &a, const iterator &b) { return a.at == b.at; }
    friend bool operator!=(const iterator &a, const iterator &b) { return a.at != b.at; }
    friend bool operator<(const iterator &a, const iterator &b) { return a.at < b.at; }

  private:
    const PassInfo *const *at = nullptr;
  };

  PassInfoList() = default;
  PassInfoList(const PassInfo *const *entries, size_t size) : first(entries), count(size) {}

  size_t size() const { return count; }
  bool empty() const { return count == 0; }
  const PassInfo &operator[](size_t index) const { return *first[index]; }
  iterator begin() const { return iterator(first); }
  iterator end() const { return iterator(first + count); }

private:
  const PassInfo *const *first = nullptr;
  size_t count = 0;
};

/// The pass registered under `name`, or null.
VORN_API const PassInfo *lookupPassInfo(quor::StringRef name);

/// Every pass registered so far, ordered by name.
VORN_API PassInfoList passInfos();

/// A pass for the registry: what registerPass needs to know of it.
struct PassDefinition {
  /// The textual name, lower-case words (letters and digits) joined by
  /// single hyphens: `acme-fold`.
  std::string name;
  /// What the pass does, in one line.
  std::string summary;
  /// The constructor's name as its own code declares it, for printing and
  /// JSON: `acme::createAcmeFoldPass`.
  std::string constructorName;
  /// The record's type name (`AcmeFoldOptions`); empty for a pass without a
  /// record, which has no fields.
  std::string recordName;
  /// The record's fields in declaration order: each its option name (kebab
  /// case, as `name`) and its default value, whose type is the field's
  /// type.
  std::vector<PassField> fields;
  /// Makes the pass from field values: `fields`' names and types in their
  /// order, each with the value to use. The pass must carry `name`,
  /// `constructorName` and `recordName` and walk exactly those fields with
  /// those values. Null: the registry makes a pass of its own that does so.
  std::function<std::unique_ptr<Pass>(const std::vector<PassField> &fields)> create;
};

/// Registers a pass, from then on named in pipeline text like the pass
/// library's own. Refused, with `error` set to one line, when the name is
/// taken (by a pass or a pipeline: the message names both registrations),
/// when a name is not kebab case, two fields share a name, a field without a
/// record, or when the pass `create` makes from the defaults does not carry
/// the definition's names and fields. While a plugin loads, the pass is
/// staged with the plugin's other registrations (see Plugin.h).
VORN_API quor::LogicalResult registerPass(PassDefinition definition, std::string &error);

} // namespace vorn

#endif

//===- PassTable.h - The pass table read as C++ ---------------------------===//
//
// Each option record's field table, made from the rows of PassTable.def: the
// field's option name and a pointer to its member, in declaration order.
// Walking a pass's fields (and so printing and JSON), the fields the pass
// registry shows and the setting of fields from option text all read these
// tables.
//
//===----------------------------------------------------------------------===//
#ifndef VORN_LIB_PASSTABLE_H
#define VORN_LIB_PASSTABLE_H

#include "KebabCase.h"
#include "quor/SmallVector.h"
#include "vorn/PassLibrary.h"

#include <cstdint>
#include <iterator>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace vorn {
namespace detail {

/// The list type of every record's list fields.
using RecordStringList = quor::SmallVector<std::string, 1>;

/// One field of `Record`: its option name and its member. The member's type
/// is the field's type, in the order of PassFieldType.
template <typename Record> struct RecordField {
  using Member = std::variant<bool Record::*, int32_t Record::*, uint32_t Record::*,
                              std::string Record::*, RecordStringList Record::*>;
  KebabName name;
  Member member;
};

/// `RECORD` of a table row without its namespace, as passes name their
/// record: `xegpu::XeGPUPropagateLayoutOptions` -> `XeGPUPropagateLayoutOptions`.
template <size_t N> constexpr quor::StringRef unqualifiedName(const char (&qualified)[N]) {
  size_t start = 0;
  for (size_t i = 0; i + 1 < N; ++i)
    if (qualified[i] == ':')
      start = i + 1;
  return quor::StringRef(qualified + start, N - 1 - start);
}

/// Converts to anything; brace-initialising a record from a number of these
/// tells whether the record has that many members.
struct AnyMember {
  template <typename T> operator T() const; // never defined: used unevaluated only
};

template <typename Record, typename Indices, typename = void>
struct InitialisableFromEach : std::false_type {};
template <typename Record, size_t... Index>
struct InitialisableFromEach<
    Record, std::index_sequence<Index...>,
    std::void_t<decltype(Record{(static_cast<void>(Index), AnyMember())...})>> : std::true_type {};

/// True when `Record` has exactly `Count` members.
template <typename Record, size_t Count>
constexpr bool kHasMemberCount =
    InitialisableFromEach<Record, std::make_index_sequence<Count>>::value &&
    !InitialisableFromEach<Record, std::make_index_sequence<Count + 1>>::value;

/// Specialised once per record, with a `fields` array.
template <typename Record> struct RecordFields;

// clang-format off
#define VORN_RECORD_PASS(NAME, CONSTRUCTOR, RECORD, SUMMARY)                                       \
  template <> struct RecordFields<RECORD> {                                                        \
    using Record = RECORD;                                                                         \
    static constexpr RecordField<Record> fields[] = {
#define VORN_FIELD(MEMBER) RecordField<Record>{kebabName(#MEMBER), &Record::MEMBER},
#define VORN_END_RECORD                                                                            \
    };                                                                                             \
    static_assert(kHasMemberCount<Record, std::size(fields)>,                                      \
                  "the pass table lists every member of the record");                              \
  };
#include "PassTable.def"
// clang-format on

/// Hands each field of `record` to `visitor`, in table order.
template <typename Record> void walkRecordFields(const Record &record, PassFieldVisitor &visitor) {
  for (const RecordField<Record> &field : RecordFields<Record>::fields)
    std::visit(
        [&](auto member) {
          const auto &value = record.*member;
          using Value = std::decay_t<decltype(value)>;
          quor::StringRef name = field.name.str();
          if constexpr (std::is_same_v<Value, std::string>)
            visitor.visitField(name, quor::StringRef(value));
          else if constexpr (std::is_same_v<Value, RecordStringList>)
            visitor.visitField(name, quor::ArrayRef<std::string>(value.data(), value.size()));
          else
            visitor.visitField(name, value);
        },
        field.member);
}

} // namespace detail
} // namespace vorn

#endif

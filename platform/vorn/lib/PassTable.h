//===- PassTable.h - The pass table read as C++ ---------------------------===//
//
// Each option record's field table, made from the rows of vorn/PassTable.def: the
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

/// A constructor's name as passes and the registry give it, relative to
/// namespace vorn: "vorn::xegpu::createXeGPUBlocking" gives
/// "xegpu::createXeGPUBlocking".
template <size_t N> constexpr quor::StringRef nameInVorn(const char (&qualified)[N]) {
  constexpr size_t kPrefix = sizeof "vorn::" - 1;
  return quor::StringRef(qualified + kPrefix, N - 1 - kPrefix);
}

/// The constructor's name of a table row, relative to namespace vorn.
#define VORN_CONSTRUCTOR_NAME(NAMESPACE, CONSTRUCTOR)                                              \
  ::vorn::detail::nameInVorn(#NAMESPACE "::" #CONSTRUCTOR)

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
#define VORN_RECORD_PASS(NAME, NAMESPACE, CONSTRUCTOR, RECORD, SUMMARY)                            \
  template <> struct RecordFields<NAMESPACE::RECORD> {                                             \
    using Record = NAMESPACE::RECORD;                                                              \
    static constexpr RecordField<Record> fields[] = {
#define VORN_FIELD(MEMBER) RecordField<Record>{kebabName(#MEMBER), &Record::MEMBER},
#define VORN_END_RECORD                                                                            \
    };                                                                                             \
    static_assert(kHasMemberCount<Record, std::size(fields)>,                                      \
                  "the pass table lists every member of the record");                              \
  };
#include "vorn/PassTable.def"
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

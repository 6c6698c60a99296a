//===- RecordFieldTables.h - The one list of each record's fields ---------===//
//
// Each option record of the pass library lists its fields here, once, in
// declaration order: the name as declared and a pointer to the member.
// Walking (and so printing and JSON), the defaults that the pass registry
// shows and the setting of fields from option text all read these tables.
//
//===----------------------------------------------------------------------===//
#ifndef VORN_LIB_RECORDFIELDTABLES_H
#define VORN_LIB_RECORDFIELDTABLES_H

#include "quor/SmallVector.h"
#include "vorn/PassLibrary.h"

#include <cstdint>
#include <string>
#include <variant>

namespace vorn {
namespace detail {

/// The list type of every record's list fields.
using RecordStringList = quor::SmallVector<std::string, 1>;

/// One field of `Record`: its declared name and its member. The member's
/// type is the field's type, in the order of PassFieldType.
template <typename Record> struct RecordField {
  using Member = std::variant<bool Record::*, int32_t Record::*, uint32_t Record::*,
                              std::string Record::*, RecordStringList Record::*>;
  // Points at the string literal that VORN_RECORD_FIELD makes from the member's name. It lasts as
  // long as the program, so nothing owns or frees it.
  const char *name;
  Member member;
};

/// Specialised once per record, with a `fields` array.
template <typename Record> struct RecordFields;

// Builds one entry, spelling the name and taking the member pointer from the same token so the two
// cannot drift apart: (R, flag1) becomes RecordField<R>{"flag1", &R::flag1}. Renaming a member
// therefore also renames the field that visitors see. The pointer's type picks the alternative of
// Member, and a member of a type outside those five does not compile.
#define VORN_RECORD_FIELD(Record, field)                                                           \
  RecordField<Record> { #field, &Record::field }

// The primary template is only declared, so walking a record that has no specialisation fails to
// compile. A member missing from an existing table is not caught: the code still builds and the
// walk skips that field.
template <> struct RecordFields<VectorTransferToSCFOptions> {
  using R = VectorTransferToSCFOptions;
  // A static constexpr member is implicitly inline, so every source file that includes this header
  // shares one array. Entry order is visiting order: setting, flag1, flag2, flag3.
  static constexpr RecordField<R> fields[] = {
      VORN_RECORD_FIELD(R, setting), VORN_RECORD_FIELD(R, flag1), VORN_RECORD_FIELD(R, flag2),
      VORN_RECORD_FIELD(R, flag3)};
};

template <> struct RecordFields<ConvertIndexToQUORPassOptions> {
  using R = ConvertIndexToQUORPassOptions;
  // One entry is the smallest table this form allows, because an array cannot have zero elements.
  static constexpr RecordField<R> fields[] = {VORN_RECORD_FIELD(R, indexTypeBitwidth)};
};

template <> struct RecordFields<GpuToQUORConversionPassOptions> {
  using R = GpuToQUORConversionPassOptions;
  // A field name is unique only within its record: kernelBarePtrConvention is also listed for two
  // of the ConvertGpuOps records.
  static constexpr RecordField<R> fields[] = {VORN_RECORD_FIELD(R, hostBarePtrConvention),
                                              VORN_RECORD_FIELD(R, kernelBarePtrConvention)};
};

template <> struct RecordFields<GpuModuleToBinaryPassOptions> {
  using R = GpuModuleToBinaryPassOptions;
  static constexpr RecordField<R> fields[] = {
      VORN_RECORD_FIELD(R, leadingString), VORN_RECORD_FIELD(R, stringList),
      VORN_RECORD_FIELD(R, downstreamCompilerOptions), VORN_RECORD_FIELD(R, outputFormat),
      VORN_RECORD_FIELD(R, trailingString)};
};

template <> struct RecordFields<GpuNVVMAttachTargetOptions> {
  using R = GpuNVVMAttachTargetOptions;
  // Eleven entries, visited from leadingString to finalFlag.
  static constexpr RecordField<R> fields[] = {VORN_RECORD_FIELD(R, leadingString),
                                              VORN_RECORD_FIELD(R, targetTriple),
                                              VORN_RECORD_FIELD(R, targetChip),
                                              VORN_RECORD_FIELD(R, targetFeatures),
                                              VORN_RECORD_FIELD(R, optimizationLevel),
                                              VORN_RECORD_FIELD(R, flag1),
                                              VORN_RECORD_FIELD(R, flag2),
                                              VORN_RECORD_FIELD(R, flag3),
                                              VORN_RECORD_FIELD(R, stringList),
                                              VORN_RECORD_FIELD(R, downstreamCompilerOptions),
                                              VORN_RECORD_FIELD(R, finalFlag)};
};

template <> struct RecordFields<ConvertGpuOpsToNVVMOpsOptions> {
  using R = ConvertGpuOpsToNVVMOpsOptions;
  // Positions do not carry over between records: indexTypeBitwidth is first here but second in
  // ConvertGpuOpsToROCDLOpsOptions.
  static constexpr RecordField<R> fields[] = {
      VORN_RECORD_FIELD(R, indexTypeBitwidth), VORN_RECORD_FIELD(R, flag),
      VORN_RECORD_FIELD(R, kernelBarePtrConvention), VORN_RECORD_FIELD(R, enablePatternRollback),
      VORN_RECORD_FIELD(R, stringList)};
};

template <> struct RecordFields<ConvertAMDGPUToROCDLPassOptions> {
  using R = ConvertAMDGPUToROCDLPassOptions;
  static constexpr RecordField<R> fields[] = {VORN_RECORD_FIELD(R, targetChip)};
};

template <> struct RecordFields<GpuROCDLAttachTargetOptions> {
  using R = GpuROCDLAttachTargetOptions;
  // The two columns read across, then down: abiVersion is the fifth of thirteen entries and
  // optimizationLevel the sixth, where GpuNVVMAttachTargetOptions has optimizationLevel fifth.
  static constexpr RecordField<R> fields[] = {
      VORN_RECORD_FIELD(R, leadingString), VORN_RECORD_FIELD(R, targetTriple),
      VORN_RECORD_FIELD(R, targetChip),    VORN_RECORD_FIELD(R, targetFeatures),
      VORN_RECORD_FIELD(R, abiVersion),    VORN_RECORD_FIELD(R, optimizationLevel),
      VORN_RECORD_FIELD(R, wave64Mode),    VORN_RECORD_FIELD(R, flag1),
      VORN_RECORD_FIELD(R, flag2),         VORN_RECORD_FIELD(R, flag3),
      VORN_RECORD_FIELD(R, flag4),         VORN_RECORD_FIELD(R, flag5),
      VORN_RECORD_FIELD(R, stringList)};
};

template <> struct RecordFields<ConvertGpuOpsToROCDLOpsOptions> {
  using R = ConvertGpuOpsToROCDLOpsOptions;
  static constexpr RecordField<R> fields[] = {
      VORN_RECORD_FIELD(R, targetChip), VORN_RECORD_FIELD(R, indexTypeBitwidth),
      VORN_RECORD_FIELD(R, kernelBarePtrConvention), VORN_RECORD_FIELD(R, setting),
      VORN_RECORD_FIELD(R, stringList)};
};

template <> struct RecordFields<GpuXeVMAttachTargetOptions> {
  using R = GpuXeVMAttachTargetOptions;
  static constexpr RecordField<R> fields[] = {
      VORN_RECORD_FIELD(R, moduleMatcher), VORN_RECORD_FIELD(R, targetTriple),
      VORN_RECORD_FIELD(R, targetChip),    VORN_RECORD_FIELD(R, optimizationLevel),
      VORN_RECORD_FIELD(R, stringList),    VORN_RECORD_FIELD(R, downstreamCompilerOptions)};
};

template <> struct RecordFields<ConvertXeGPUToXeVMPassOptions> {
  using R = ConvertXeGPUToXeVMPassOptions;
  static constexpr RecordField<R> fields[] = {VORN_RECORD_FIELD(R, is64BitIndex)};
};

template <> struct RecordFields<ConvertGpuOpsToQUORSPVOpsOptions> {
  using R = ConvertGpuOpsToQUORSPVOpsOptions;
  // Looks like the table of ConvertXeGPUToXeVMPassOptions but cannot be shared with it, since a
  // member pointer is tied to its record's type.
  static constexpr RecordField<R> fields[] = {VORN_RECORD_FIELD(R, is64BitIndex)};
};

template <> struct RecordFields<xegpu::XeGPUPropagateLayoutOptions> {
  using R = xegpu::XeGPUPropagateLayoutOptions;
  // The record lives in a nested namespace, but its table has to specialise the template declared
  // here, so the record is named with its qualifier.
  static constexpr RecordField<R> fields[] = {VORN_RECORD_FIELD(R, leadingFlag),
                                              VORN_RECORD_FIELD(R, layoutKind),
                                              VORN_RECORD_FIELD(R, indexTypeBitwidth)};
};

template <> struct RecordFields<arith::ArithExpandOpsPassOptions> {
  using R = arith::ArithExpandOpsPassOptions;
  static constexpr RecordField<R> fields[] = {VORN_RECORD_FIELD(R, flag1),
                                              VORN_RECORD_FIELD(R, flag2)};
};

template <> struct RecordFields<arith::ArithEmulateUnsupportedFloatsOptions> {
  using R = arith::ArithEmulateUnsupportedFloatsOptions;
  static constexpr RecordField<R> fields[] = {VORN_RECORD_FIELD(R, sourceTypes),
                                              VORN_RECORD_FIELD(R, targetType)};
};

template <> struct RecordFields<math::MathExtendToSupportedTypesOptions> {
  using R = math::MathExtendToSupportedTypesOptions;
  static constexpr RecordField<R> fields[] = {VORN_RECORD_FIELD(R, extraTypes),
                                              VORN_RECORD_FIELD(R, targetType)};
};

#undef VORN_RECORD_FIELD

/// Hands each field of `record` to `visitor`, in table order.
template <typename Record> void walkRecordFields(const Record &record, PassFieldVisitor &visitor) {
  // Calls the visitor once per entry, including for false, zero and empty values. No field is
  // filtered out, so a visitor that wants to leave some out must do so itself.
  for (const RecordField<Record> &field : RecordFields<Record>::fields)
    std::visit(
        [&](auto member) {
          // Binds by reference, so strings and lists are not copied. What the visitor receives for
          // them are views into `record`, valid only while the record lives and that member is
          // unchanged. The decay strips const and the reference from the type; without it neither
          // is_same test below would match.
          const auto &value = record.*member;
          using Value = std::decay_t<decltype(value)>;
          // The lambda is compiled for all five member types, so the choice has to be made with if
          // constexpr: value.data() would not compile for a bool. The last branch passes bool,
          // int32_t and uint32_t on unconverted, so the field's own type selects the visitField
          // overload. An empty list arrives as an ArrayRef of size 0.
          if constexpr (std::is_same_v<Value, std::string>)
            visitor.visitField(field.name, quor::StringRef(value));
          else if constexpr (std::is_same_v<Value, RecordStringList>)
            visitor.visitField(field.name, quor::ArrayRef<std::string>(value.data(), value.size()));
          else
            visitor.visitField(field.name, value);
        },
        field.member);
}

} // namespace detail
} // namespace vorn

#endif

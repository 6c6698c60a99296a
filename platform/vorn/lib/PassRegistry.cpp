//===- PassRegistry.cpp - Every pass of the pass library by name ----------===//
//
// An entry knows only its summary and how to call its constructor; names,
// record and fields are read off a pass made with the record's defaults, so
// that the pass library and its record tables stay the one source of them.
// Option text is read by a PassOptions whose options write straight into a
// record's fields, so passes take option text exactly as pipelines do.
//
//===----------------------------------------------------------------------===//
#include "vorn/PassRegistry.h"

#include "OptionTextScanner.h"
#include "RecordFieldTables.h"
#include "vorn/PassLibrary.h"
#include "vorn/PassManagerPrinter.h"
#include "vorn/PassOptions.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>

using quor::LogicalResult;
using quor::StringRef;

namespace vorn {

namespace {

static_assert(std::is_same_v<int32_t, int> && std::is_same_v<uint32_t, unsigned>,
              "record integers are read by the int and unsigned parsers");

/// An option of a PassOptions that writes each occurrence into one field of
/// a record it does not own.
template <typename Record, typename Value> class FieldOption final : public quor::cl::Option {
public:
  FieldOption(detail::PassOptions &owner, const PassFieldInfo &info, Value Record::*member,
              Record &record)
      : Option(std::is_same_v<Value, detail::RecordStringList> ? quor::cl::ZeroOrMore
                                                               : quor::cl::Optional,
               quor::cl::NotHidden),
        member(member), record(record) {
    setArgStr(info.name);
    setValueStr(getPassFieldTypeName(info.type));
    addSubCommand(owner);
    addArgument();
  }

  bool handleOccurrence(unsigned, StringRef argName, StringRef text) override {
    return read(argName, text, record.*member);
  }
  quor::cl::ValueExpected getValueExpectedFlagDefault() const override {
    return std::is_same_v<Value, bool> ? quor::cl::ValueOptional : quor::cl::ValueRequired;
  }
  size_t getOptionWidth() const override { return ArgStr.size(); }
  // Pass fields are described as data (PassFieldInfo), never as help lines.
  void printOptionInfo(size_t) const override {}
  void printOptionValue(size_t, bool) const override {}
  void setDefault() override {
    record.*member = Record().*member;
    listGiven = false;
  }

private:
  template <typename Scalar> bool read(StringRef argName, StringRef text, Scalar &out) {
    return quor::cl::parser<Scalar>().parse(*this, argName, text, out);
  }
  bool read(StringRef argName, StringRef text, detail::RecordStringList &out) {
    // The first occurrence replaces the default elements; later ones append.
    if (!listGiven)
      out.clear();
    listGiven = true;
    quor::cl::parser<std::string> elementParser;
    return failed(detail::pass_options::parseCommaSeparatedList(
        *this, argName, text, [&](StringRef elementText) {
          std::string &element = out.emplace_back();
          if (elementParser.parse(*this, argName, elementText, element)) {
            out.pop_back();
            return quor::failure();
          }
          return quor::success();
        }));
  }

  Value Record::*member;
  Record &record;
  bool listGiven = false;
};

template <typename MemberPointer> struct MemberValue;
template <typename Record, typename Value> struct MemberValue<Value Record::*> {
  using type = Value;
};

/// The option type of field `Index` of `Record`, known from the table at
/// compile time.
template <typename Record, size_t Index> struct FieldOptionOf {
  static constexpr const auto &field = detail::RecordFields<Record>::fields[Index];
  static constexpr size_t kAlternative = field.member.index();
  static constexpr auto member = std::get<kAlternative>(field.member);
  using type = FieldOption<Record, typename MemberValue<std::decay_t<decltype(member)>>::type>;
};

/// The options of fields `Index` onwards of `Record`, built in place in
/// declaration order, so that each registers under the owner as it comes.
template <typename Record, size_t Index, size_t Count> struct FieldOptionChain {
  FieldOptionChain(detail::PassOptions &owner, const PassInfo &info, Record &record)
      : option(owner, info.getFields()[Index], FieldOptionOf<Record, Index>::member, record),
        rest(owner, info, record) {}

  typename FieldOptionOf<Record, Index>::type option;
  FieldOptionChain<Record, Index + 1, Count> rest;
};

template <typename Record, size_t Count> struct FieldOptionChain<Record, Count, Count> {
  FieldOptionChain(detail::PassOptions &, const PassInfo &, Record &) {}
};

/// The options of one record, for one reading of option text. Lives on the
/// stack: reading a pass's fields allocates nothing beyond the values.
template <typename Record> class RecordFieldOptions final : public detail::PassOptions {
public:
  RecordFieldOptions(const PassInfo &info, Record &record) : options(*this, info, record) {}

  /// The record is a fresh local of the caller, so `text` cannot be one of
  /// its values: the text is read in place.
  quor::LogicalResult read(StringRef text, quor::cl::TextError &error) {
    return readOptionText(text, error);
  }

private:
  FieldOptionChain<Record, 0, std::size(detail::RecordFields<Record>::fields)> options;
};

template <auto Create> std::unique_ptr<Pass> createPlain() { return Create(); }

template <auto Create>
std::unique_ptr<Pass> createPlainFromText(const PassInfo &info, StringRef text,
                                          quor::cl::TextError &error) {
  StringRef rest = detail::trimOptionTextSpace(text);
  if (rest.empty())
    return Create();
  error.offset = static_cast<size_t>(rest.data() - text.data());
  error.message = "pass '" + info.getName().str() + "' has no options";
  return nullptr;
}

template <typename Record, auto Create> std::unique_ptr<Pass> createWithDefaults() {
  return Create(Record());
}

template <typename Record, auto Create>
std::unique_ptr<Pass> createWithFields(const PassInfo &info, StringRef text,
                                       quor::cl::TextError &error) {
  Record record;
  {
    RecordFieldOptions<Record> options(info, record);
    if (failed(options.read(text, error)))
      return nullptr;
  }
  return Create(std::move(record));
}

template <auto Create> PassInfo plain(StringRef summary) {
  return PassInfo(summary, {&createPlain<Create>, &createPlainFromText<Create>});
}

template <typename Record, auto Create> PassInfo withRecord(StringRef summary) {
  return PassInfo(summary,
                  {&createWithDefaults<Record, Create>, &createWithFields<Record, Create>});
}

/// Records each field's declared name and type.
class FieldTypeRecorder final : public PassFieldVisitor {
public:
  explicit FieldTypeRecorder(std::vector<PassFieldInfo> &fields) : fields(fields) {}

  void visitField(StringRef name, bool) override { add(name, PassFieldType::Bool); }
  void visitField(StringRef name, int32_t) override { add(name, PassFieldType::Int32); }
  void visitField(StringRef name, uint32_t) override { add(name, PassFieldType::UInt32); }
  void visitField(StringRef name, StringRef) override { add(name, PassFieldType::String); }
  void visitField(StringRef name, quor::ArrayRef<std::string>) override {
    add(name, PassFieldType::StringList);
  }

private:
  void add(StringRef name, PassFieldType type) {
    fields.push_back(PassFieldInfo{toKebabCase(name), name, type, std::string()});
  }
  std::vector<PassFieldInfo> &fields;
};

std::vector<PassInfo> buildRegistry() {
  std::vector<PassInfo> passes = {
      plain<createArithToQUORConversionPass>("Lowers arith operations to QUOR operations."),
      plain<createCSEPass>("Removes common subexpressions."),
      plain<createCanonicalizerPass>("Rewrites operations into their canonical forms."),
      plain<createConvertFuncToQUORPass>("Lowers functions and calls to QUOR."),
      plain<createConvertMathToQUORPass>("Lowers math operations to QUOR intrinsics."),
      plain<createConvertMathToXeVM>("Lowers math operations to XeVM operations."),
      plain<createConvertNVGPUToNVVMPass>("Lowers NVGPU operations to NVVM operations."),
      plain<createConvertNVVMToQUORPass>("Lowers NVVM operations that have a QUOR form."),
      plain<createConvertToQUORPass>("Lowers every dialect that offers a QUOR lowering."),
      plain<createConvertVectorToQUORPass>("Lowers vector operations to QUOR."),
      plain<createConvertXeVMToQUORPass>("Lowers XeVM operations to QUOR calls."),
      plain<createGpuAsyncRegionPass>("Makes GPU operations in a region asynchronous."),
      plain<createGpuKernelOutliningPass>("Moves GPU launch bodies into kernel functions."),
      plain<createLoopInvariantCodeMotionPass>("Hoists loop-invariant operations out of loops."),
      plain<createLowerAffinePass>("Lowers affine operations to arith and scf."),
      plain<createReconcileUnrealizedCastsPass>("Folds chains of unrealized casts away."),
      plain<createSCFToControlFlowPass>("Lowers structured control flow to branches."),
      plain<memref::createExpandStridedMetadataPass>(
          "Splits strided memref metadata into plain values."),
      plain<xegpu::createXeGPUBlocking>("Splits XeGPU operations into hardware-sized blocks."),
      plain<xegpu::createXeGPUPeepHoleOptimizer>("Applies local XeGPU rewrites."),
      plain<xegpu::createXeGPUSgToLaneDistribute>(
          "Distributes subgroup XeGPU operations to lanes."),
      plain<xegpu::createXeGPUVectorLinearize>("Flattens multi-dimensional vectors for XeGPU."),
      plain<xegpu::createXeGPUWgToSgDistribute>(
          "Distributes workgroup XeGPU operations to subgroups."),
      withRecord<VectorTransferToSCFOptions, createConvertVectorToSCFPass>(
          "Lowers vector transfers to scf loops."),
      withRecord<ConvertIndexToQUORPassOptions, createConvertIndexToQUORPass>(
          "Lowers index operations to integers of a given width."),
      withRecord<GpuToQUORConversionPassOptions, createGpuToQUORConversionPass>(
          "Lowers host-side GPU operations to runtime calls."),
      withRecord<GpuModuleToBinaryPassOptions, createGpuModuleToBinaryPass>(
          "Serializes GPU modules into binaries."),
      withRecord<GpuNVVMAttachTargetOptions, createGpuNVVMAttachTarget>(
          "Attaches an NVVM target to GPU modules."),
      withRecord<ConvertGpuOpsToNVVMOpsOptions, createConvertGpuOpsToNVVMOps>(
          "Lowers GPU device operations to NVVM."),
      withRecord<GpuROCDLAttachTargetOptions, createGpuROCDLAttachTarget>(
          "Attaches a ROCDL target to GPU modules."),
      withRecord<ConvertGpuOpsToROCDLOpsOptions, createConvertGpuOpsToROCDLOps>(
          "Lowers GPU device operations to ROCDL."),
      withRecord<ConvertAMDGPUToROCDLPassOptions, createConvertAMDGPUToROCDLPass>(
          "Lowers AMDGPU operations to ROCDL for a chip."),
      withRecord<GpuXeVMAttachTargetOptions, createGpuXeVMAttachTarget>(
          "Attaches an XeVM target to GPU modules."),
      withRecord<ConvertXeGPUToXeVMPassOptions, createConvertXeGPUToXeVMPass>(
          "Lowers XeGPU operations to XeVM."),
      withRecord<ConvertGpuOpsToQUORSPVOpsOptions, createConvertGpuOpsToQUORSPVOps>(
          "Lowers GPU device operations to QUOR SPIR-V operations."),
      withRecord<xegpu::XeGPUPropagateLayoutOptions, xegpu::createXeGPUPropagateLayout>(
          "Propagates XeGPU layouts through the operations."),
      withRecord<arith::ArithExpandOpsPassOptions, arith::createArithExpandOpsPass>(
          "Expands arith operations that targets lack into simpler ones."),
      withRecord<arith::ArithEmulateUnsupportedFloatsOptions,
                 arith::createArithEmulateUnsupportedFloats>(
          "Computes unsupported float types in a wider type."),
      withRecord<math::MathExtendToSupportedTypesOptions, math::createMathExtendToSupportedTypes>(
          "Extends math operands to types the target supports."),
  };
  std::sort(passes.begin(), passes.end(),
            [](const PassInfo &a, const PassInfo &b) { return a.getName() < b.getName(); });
  return passes;
}

/// Built on first use, so nothing runs when the library is loaded; the
/// function-local static makes the first use safe from several threads.
const std::vector<PassInfo> &registry() {
  static const std::vector<PassInfo> passes = buildRegistry();
  return passes;
}

} // namespace

StringRef getPassFieldTypeName(PassFieldType type) {
  switch (type) {
  case PassFieldType::Bool:
    return "bool";
  case PassFieldType::Int32:
    return "int32";
  case PassFieldType::UInt32:
    return "uint32";
  case PassFieldType::String:
    return "string";
  case PassFieldType::StringList:
    return "list<string>";
  }
  return "";
}

PassInfo::PassInfo(StringRef summary, detail::PassFactory factory)
    : summary(summary), factory(factory) {
  std::unique_ptr<Pass> pass = factory.createDefault();
  name = pass->getArgument();
  constructorName = pass->getConstructorName();
  recordName = pass->getRecordName();
  FieldTypeRecorder recorder(fields);
  pass->walkFields(recorder);
  size_t index = 0;
  forEachPassFieldText(*pass, [&](StringRef, StringRef valueText) {
    fields[index++].defaultText = valueText.str();
  });
}

const PassInfo *lookupPassInfo(StringRef name) {
  const std::vector<PassInfo> &passes = registry();
  auto found =
      std::lower_bound(passes.begin(), passes.end(), name,
                       [](const PassInfo &info, StringRef key) { return info.getName() < key; });
  return found != passes.end() && found->getName() == name ? &*found : nullptr;
}

quor::ArrayRef<PassInfo> passInfos() { return quor::ArrayRef<PassInfo>(registry()); }

} // namespace vorn

//===- PassLibrary.h - The pass constructors and their option records -----===//
//
// Every constructor returns a new pass that carries its textual name, its
// constructor's name and, where it takes one, a copy of its option record.
// Records are plain structs: fields in declaration order, defaults as member
// initializers. Fields named leadingString, stringList, flagN, setting and
// the like are settings of the pass library that no pipeline sets; their
// names claim no more than their place in the record.
//
// A pass is stated once, in the pass table (vorn/PassTable.def): its textual
// name, constructor, summary, record and fields. Its record is declared
// here; its constructor's declaration below, its definition, its field walk
// and its pass-registry entry are made from that row. A field's name on
// every surface is its member's name in kebab case (`targetChip` is
// `target-chip`).
//
//===----------------------------------------------------------------------===//
#ifndef VORN_PASSLIBRARY_H
#define VORN_PASSLIBRARY_H

#include "quor/SmallVector.h"
#include "vorn/Export.h"
#include "vorn/Pass.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vorn {

namespace detail {
/// How a constructor takes its record: by value, which the pass then keeps
/// with one move. A specialisation beside a record declares another way.
template <typename Record> struct RecordParameter { using type = Record; };
} // namespace detail

//===----------------------------------------------------------------------===//
// Records shared by several pipelines
//===----------------------------------------------------------------------===//

struct VectorTransferToSCFOptions {
  uint32_t setting = 1;
  bool flag1 = false;
  bool flag2 = false;
  bool flag3 = false;
};

/// Its constructor takes it by const reference.
template <> struct detail::RecordParameter<VectorTransferToSCFOptions> {
  using type = const VectorTransferToSCFOptions &;
};

struct ConvertIndexToQUORPassOptions {
  int32_t indexTypeBitwidth = 0;
};

struct GpuToQUORConversionPassOptions {
  bool hostBarePtrConvention = false;
  bool kernelBarePtrConvention = false;
};

struct GpuModuleToBinaryPassOptions {
  std::string leadingString;
  quor::SmallVector<std::string, 1> stringList;
  std::string downstreamCompilerOptions;
  std::string outputFormat = "fatbin";
  std::string trailingString;
};

//===----------------------------------------------------------------------===//
// NVVM
//===----------------------------------------------------------------------===//

struct GpuNVVMAttachTargetOptions {
  std::string leadingString;
  std::string targetTriple = "nvptx64-nvidia-cuda";
  std::string targetChip = "sm_75";
  std::string targetFeatures;
  int32_t optimizationLevel = 2;
  bool flag1 = false;
  bool flag2 = false;
  bool flag3 = false;
  quor::SmallVector<std::string, 1> stringList;
  std::string downstreamCompilerOptions;
  bool finalFlag = true;
};

struct ConvertGpuOpsToNVVMOpsOptions {
  int32_t indexTypeBitwidth = 0;
  bool flag = false;
  bool kernelBarePtrConvention = false;
  bool enablePatternRollback = true;
  quor::SmallVector<std::string, 1> stringList;
};

//===----------------------------------------------------------------------===//
// ROCDL
//===----------------------------------------------------------------------===//

struct ConvertAMDGPUToROCDLPassOptions {
  std::string targetChip = "gfx000";
};

struct GpuROCDLAttachTargetOptions {
  std::string leadingString;
  std::string targetTriple = "amdgcn-amd-amdhsa";
  std::string targetChip = "gfx900";
  std::string targetFeatures;
  std::string abiVersion = "600";
  int32_t optimizationLevel = 2;
  bool wave64Mode = true;
  bool flag1 = false;
  bool flag2 = false;
  bool flag3 = false;
  bool flag4 = false;
  bool flag5 = true;
  quor::SmallVector<std::string, 1> stringList;
};

struct ConvertGpuOpsToROCDLOpsOptions {
  std::string targetChip = "gfx000";
  int32_t indexTypeBitwidth = 0;
  bool kernelBarePtrConvention = false;
  int32_t setting = 0;
  quor::SmallVector<std::string, 1> stringList;
};

//===----------------------------------------------------------------------===//
// XeVM
//===----------------------------------------------------------------------===//

struct GpuXeVMAttachTargetOptions {
  /// Regular expression matched against gpu.module names.
  std::string moduleMatcher;
  std::string targetTriple = "spirv64-unknown-unknown";
  std::string targetChip = "bmg";
  int32_t optimizationLevel = 2;
  quor::SmallVector<std::string, 1> stringList;
  std::string downstreamCompilerOptions;
};

struct ConvertXeGPUToXeVMPassOptions {
  bool is64BitIndex = true;
};

struct ConvertGpuOpsToQUORSPVOpsOptions {
  bool is64BitIndex = true;
};

namespace xegpu {
struct XeGPUPropagateLayoutOptions {
  bool leadingFlag = false;
  /// The layout level to propagate.
  std::string layoutKind = "lane";
  int32_t indexTypeBitwidth = 64;
};
} // namespace xegpu

namespace arith {
struct ArithExpandOpsPassOptions {
  bool flag1 = false;
  bool flag2 = false;
};

struct ArithEmulateUnsupportedFloatsOptions {
  /// Floating-point type names to emulate.
  quor::SmallVector<std::string, 1> sourceTypes;
  /// The type used in their place.
  std::string targetType = "f32";
};
} // namespace arith

namespace math {
struct MathExtendToSupportedTypesOptions {
  /// Extra floating-point types that the target supports for math operations.
  quor::SmallVector<std::string, 1> extraTypes;
  std::string targetType = "f32";
};
} // namespace math

} // namespace vorn

//===----------------------------------------------------------------------===//
// The constructors, one per row of the pass table: `NAMESPACE::CONSTRUCTOR()`,
// or `NAMESPACE::CONSTRUCTOR(RECORD options)` for a pass with a record.
//===----------------------------------------------------------------------===//

#define VORN_PASS(NAME, NAMESPACE, CONSTRUCTOR, SUMMARY)                                           \
  namespace NAMESPACE {                                                                            \
  VORN_API std::unique_ptr<::vorn::Pass> CONSTRUCTOR();                                            \
  }
#define VORN_RECORD_PASS(NAME, NAMESPACE, CONSTRUCTOR, RECORD, SUMMARY)                            \
  namespace NAMESPACE {                                                                            \
  VORN_API std::unique_ptr<::vorn::Pass>                                                           \
  CONSTRUCTOR(::vorn::detail::RecordParameter<RECORD>::type options);                              \
  }
#include "vorn/PassTable.def"

#endif

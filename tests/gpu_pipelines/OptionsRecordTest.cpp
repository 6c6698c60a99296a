//===- OptionsRecordTest.cpp - The three options records ------------------===//
//
// Initial values, option names and descriptions in declaration order, and
// how a default record prints itself as option text.
//
//===----------------------------------------------------------------------===//
#include "gpu_pipelines/Pipelines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vorn::detail::PassOptions;
using namespace vorn::gpu;

struct OptionText {
  const char *name;
  const char *description;
};

/// The record lists exactly `members`, in that order, under the given names
/// and descriptions, none of them set by option text yet.
void expectOptionList(const PassOptions &record,
                      const std::vector<const PassOptions::OptionBase *> &members,
                      const std::vector<OptionText> &expected) {
  ASSERT_EQ(members.size(), expected.size());
  const auto listed = record.getOptions();
  ASSERT_EQ(listed.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(listed[i], members[i]) << "option " << i << " is not the member declared there";
    const quor::cl::Option *option = listed[i]->getOption();
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(option->ArgStr.str(), expected[i].name);
    EXPECT_EQ(option->HelpStr.str(), expected[i].description);
    EXPECT_FALSE(listed[i]->hasValue());
  }
}

std::string printed(const PassOptions &record) {
  std::string text;
  quor::raw_string_ostream os(text);
  record.print(os);
  return text;
}

std::string printed(const PassOptions::OptionBase &option) {
  std::string text;
  quor::raw_string_ostream os(text);
  option.print(os);
  return text;
}

TEST(NVVMOptionsRecord, StartsWithTheInitialValuesInMemberOrder) {
  const GPUToNVVMPipelineOptions o;
  EXPECT_EQ(o.indexBitwidth.value, 64);
  EXPECT_EQ(o.cubinTriple.value, "nvptx64-nvidia-cuda");
  EXPECT_EQ(o.cubinChip.value, "sm_75");
  EXPECT_EQ(o.cubinFeatures.value, "");
  EXPECT_EQ(o.cubinFormat.value, "fatbin");
  EXPECT_EQ(o.ptxasCmdOptions.value, "");
  EXPECT_EQ(o.optLevel.value, 2);
  EXPECT_FALSE(o.kernelBarePtrCallingConvention.value);
  EXPECT_FALSE(o.hostBarePtrCallingConvention.value);
  EXPECT_TRUE(o.allowPatternRollback.value);
}

TEST(NVVMOptionsRecord, ListsItsTenOptionsInDeclarationOrder) {
  const GPUToNVVMPipelineOptions o;
  expectOptionList(
      o,
      {&o.indexBitwidth, &o.cubinTriple, &o.cubinChip, &o.cubinFeatures, &o.cubinFormat,
       &o.ptxasCmdOptions, &o.optLevel, &o.kernelBarePtrCallingConvention,
       &o.hostBarePtrCallingConvention, &o.allowPatternRollback},
      {{"index-bitwidth", "Bitwidth of the index type for the host (warning this should be 64 "
                          "until the GPU layering is fixed)"},
       {"cubin-triple", "Triple to use to serialize to cubin."},
       {"cubin-chip", "Chip to use to serialize to cubin."},
       {"cubin-features", "Features to use to serialize to cubin."},
       {"cubin-format", "Compilation format to use to serialize to cubin."},
       {"ptxas-cmd-options", "Command line options to pass to the downstream compiler."},
       {"opt-level", "Optimization level for NVVM compilation"},
       {"kernel-bare-ptr-calling-convention",
        "Whether to use the bareptr calling convention on the kernel (warning this should be "
        "false until the GPU layering is fixed)"},
       {"host-bare-ptr-calling-convention",
        "Whether to use the bareptr calling convention on the host (warning this should be "
        "false until the GPU layering is fixed)"},
       {"allow-pattern-rollback", "Allow pattern rollback during dialect conversion"}});
}

TEST(ROCDLOptionsRecord, StartsWithTheInitialValuesInMemberOrder) {
  const GPUToROCDLPipelineOptions o;
  EXPECT_EQ(o.indexBitwidth.value, 64);
  EXPECT_EQ(o.triple.value, "amdgcn-amd-amdhsa");
  EXPECT_EQ(o.chip.value, "");
  EXPECT_EQ(o.features.value, "");
  EXPECT_EQ(o.binaryFormat.value, "fatbin");
  EXPECT_EQ(o.abi.value, "600");
  EXPECT_TRUE(o.wave64.value);
  EXPECT_EQ(o.optLevel.value, 2);
  EXPECT_EQ(o.rocdlCmdOptions.value, "");
  EXPECT_FALSE(o.kernelBarePtrCallingConvention.value);
  EXPECT_FALSE(o.hostBarePtrCallingConvention.value);
}

TEST(ROCDLOptionsRecord, ChipHasNoInitialValueOfItsOwnAndPrintsEmpty) {
  const GPUToROCDLPipelineOptions o;
  EXPECT_FALSE(o.chip.getDefault().valid);
  EXPECT_TRUE(o.features.getDefault().valid) << "an empty initial value is still recorded";
  EXPECT_EQ(printed(o.chip), "chip=");
}

TEST(ROCDLOptionsRecord, ListsItsElevenOptionsInDeclarationOrder) {
  const GPUToROCDLPipelineOptions o;
  expectOptionList(
      o,
      {&o.indexBitwidth, &o.triple, &o.chip, &o.features, &o.binaryFormat, &o.abi, &o.wave64,
       &o.optLevel, &o.rocdlCmdOptions, &o.kernelBarePtrCallingConvention,
       &o.hostBarePtrCallingConvention},
      {{"index-bitwidth", "Bitwidth of the index type for the host (warning this should be 64 "
                          "until the GPU layering is fixed)"},
       {"triple", "AMDGPU target triple (e.g. amdgcn-amd-amdhsa)."},
       {"chip", "AMDGPU target chip (e.g. gfx90a, gfx942, gfx1100). Required: AMDGCN binaries "
                "are not forward-compatible across chip families."},
       {"features", "AMDGPU target features."},
       {"binary-format",
        "Final GPU binary emission format (e.g. fatbin, binary, isa, quor, offloading)."},
       {"abi", "AMDHSA ABI version (e.g. \"500\", \"600\")."},
       {"wave64", "Use Wave64 mode (default true; wave32 if false, appropriate for RDNA / gfx10+ "
                  "where supported)."},
       {"opt-level", "Optimization level for ROCDL/AMDGPU compilation."},
       {"rocdl-cmd-options", "Command line options to pass to the downstream AMDGPU compiler."},
       {"kernel-bare-ptr-calling-convention", "Use bareptr calling convention for device kernels."},
       {"host-bare-ptr-calling-convention", "Use bareptr calling convention for the host."}});
}

TEST(XeVMOptionsRecord, StartsWithTheInitialValuesInMemberOrder) {
  const GPUToXeVMPipelineOptions o;
  EXPECT_EQ(o.xegpuOpLevel.value, "workgroup");
  EXPECT_TRUE(o.use64bitIndex.value);
  EXPECT_FALSE(o.kernelBarePtrCallingConvention.value);
  EXPECT_FALSE(o.hostBarePtrCallingConvention.value);
  EXPECT_EQ(o.binaryFormat.value, "fatbin");
  EXPECT_EQ(o.xevmModuleMatcher.value, "");
  EXPECT_EQ(o.zebinTriple.value, "spirv64-unknown-unknown");
  EXPECT_EQ(o.zebinChip.value, "bmg");
  EXPECT_EQ(o.optLevel.value, 2u);
  EXPECT_EQ(o.igcCmdOptions.value, "");
  EXPECT_EQ(
      std::vector<std::string>(o.unsupportedSourceTypes.begin(), o.unsupportedSourceTypes.end()),
      std::vector<std::string>{"bf16"});
  EXPECT_EQ(o.supportedTargetTypes.value, "f32");
  EXPECT_EQ(std::vector<std::string>(o.mathExtendExtraTypes.begin(), o.mathExtendExtraTypes.end()),
            std::vector<std::string>{"f16"});
}

TEST(XeVMOptionsRecord, ListsItsThirteenOptionsInDeclarationOrder) {
  const GPUToXeVMPipelineOptions o;
  expectOptionList(
      o,
      {&o.xegpuOpLevel, &o.use64bitIndex, &o.kernelBarePtrCallingConvention,
       &o.hostBarePtrCallingConvention, &o.binaryFormat, &o.xevmModuleMatcher, &o.zebinTriple,
       &o.zebinChip, &o.optLevel, &o.igcCmdOptions, &o.unsupportedSourceTypes,
       &o.supportedTargetTypes, &o.mathExtendExtraTypes},
      {{"xegpu-op-level", "Granularity of XeGPU operations to target: workgroup | subgroup | lane"},
       {"use-64bit-index", "Bitwidth of the index type (host & device)"},
       {"kernel-bare-ptr-calling-convention",
        "Use bare pointer calling convention for device kernels"},
       {"host-bare-ptr-calling-convention",
        "Use bare pointer calling convention for host launches"},
       {"binary-format", "Final GPU binary emission format (e.g. fatbin)"},
       {"xevm-module-matcher", "Regex to match gpu.module names for XeVM target attach"},
       {"zebin-triple", "Target triple for XeVM codegen"},
       {"zebin-chip", "Target chip (e.g. pvc, bmg)"},
       {"opt-level", "Optimization level for attached target/codegen"},
       {"igc-cmd-options", "Additional downstream compiler command line options"},
       {"unsupported-source-types",
        "Floating-point source types without arithmetic/math support on the target (e.g. bf16)"},
       {"supported-target-types", "Floating-point target type used to emulate the unsupported "
                                  "source types via extf/truncf pairs"},
       {"math-extend-extra-types",
        "Extra floating-point types with math op support on the target, in addition to f32 and "
        "f64 (maps to math-extend-to-supported-types `extra-types`)"}});
}

TEST(XeVMOptionsRecord, TextSettingAListReplacesItsInitialElementAndTouchesNothingElse) {
  GPUToXeVMPipelineOptions o;
  std::string errors;
  quor::raw_string_ostream errorStream(errors);
  ASSERT_TRUE(quor::succeeded(o.parseFromString(
      "unsupported-source-types=f8E5M2,f16 opt-level=3 math-extend-extra-types=tf32,f64",
      errorStream)))
      << errors;

  EXPECT_EQ(
      printed(o),
      "xegpu-op-level=workgroup use-64bit-index=true kernel-bare-ptr-calling-convention=false "
      "host-bare-ptr-calling-convention=false binary-format=fatbin xevm-module-matcher= "
      "zebin-triple=spirv64-unknown-unknown zebin-chip=bmg opt-level=3 igc-cmd-options= "
      "unsupported-source-types={f8E5M2,f16} supported-target-types=f32 "
      "math-extend-extra-types={tf32,f64}");
}

struct DefaultPrint {
  const char *record;
  std::string (*print)();
  const char *expected;
};

// Each scalar option prints name=value with its initial value; a list still
// holding its initial element prints nothing.
TEST(OptionsRecords, DefaultRecordsPrintEveryScalarOptionWithItsInitialValue) {
  const DefaultPrint cases[] = {
      {"NVVM", [] { return printed(GPUToNVVMPipelineOptions()); },
       "index-bitwidth=64 cubin-triple=nvptx64-nvidia-cuda cubin-chip=sm_75 cubin-features= "
       "cubin-format=fatbin ptxas-cmd-options= opt-level=2 "
       "kernel-bare-ptr-calling-convention=false host-bare-ptr-calling-convention=false "
       "allow-pattern-rollback=true"},
      {"ROCDL", [] { return printed(GPUToROCDLPipelineOptions()); },
       "index-bitwidth=64 triple=amdgcn-amd-amdhsa chip= features= binary-format=fatbin abi=600 "
       "wave64=true opt-level=2 rocdl-cmd-options= kernel-bare-ptr-calling-convention=false "
       "host-bare-ptr-calling-convention=false"},
      {"XeVM", [] { return printed(GPUToXeVMPipelineOptions()); },
       "xegpu-op-level=workgroup use-64bit-index=true kernel-bare-ptr-calling-convention=false "
       "host-bare-ptr-calling-convention=false binary-format=fatbin xevm-module-matcher= "
       "zebin-triple=spirv64-unknown-unknown zebin-chip=bmg opt-level=2 igc-cmd-options= "
       "supported-target-types=f32"},
  };
  for (const DefaultPrint &c : cases)
    EXPECT_EQ(c.print(), c.expected) << c.record;

  const GPUToXeVMPipelineOptions xevm;
  EXPECT_EQ(printed(xevm.unsupportedSourceTypes), "");
  EXPECT_EQ(printed(xevm.mathExtendExtraTypes), "");
}

} // namespace

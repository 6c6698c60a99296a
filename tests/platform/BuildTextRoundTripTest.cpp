//===- BuildTextRoundTripTest.cpp - Printed pipelines read back -----------===//
//
// The law of pipeline text, checked for every pipeline and configuration of
// the pipeline tests: what printPassManager writes for a built pipeline
// reads back into an equal manager, and the canonical form of a pipeline
// text reads back to the same form and builds the same manager.
//
//===----------------------------------------------------------------------===//
#include "PipelineTextTestSupport.h"

#include "vorn/PassLibrary.h"

#include <ostream>
#include <string>
#include <vector>

namespace pipeline_text_tests {
namespace {

using vorn::OpPassManager;

// One row of the table below. The name becomes part of the gtest test name, so it must be unique
// and made of letters and digits. In the IndexBitwidthBeyond32Bits rows, 4294967328 is 2^32 + 32:
// cut to 32 bits it would turn into 32, the value of the neighbouring rows.
struct Configuration {
  const char *name;
  const char *pipeline;
  const char *options;

  // The outer braces enclose the whole option list, and a value may have braces of its own, as in
  // gpu-lower-to-nvvm-pipeline{ptxas-cmd-options={-v --maxrregcount=64}}. Empty options give a
  // pair of empty braces.
  std::string text() const { return std::string(pipeline) + "{" + options + "}"; }
  // gtest finds this function by argument-dependent lookup and prints the row's name. Otherwise it
  // would fall back to dumping the bytes of the struct, which are just pointers.
  friend void PrintTo(const Configuration &c, std::ostream *os) { *os << c.name; }
};

const char *const NVVM = "gpu-lower-to-nvvm-pipeline";
const char *const ROCDL = "gpu-lower-to-rocdl-pipeline";
const char *const XeVM = "gpu-lower-to-xevm-pipeline";

// The variations of the pipelines' table tests, as option text.
const Configuration kConfigurations[] = {
    {"NvvmDefaults", NVVM, ""},
    {"NvvmKernelBarePointers", NVVM, "kernel-bare-ptr-calling-convention"},
    {"NvvmHostBarePointers", NVVM, "host-bare-ptr-calling-convention=true"},
    {"NvvmNoPatternRollback", NVVM, "allow-pattern-rollback=false"},
    {"NvvmIndexBitwidth32", NVVM, "index-bitwidth=32"},
    {"NvvmIndexBitwidthBeyond32Bits", NVVM, "index-bitwidth=4294967328"},
    {"NvvmCubinFormatIsa", NVVM, "cubin-format=isa"},
    {"NvvmCubinFormatEmpty", NVVM, "cubin-format="},
    {"NvvmPtxasOptions", NVVM, "ptxas-cmd-options={-v --maxrregcount=64}"},
    {"NvvmOptLevel3", NVVM, "opt-level=3"},
    {"NvvmOtherTarget", NVVM,
     "cubin-triple=nvptx-nvidia-cuda cubin-chip=sm_90 cubin-features=+ptx80"},
    {"NvvmEmptyChip", NVVM, "cubin-chip="},
    {"NvvmEmptyTriple", NVVM, "cubin-triple="},
    {"NvvmQuotedChip", NVVM, "cubin-chip='sm 90'"},
    {"RocdlDefaults", ROCDL, ""},
    {"RocdlChip", ROCDL, "chip=gfx942"},
    {"RocdlWave32", ROCDL, "wave64=false"},
    {"RocdlKernelBarePointers", ROCDL, "kernel-bare-ptr-calling-convention"},
    {"RocdlHostBarePointers", ROCDL, "host-bare-ptr-calling-convention"},
    {"RocdlIndexBitwidth32", ROCDL, "index-bitwidth=32"},
    {"RocdlIndexBitwidthBeyond32Bits", ROCDL, "index-bitwidth=4294967328"},
    {"RocdlBinaryFormatIsa", ROCDL, "binary-format=isa"},
    {"RocdlBinaryFormatUnknown", ROCDL, "binary-format=no-such"},
    {"RocdlBinaryFormatEmpty", ROCDL, "binary-format="},
    {"RocdlCompilerOptions", ROCDL, "rocdl-cmd-options={-O3 --save-temps}"},
    {"RocdlOptLevel3", ROCDL, "opt-level=3"},
    {"RocdlAbi500", ROCDL, "abi=500"},
    {"RocdlTripleAndFeatures", ROCDL, "triple=amdgcn-amd-amdpal features=+wavefrontsize64"},
    {"XevmWorkgroup", XeVM, "xegpu-op-level=workgroup"},
    {"XevmSubgroup", XeVM, "xegpu-op-level=subgroup"},
    {"XevmLane", XeVM, "xegpu-op-level=lane"},
    {"XevmCapitalWorkgroup", XeVM, "xegpu-op-level=Workgroup"},
    {"XevmInst", XeVM, "xegpu-op-level=inst"},
    {"XevmEmptyLevel", XeVM, "xegpu-op-level="},
    {"XevmLevelWithTrailingBlank", XeVM, "xegpu-op-level={workgroup }"},
    {"XevmThirtyTwoBitIndex", XeVM, "use-64bit-index=false"},
    {"XevmNoUnsupportedSourceTypes", XeVM, "unsupported-source-types="},
    {"XevmNoMathExtendExtraTypes", XeVM, "math-extend-extra-types="},
    {"XevmThreeSourceTypes", XeVM, "unsupported-source-types={bf16,f8E4M3,f8E5M2}"},
    {"XevmThreeExtraTypes", XeVM, "math-extend-extra-types=f16,bf16 math-extend-extra-types=f64"},
    {"XevmElementWithSpace", XeVM, "math-extend-extra-types={{f 16},bf16}"},
    {"XevmTargetType", XeVM, "supported-target-types=f64"},
    {"XevmHostBarePointers", XeVM, "host-bare-ptr-calling-convention"},
    {"XevmKernelBarePointersLane", XeVM, "kernel-bare-ptr-calling-convention xegpu-op-level=lane"},
    {"XevmIgcOptions", XeVM, "igc-cmd-options={-ze-opt-large-register-file -g}"},
    {"XevmAttachTarget", XeVM,
     "xevm-module-matcher=kernel_.* zebin-chip=pvc zebin-triple=spirv32-unknown-unknown "
     "opt-level=3"},
};

// WithParamInterface adds GetParam() without a second testing::Test base, which TestWithParam
// would bring in beside the one that comes through WithLibraryPipelines.
class PipelineTextRoundTrip : public WithLibraryPipelines,
                              public testing::WithParamInterface<Configuration> {
protected:
  /// The pipeline as the registry builds it from its option text.
  OpPassManager built() {
    OpPassManager manager;
    std::string errors;
    quor::raw_string_ostream errorStream(errors);
    // An ASSERT macro returns without a value and cannot be used in a function that returns a
    // manager. After a failure the test is marked failed and the caller still receives the manager
    // as the parser left it.
    EXPECT_TRUE(quor::succeeded(vorn::parsePassPipeline(GetParam().text(), manager, errorStream)))
        << errors;
    return manager;
  }
};

TEST_P(PipelineTextRoundTrip, BuildTextReadsBackToAnEqualManager) {
  OpPassManager original = built();
  // Stops before the comparisons, which would say little about the round trip if the built
  // pipeline held no passes.
  ASSERT_FALSE(original.empty());
  const std::string text = printedManager(original);

  // The printed text is read back by two entry points, readAndAppend here and parsePassPipeline
  // below. Both must give a manager equal to the original, each starting from an empty one.
  OpPassManager fromTree;
  ASSERT_TRUE(readAndAppend(text, fromTree));
  EXPECT_TRUE(fromTree == original) << text << "\nread back as\n" << printedManager(fromTree);
  // Compares the printed text in addition to the managers, so a difference that operator== does
  // not look at but printing shows is caught too.
  EXPECT_EQ(printedManager(fromTree), text);

  OpPassManager parsed;
  std::string errors;
  quor::raw_string_ostream errorStream(errors);
  ASSERT_TRUE(quor::succeeded(vorn::parsePassPipeline(text, parsed, errorStream))) << errors;
  EXPECT_TRUE(parsed == original);
}

TEST_P(PipelineTextRoundTrip, CanonicalFormReadsBackToItselfAndBuildsThePipeline) {
  OpPassManager original = built();
  vorn::PipelineText tree;
  vorn::PipelineTextError error;
  // The row's text starts with the pipeline name and does not say which operation it runs on, so
  // "builtin.module" is passed separately.
  ASSERT_TRUE(
      quor::succeeded(vorn::readPipelineText(GetParam().text(), "builtin.module", tree, error)))
      << error.message;
  const std::string canonical = canonicalForm(tree);

  vorn::PipelineText reread;
  ASSERT_TRUE(quor::succeeded(vorn::readPipelineText(canonical, "builtin.module", reread, error)))
      << error.message << " at " << error.offset << " in " << canonical;
  // The canonical form must be a fixed point: reading it and forming it again changes nothing. It
  // is not compared with the row's own text, which may be spelled differently, for example by
  // giving math-extend-extra-types twice.
  EXPECT_EQ(canonicalForm(reread), canonical);

  OpPassManager fromCanonical;
  // Builds from the reread tree, not the first one, so the manager depends on the whole path from
  // text to tree to canonical text and back to a tree.
  ASSERT_TRUE(quor::succeeded(vorn::appendPipelineText(reread, fromCanonical, error)));
  EXPECT_TRUE(fromCanonical == original) << canonical;
}

// The expected manager is put together step by step: the CSE pass, the named pipeline, then the
// canonicalizer. parsePassPipeline is handed a manager that already holds a pass, so the test
// relies on it adding to the end and keeping what is there.
TEST_P(PipelineTextRoundTrip, NamedPipelineExpandsInPlaceInsideALargerText) {
  OpPassManager expected;
  expected.addPass(vorn::createCSEPass());
  std::string errors;
  quor::raw_string_ostream errorStream(errors);
  ASSERT_TRUE(quor::succeeded(vorn::parsePassPipeline(GetParam().text(), expected, errorStream)));
  expected.addPass(vorn::createCanonicalizerPass());

  OpPassManager manager;
  // The line breaks, indentation and final newline are part of the test: blanks around the
  // elements must not change the result. The named pipeline has to expand between its neighbours,
  // since the comparison depends on pass order.
  ASSERT_TRUE(readAndAppend(
      "builtin.module(\n  cse,\n  " + GetParam().text() + ",\n  canonicalizer\n)\n", manager));
  EXPECT_TRUE(manager == expected);
}

INSTANTIATE_TEST_SUITE_P(Configurations, PipelineTextRoundTrip, testing::ValuesIn(kConfigurations),
                         [](const testing::TestParamInfo<Configuration> &info) {
                           // gtest wants the name as a std::string, so the row's C string is
                           // converted.
                           return std::string(info.param.name);
                         });

} // namespace
} // namespace pipeline_text_tests

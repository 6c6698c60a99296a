//===- PipelineReadingTest.cpp - Pipeline text into a built pass manager --===//
#include "inspection/PipelineReading.h"
#include "gpu_pipelines/PipelineList.h"

#include "inspection/Fingerprint.h"
#include "inspection/Notes.h"
#include "inspection/OptionValues.h"

#include "vorn/PassLibrary.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Reads pipeline texts into a ReadPipeline and checks what comes out: the split into name and
// options, the typed record, the built manager and, for bad text, a failure with its column. Round
// trips go from text to a read, to printed text, to a second read, and are judged by option values
// or by the manager's fingerprint. Names resolve only after registration, so the fixtures register
// the pipelines before the first test of their suite. A second parameterised group reads one text
// with and without building its passes and requires both reads to agree.
class PipelineReading : public testing::Test {
protected:
  static void SetUpTestSuite() { vorn::gpu::registerLibraryPipelines(); }
};

TEST_F(PipelineReading, ANamedPipelineReadsIntoNameOptionsRecordAndPasses) {
  vgp::ReadPipeline read;
  vgp::PipelineTextFailure failure;
  // Blanks around the name and after the closing brace are dropped, but the text between the
  // braces is kept as written, blanks included.
  ASSERT_TRUE(
      vgp::readPipeline("  gpu-lower-to-nvvm-pipeline { cubin-chip=sm_90 } ", read, failure))
      << failure.report();
  EXPECT_EQ(read.pipeline, "gpu-lower-to-nvvm-pipeline");
  EXPECT_EQ(read.options, " cubin-chip=sm_90 ");
  ASSERT_NE(read.manager, nullptr);
  EXPECT_EQ(read.manager->getOpName().str(), "builtin.module");
  EXPECT_FALSE(read.manager->getEntries().empty());
  ASSERT_NE(read.record, nullptr);
  EXPECT_EQ(vgp::optionValue(*vgp::findOption(*read.record, "cubin-chip")),
            vgp::OptionValue(std::string("sm_90")));
}

struct FailureCase {
  const char *name;
  const char *text;
  // Zero-based offset into the whole text, leading blanks included: in " gpu-lower-to-foo" the
  // name starts at 1.
  size_t column;
  bool unknownName;
  const char *messageStart;

  // GoogleTest finds this by argument-dependent lookup and shows the case name; without it the
  // struct would be printed as raw bytes.
  friend void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.name; }
};

// Takes WithParamInterface instead of TestWithParam because PipelineReading already derives from
// testing::Test, which must be inherited only once.
class PipelineTextFailures : public PipelineReading,
                             public testing::WithParamInterface<FailureCase> {};

TEST_P(PipelineTextFailures, AreRefusedAsDataWithTheColumnInTheWholeText) {
  const FailureCase &c = GetParam();
  vgp::ReadPipeline read;
  // A marker that a failed read must not overwrite; a read that cleared its result before parsing
  // would be caught here.
  read.pipeline = "untouched";
  vgp::PipelineTextFailure failure;
  ASSERT_FALSE(vgp::readPipeline(c.text, read, failure));
  EXPECT_EQ(failure.text, c.text);
  EXPECT_EQ(failure.column, c.column) << failure.message;
  EXPECT_EQ(failure.unknownName, c.unknownName);
  // rfind with position 0 can match only at the start, so a result of 0 means that the message
  // begins with the expected words.
  EXPECT_EQ(failure.message.rfind(c.messageStart, 0), 0u) << failure.message;
  EXPECT_EQ(failure.report().rfind("error: " + failure.message + "\n", 0), 0u);
  EXPECT_EQ(read.pipeline, "untouched") << "a failed read leaves the result as it was";
  EXPECT_EQ(read.manager, nullptr);

  // Reading for the text alone has to fail at the same column with the same words, so the choice
  // of need does not change the diagnosis.
  vgp::PipelineTextFailure textFailure;
  EXPECT_FALSE(vgp::readPipeline(c.text, vgp::PipelineNeed::Text, read, textFailure));
  EXPECT_EQ(textFailure.column, failure.column);
  EXPECT_EQ(textFailure.message, failure.message);

  std::string printed = "untouched";
  vgp::PipelineTextFailure printFailure;
  EXPECT_FALSE(vgp::printPipeline(c.text, printed, printFailure));
  EXPECT_EQ(printFailure.column, failure.column);
  EXPECT_EQ(printed, "untouched");
}

// The nvvm pipeline's name is 26 characters long, so its '{' is at 26 and the first option at 27.
// In BadValue, "cubin-chip=a " takes 27 to 39 and "opt-level=" 40 to 49, which puts 'abc' at 50.
// UnbalancedGroup points to 26, the outer brace, because the only '}' closes the inner group.
INSTANTIATE_TEST_SUITE_P(
    Table, PipelineTextFailures,
    testing::Values(FailureCase{"Empty", "  ", 2, false, "expected a pipeline name"},
                    FailureCase{"UnknownPipeline", " gpu-lower-to-foo", 1, true,
                                "unknown pass or pipeline 'gpu-lower"},
                    FailureCase{"UnknownOption", "gpu-lower-to-nvvm-pipeline{cubin-chp=sm_90}", 27,
                                true, "unknown option 'cubin-chp'"},
                    FailureCase{"BadValue",
                                "gpu-lower-to-nvvm-pipeline{cubin-chip=a opt-level=abc}", 50, false,
                                "invalid value 'abc'"},
                    FailureCase{"UnbalancedGroup", "gpu-lower-to-nvvm-pipeline{cubin-chip={a}", 26,
                                false, "unbalanced '{'"},
                    FailureCase{"UnterminatedQuote", "gpu-lower-to-nvvm-pipeline{cubin-chip='a}",
                                38, false, "unterminated quote"},
                    FailureCase{"TextAfterTheOptions", "gpu-lower-to-nvvm-pipeline{} more", 29,
                                false, "unexpected text after the pipeline"}),
    [](const testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

TEST_F(PipelineReading, PrintWritesEveryOptionAndReadsBackToTheSameRecord) {
  std::string printed;
  vgp::PipelineTextFailure failure;
  ASSERT_TRUE(vgp::printPipeline("gpu-lower-to-rocdl-pipeline{chip=gfx942 features={a b}}", printed,
                                 failure));
  EXPECT_EQ(printed.rfind("gpu-lower-to-rocdl-pipeline{index-bitwidth=64 ", 0), 0u) << printed;
  vgp::ReadPipeline first, again;
  ASSERT_TRUE(
      vgp::readPipeline("gpu-lower-to-rocdl-pipeline{chip=gfx942 features={a b}}", first, failure));
  ASSERT_TRUE(vgp::readPipeline(printed, again, failure)) << failure.report();
  // Compares by option name over what the first record describes, so a list such as features={a b}
  // has to survive printing as one value.
  for (const vgp::OptionInfo &option : vgp::describeOptions(*first.record))
    EXPECT_EQ(vgp::optionValue(*vgp::findOption(*again.record, option.name)),
              vgp::optionValue(*vgp::findOption(*first.record, option.name)))
        << option.name;
}

} // namespace

namespace {

TEST_F(PipelineReading, ANamedPipelineAndItsBuiltTextShareTheManager) {
  vgp::ReadPipeline named, listed;
  vgp::PipelineTextFailure failure;
  ASSERT_TRUE(vgp::readPipeline("gpu-lower-to-rocdl-pipeline{chip=gfx942}", named, failure));
  std::string printed;
  // A list without a root is printed inside an explicit builtin.module(...).
  ASSERT_TRUE(vgp::printPipeline("cse,gpu.module(canonicalizer)", printed, failure));
  EXPECT_EQ(printed, "builtin.module(cse,gpu.module(canonicalizer))");
  ASSERT_TRUE(vgp::readPipeline(" builtin.module(gpu-lower-to-rocdl-pipeline{chip=gfx942}) ",
                                listed, failure))
      << failure.report();
  // Wrapping the named pipeline in its root changes how the text is classified, but not the passes
  // that get built.
  EXPECT_EQ(vgp::fingerprint(*listed.manager), vgp::fingerprint(*named.manager));
  // Only the bare NAME{...} form is one named pipeline.
  EXPECT_EQ(named.pipeline, "gpu-lower-to-rocdl-pipeline");
  EXPECT_NE(named.info, nullptr);
  // The whole text, outer blanks included, takes the place of the name, and no single pipeline's
  // info or record belongs to it.
  EXPECT_EQ(listed.pipeline, " builtin.module(gpu-lower-to-rocdl-pipeline{chip=gfx942}) ");
  EXPECT_EQ(listed.options, "");
  EXPECT_EQ(listed.info, nullptr);
  EXPECT_EQ(listed.record, nullptr);
}

TEST_F(PipelineReading, WhatPrintWritesForAnyTextReadsBackToTheSameManager) {
  for (const char *text :
       {"cse,gpu-lower-to-nvvm-pipeline{cubin-chip=sm_90},gpu.module(canonicalizer)",
        "gpu-lower-to-xevm-pipeline{xegpu-op-level=lane}", "convert-index-to-quor"}) {
    vgp::ReadPipeline first, again;
    vgp::PipelineTextFailure failure;
    ASSERT_TRUE(vgp::readPipeline(text, first, failure)) << failure.report();
    std::string printed = vgp::printedPipeline(first);
    ASSERT_TRUE(vgp::readPipeline(printed, again, failure)) << printed << "\n" << failure.report();
    // Compares fingerprints instead of texts, since the printed form may spell out more than the
    // input did.
    EXPECT_EQ(vgp::fingerprint(*again.manager), vgp::fingerprint(*first.manager)) << text;
  }
}

} // namespace

namespace {

/// Appends a CSE pass, then refuses the option text "fail": a pipeline
/// whose text only its builder reads.
void registerUntypedPipeline() {
  // The last callback reports no options, so the registration says nothing about which option
  // texts are valid; only running the builder tells.
  vorn::registerPassPipeline(
      "reading-test.untyped", "",
      [](vorn::OpPassManager &manager, quor::StringRef options,
         quor::function_ref<quor::LogicalResult(const quor::Twine &)> errorHandler) {
        manager.addPass(vorn::createCSEPass());
        // The pass is already in the manager at this point, so the refusal comes after building
        // has begun.
        if (options == "fail")
          return errorHandler("cannot build with 'fail'");
        return quor::success();
      },
      [](quor::function_ref<void(const vorn::detail::PassOptions &)>) {});
}

struct TextOnlyCase {
  const char *name;
  const char *text;
  bool reads;
};

class ReadingForTheTextOnly : public testing::TestWithParam<TextOnlyCase> {
protected:
  static void SetUpTestSuite() {
    vorn::gpu::registerLibraryPipelines();
    registerUntypedPipeline();
  }
};

TEST_P(ReadingForTheTextOnly, AcceptsAndRefusesWhatABuildingReadDoesAndHoldsNoPasses) {
  const TextOnlyCase &c = GetParam();
  vgp::ReadPipeline built, textOnly;
  vgp::PipelineTextFailure builtFailure, textFailure;
  ASSERT_EQ(vgp::readPipeline(c.text, built, builtFailure), c.reads) << builtFailure.report();
  ASSERT_EQ(vgp::readPipeline(c.text, vgp::PipelineNeed::Text, textOnly, textFailure), c.reads);
  if (!c.reads) {
    EXPECT_EQ(textFailure.column, builtFailure.column);
    EXPECT_EQ(textFailure.message, builtFailure.message);
    return;
  }
  EXPECT_EQ(textOnly.manager, nullptr);
  EXPECT_EQ(textOnly.pipeline, built.pipeline);
  EXPECT_EQ(textOnly.options, built.options);
  // textOnly has no manager, so the same printed form has to come out without one.
  EXPECT_EQ(vgp::printedPipeline(textOnly), vgp::printedPipeline(built));
  EXPECT_EQ(vgp::pipelineNotes(textOnly).size(), vgp::pipelineNotes(built).size());
}

// 4294967360 is 2^32 + 64, too wide for 32 bits, so that case carries a note and the comparison of
// note counts is more than zero against zero. The two untyped cases differ only in the option text
// that the builder sees.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadingForTheTextOnly,
    testing::Values(
        TextOnlyCase{"NamedPipeline", "gpu-lower-to-nvvm-pipeline{index-bitwidth=4294967360}",
                     true},
        TextOnlyCase{"PassesAndNesting", "cse,gpu.module(canonicalizer)", true},
        TextOnlyCase{"UntypedPipelineThatBuilds", "cse,reading-test.untyped{any}", true},
        // Only building finds this fault: it is built all the same.
        TextOnlyCase{"UntypedPipelineThatDoesNotBuild", "cse,reading-test.untyped{fail}", false}),
    [](const testing::TestParamInfo<TextOnlyCase> &info) { return std::string(info.param.name); });

} // namespace

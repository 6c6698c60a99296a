//===- HostilePipelineTextTest.cpp - NAME{option text} no one should write ===//
//
// Pipeline text as a tool takes it from its command line, through
// parsePassPipeline. Accepted text builds the named pipeline; refused text
// gives one readable report on the given stream, for faults in the option
// text as for faults in the pipeline text, and adds no pass. Nothing goes to
// standard error either way.
//
//===----------------------------------------------------------------------===//
#include "HostileText.h"

#include "TestNames.h"

#include "quor/raw_ostream.h"
#include "vorn/PassLibrary.h"
#include "vorn/PipelineRegistry.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace hostile_tests {
namespace {

constexpr size_t kMebibyte = 1 << 20;
constexpr size_t kHundredThousand = 100000;

struct PipelineTextCase {
  const char *name;
  std::string (*make)();
  /// When accepted, plain pipeline text that appends as many passes; null
  /// when refused.
  const char *samePassesAs;
  /// Part of the report's first line when refused.
  const char *message;
};

std::ostream &operator<<(std::ostream &os, const PipelineTextCase &c) { return os << c.name; }

const PipelineTextCase kPipelineTexts[] = {
    {"HundredThousandNestedBracesInAValue",
     [] {
       return "gpu-lower-to-nvvm-pipeline{cubin-chip=" + nested(kHundredThousand, "sm_90") + "}";
     },
     "gpu-lower-to-nvvm-pipeline", nullptr},
    {"OneMebibyteOfWhiteSpaceAround",
     [] {
       std::string blank = repeated(" \t\n", kMebibyte / 6);
       return blank + "gpu-lower-to-rocdl-pipeline" + blank + "{chip=gfx90a}" + blank;
     },
     "gpu-lower-to-rocdl-pipeline{chip=gfx90a}", nullptr},
    {"OptionTextHoldingNulAndInvalidUtf8",
     [] { return bytes("gpu-lower-to-xevm-pipeline{zebin-chip=\0\xff\xc3 xegpu-op-level=lane}"); },
     "gpu-lower-to-xevm-pipeline{xegpu-op-level=lane}", nullptr},
    {"HundredThousandOpeningBraces",
     [] { return "gpu-lower-to-nvvm-pipeline" + std::string(kHundredThousand, '{'); }, nullptr,
     "unbalanced '{': no matching '}'"},
    {"HundredThousandClosingBraces",
     [] { return "gpu-lower-to-nvvm-pipeline" + std::string(kHundredThousand, '}'); }, nullptr,
     "unexpected text after the pipeline"},
    {"OnlyNestedBraces", [] { return nested(kHundredThousand, ""); }, nullptr,
     "expected a pipeline name"},
    {"EmptyText", [] { return std::string(); }, nullptr, "expected a pipeline name"},
    {"TextAfterTheOptions", [] { return std::string("gpu-lower-to-nvvm-pipeline{} {}"); }, nullptr,
     "unexpected text after the pipeline"},
    {"UnknownNameEndingInNul", [] { return bytes("gpu-lower-to-nvvm-pipeline\0"); }, nullptr,
     "unknown pass or pipeline 'gpu-lower-to-nvvm-pipeline\\x00'"},
    {"UnknownNameWithATerminalEscape", [] { return std::string("\x1b[2Jgpu{}"); }, nullptr,
     "unknown pass or pipeline '\\x1b[2Jgpu'"},
    {"UnknownOneMebibyteName", [] { return std::string(kMebibyte, 'p') + "{}"; }, nullptr,
     "unknown pass or pipeline 'pppppppp"},
    {"UnterminatedQuoteInTheOptions",
     [] { return std::string("gpu-lower-to-rocdl-pipeline{chip='gfx90a}"); }, nullptr,
     "unterminated quote"},
    {"OptionValueOutOfRange",
     [] { return std::string("gpu-lower-to-xevm-pipeline{opt-level=4294967296}"); }, nullptr,
     "out of range for unsigned"},
};

class HostilePipelineText : public RegisteredPipelines,
                            public testing::WithParamInterface<PipelineTextCase> {};

TEST_P(HostilePipelineText, BuildsTheNamedPipelineOrGivesOneReadableReport) {
  const PipelineTextCase &c = GetParam();
  const ExactText text(c.make());

  vorn::OpPassManager pm("builtin.module");
  pm.addPass(vorn::createCSEPass());
  std::string report;
  quor::raw_string_ostream reportStream(report);
  bool accepted = false;
  std::string stderrText = capturedStderr(
      [&] { accepted = quor::succeeded(vorn::parsePassPipeline(text.ref(), pm, reportStream)); });

  EXPECT_EQ(stderrText.substr(0, 400), "");
  if (c.samePassesAs) {
    EXPECT_TRUE(accepted) << report.substr(0, 400);
    vorn::OpPassManager plain("builtin.module");
    ASSERT_TRUE(quor::succeeded(vorn::parsePassPipeline(c.samePassesAs, plain)));
    EXPECT_EQ(pm.getNumPasses(), 1 + plain.getNumPasses());
    EXPECT_EQ(report, "");
    return;
  }
  EXPECT_FALSE(accepted);
  EXPECT_EQ(pm.getNumPasses(), 1u);
  EXPECT_TRUE(isOneReadableReport(report, c.message));
}

INSTANTIATE_TEST_SUITE_P(Table, HostilePipelineText, testing::ValuesIn(kPipelineTexts),
                         vgp_catalogue::CaseName());

} // namespace
} // namespace hostile_tests

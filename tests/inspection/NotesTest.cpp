//===- NotesTest.cpp - Notes from a pipeline's hints, as data -------------===//
#include "inspection/Notes.h"
#include "inspection/Catalogue.h"
#include "inspection/PipelineReading.h"
#include "inspection/TextFormat.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct NoteCase {
  const char *name;
  const char *pipeline;
  /// Every note's text, in order.
  const char *expected;

  friend void PrintTo(const NoteCase &c, std::ostream *os) { *os << c.name; }
};

class OptionNotes : public testing::TestWithParam<NoteCase> {
protected:
  static void SetUpTestSuite() { vgp::registerGpuPipelines(); }
};

TEST_P(OptionNotes, FollowThePipelinesHints) {
  const NoteCase &c = GetParam();
  vgp::ReadPipeline read;
  vgp::PipelineTextFailure failure;
  ASSERT_TRUE(vgp::readPipeline(c.pipeline, read, failure)) << failure.report();
  std::string text;
  for (const vgp::OptionNote &note : vgp::optionNotes(*read.info, *read.record))
    text += vgp::noteText(note);
  EXPECT_EQ(text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OptionNotes,
    testing::Values(
        NoteCase{"NvvmDefaults", "gpu-lower-to-nvvm-pipeline", ""},
        NoteCase{"NarrowedIndexBitwidth", "gpu-lower-to-nvvm-pipeline{index-bitwidth=4294967360}",
                 "note: index-bitwidth=4294967360 reaches the index bit-width fields as 64 (its "
                 "low 32 bits); write a value that fits in 32 bits\n"},
        NoteCase{"NegativeNarrowed", "gpu-lower-to-nvvm-pipeline{index-bitwidth=-4294967295}",
                 "note: index-bitwidth=-4294967295 reaches the index bit-width fields as 1 (its "
                 "low 32 bits); write a value that fits in 32 bits\n"},
        NoteCase{"IndexBitwidthInRange", "gpu-lower-to-nvvm-pipeline{index-bitwidth=-2147483648}",
                 ""},
        NoteCase{"RocdlWithoutChip", "gpu-lower-to-rocdl-pipeline",
                 "note: no chip given for gpu-lower-to-rocdl-pipeline, so every chip field stays "
                 "empty; the option's description calls the chip required (e.g. "
                 "chip=gfx942)\n"},
        NoteCase{"RocdlWithChip", "gpu-lower-to-rocdl-pipeline{chip=gfx942}", ""},
        NoteCase{"XevmMisspeltLevel", "gpu-lower-to-xevm-pipeline{xegpu-op-level=Subgrup}",
                 "note: xegpu-op-level 'Subgrup' is none of 'workgroup', 'subgroup', 'lane'; the "
                 "XeVM builder takes the lane path (did you mean 'subgroup'?)\n"},
        NoteCase{"XevmLevelWithControlBytes", "gpu-lower-to-xevm-pipeline{xegpu-op-level=\x1b[2J}",
                 "note: xegpu-op-level '\\x1b[2J' is none of 'workgroup', 'subgroup', 'lane'; the "
                 "XeVM builder takes the lane path\n"},
        NoteCase{"XevmOptLevelAboveInt32", "gpu-lower-to-xevm-pipeline{opt-level=2147483648}",
                 "note: opt-level=2147483648 reaches the attach-target record as -2147483648 (its "
                 "low 32 bits); write a value that fits in 32 bits\n"},
        NoteCase{"XevmOptLevelInt32Top", "gpu-lower-to-xevm-pipeline{opt-level=2147483647}", ""},
        NoteCase{"UnknownChipWithSuggestion", "gpu-lower-to-nvvm-pipeline{cubin-chip=sm90}",
                 "note: cubin-chip=sm90: no known NVIDIA chip; did you mean sm_90?\n"},
        NoteCase{"ChipOfAKnownFamily", "gpu-lower-to-nvvm-pipeline{cubin-chip=sm_100a}", ""},
        NoteCase{"UnknownChipNothingClose", "gpu-lower-to-rocdl-pipeline{chip=mi300}",
                 "note: chip=mi300: no known AMD chip; known values: gfx90a, gfx942, gfx1100, "
                 "gfxNNN, gfxNNNN, gfxNNa, gfxNNc\n"},
        NoteCase{"UnknownFormatWithSuggestion", "gpu-lower-to-nvvm-pipeline{cubin-format=fatbn}",
                 "note: cubin-format=fatbn: did you mean fatbin?\n"},
        NoteCase{"UnknownFormatNothingClose", "gpu-lower-to-xevm-pipeline{binary-format=elf}",
                 "note: binary-format=elf: no known value; known values: fatbin, binary, isa, "
                 "quor, offloading\n"},
        NoteCase{"UnknownChipWithControlBytes", "gpu-lower-to-xevm-pipeline{zebin-chip=\x1b[2J}",
                 "note: zebin-chip='\\x1b[2J': no known Intel chip; known values: bmg, pvc, lnl, "
                 "ptl, dg2, mtl\n"},
        NoteCase{"UnknownChipWithSpace", "gpu-lower-to-xevm-pipeline{zebin-chip={p vc}}",
                 "note: zebin-chip='p vc': no known Intel chip; did you mean pvc?\n"}),
    [](const testing::TestParamInfo<NoteCase> &info) { return std::string(info.param.name); });

} // namespace

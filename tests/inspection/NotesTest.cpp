//===- NotesTest.cpp - Notes from a pipeline's hints, as data -------------===//
#include "inspection/Notes.h"
#include "gpu_pipelines/PipelineList.h"
#include "inspection/PipelineReading.h"
#include "inspection/TextFormat.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// One row: a pipeline text and the notes it must yield, joined into one string. An empty string
// means that no note is expected.
struct NoteCase {
  const char *name;
  const char *pipeline;
  /// Every note's text, in order.
  const char *expected;

  // googletest finds this by argument-dependent lookup when it prints a parameter. Without it a
  // failure would show the struct's raw bytes.
  friend void PrintTo(const NoteCase &c, std::ostream *os) { *os << c.name; }
};

class OptionNotes : public testing::TestWithParam<NoteCase> {
protected:
  // Runs once, before the suite's first test, because the rows name library pipelines that must be
  // registered before readPipeline meets them.
  static void SetUpTestSuite() { vorn::gpu::registerLibraryPipelines(); }
};

TEST_P(OptionNotes, FollowThePipelinesHints) {
  const NoteCase &c = GetParam();
  vgp::ReadPipeline read;
  vgp::PipelineTextFailure failure;
  // A failed read has to end the test here, since the loop below dereferences read.info and
  // read.record without a check. Both describe one pipeline, so each row's text is a single
  // pipeline name with or without options.
  ASSERT_TRUE(vgp::readPipeline(c.pipeline, read, failure)) << failure.report();
  std::string text;
  for (const vgp::OptionNote &note : vgp::optionNotes(*read.info, *read.record))
    text += vgp::noteText(note);
  // Each note ends in its own newline, so the joined text checks wording, count and order at once.
  EXPECT_EQ(text, c.expected);
}

// The numeric rows sit around the 32-bit limits. 4294967360 is 2^32 + 64, so its low 32 bits are
// 64; -4294967295 is -2^32 + 1, which leaves 1; 2147483648 is 2^31, which reads as -2147483648
// when signed. The limits themselves give no note. In the control-byte rows the pipeline holds a
// real escape byte, while the expected note spells it out as a backslash and x1b. The last
// argument turns each row's name into a test name, so names must be unique and valid as
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionNotes,
    testing::Values(
        NoteCase{"NvvmDefaults", "gpu-lower-to-nvvm-pipeline", ""},
        NoteCase{"NarrowedIndexBitwidth", "gpu-lower-to-nvvm-pipeline{index-bitwidth=4294967360}",
                 "note: index-bitwidth=4294967360 reaches the index bit-width fields as 64 (its "
                 "low 32 bits); write a value from -2147483648 to 2147483647\n"},
        NoteCase{"NegativeNarrowed", "gpu-lower-to-nvvm-pipeline{index-bitwidth=-4294967295}",
                 "note: index-bitwidth=-4294967295 reaches the index bit-width fields as 1 (its "
                 "low 32 bits); write a value from -2147483648 to 2147483647\n"},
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
                 "low 32 bits); write a value at most 2147483647\n"},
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

// Three expected notes end in this text. It lacks the leading "note: " so that a row can put the
// pipeline's place in between, and it ends in a newline so that another note can follow directly.
const std::string kMissingChip =
    "no chip given for gpu-lower-to-rocdl-pipeline, so every chip field "
    "stays empty; the option's description calls the chip required "
    "(e.g. chip=gfx942)\n";

// Here expected owns its characters, since some rows build it at run time by appending
// kMissingChip; a pointer into such a temporary would dangle.
struct TextNoteCase {
  const char *name;
  const char *text;
  /// Every note's text, in order.
  std::string expected;

  friend void PrintTo(const TextNoteCase &c, std::ostream *os) { *os << c.name; }
};

class NotesInText : public testing::TestWithParam<TextNoteCase> {
protected:
  static void SetUpTestSuite() { vorn::gpu::registerLibraryPipelines(); }
};

/// What a note found, wherever its pipeline stands.
struct Finding {
  vgp::OptionNote::Kind kind;
  std::string pipeline, option;
  vgp::OptionValue value;

  // Leaves the place out, because printing may move a name to another offset while the note stays
  // the same in all else.
  bool operator==(const Finding &other) const {
    return kind == other.kind && pipeline == other.pipeline && option == other.option &&
           value == other.value;
  }
};

// Reduces each note to what must survive printing. The order is kept, so comparing two results
// also checks the sequence of the notes.
std::vector<Finding> findings(const std::vector<vgp::OptionNote> &notes) {
  std::vector<Finding> found;
  found.reserve(notes.size());
  for (const vgp::OptionNote &note : notes)
    found.push_back({note.kind, note.pipeline, note.option, note.value});
  return found;
}

// Every named pipeline is checked wherever it stands; a note on one that is
// not the whole text names the pipeline and the line and column of its name,
// and the offset it keeps is that name's.
TEST_P(NotesInText, ComeFromEveryNamedPipelineWithItsPlace) {
  const TextNoteCase &c = GetParam();
  vgp::ReadPipeline read;
  vgp::PipelineTextFailure failure;
  ASSERT_TRUE(vgp::readPipeline(c.text, read, failure)) << failure.report();
  // Takes the whole reading, where optionNotes takes one pipeline's info and record: the rows here
  // mix passes, nestings and several pipelines.
  std::vector<vgp::OptionNote> notes = vgp::pipelineNotes(read);
  std::string text;
  for (const vgp::OptionNote &note : notes) {
    text += vgp::noteText(note);
    // A note has no place when its pipeline is the whole text. WholeTextKeepsItsWords shows that a
    // comment, a leading space and a trailing comma do not change that.
    if (note.place) {
      // The offset counts bytes, the column characters. In ColumnsCountCharacters the two
      // characters of the target-chip value take 2 and 3 bytes, so the name starts at byte offset
      // 42 (counted from 0) but at column 40, not 43.
      EXPECT_EQ(std::string(c.text).substr(note.place->offset, note.pipeline.size()),
                note.pipeline);
    }
  }
  EXPECT_EQ(text, c.expected);

  // What print writes keeps every note (at the places of the printed text).
  std::string printed = vgp::printedPipeline(read);
  vgp::ReadPipeline reread;
  ASSERT_TRUE(vgp::readPipeline(printed, reread, failure)) << failure.report();
  std::vector<vgp::OptionNote> printedNotes = vgp::pipelineNotes(reread);
  // Finding has no printer of its own, so a failure shows the printed pipeline, which is what one
  // needs to repeat the second read.
  EXPECT_TRUE(findings(printedNotes) == findings(notes)) << printed;
  for (const vgp::OptionNote &note : printedNotes) {
    // These places belong to the second read, so the name is looked up in printed and not in
    // c.text.
    if (note.place) {
      EXPECT_EQ(printed.substr(note.place->offset, note.pipeline.size()), note.pipeline);
    }
  }
}

// Places are line:column, both counted from 1. In InTheRootsAnchoredForm the name follows the 15
// characters of "builtin.module(" and stands at 1:16. In EachOfTheSamePipeline the name has 27
// characters and the option text 13, so the second name starts at column 29, the comma after it is
// at 69 and the third name is at 70. The column restarts on each line, which puts the name after "
// cse, " at 3:8.
INSTANTIATE_TEST_SUITE_P(
    Table, NotesInText,
    testing::Values(
        TextNoteCase{"AfterAPass", "cse,gpu-lower-to-nvvm-pipeline{index-bitwidth=4294967360}",
                     "note: gpu-lower-to-nvvm-pipeline at 1:5: index-bitwidth=4294967360 reaches "
                     "the index bit-width fields as 64 (its low 32 bits); write a value from "
                     "-2147483648 to 2147483647\n"},
        TextNoteCase{"InTheRootsAnchoredForm",
                     "builtin.module(gpu-lower-to-xevm-pipeline{xegpu-op-level=Lane})",
                     "note: gpu-lower-to-xevm-pipeline at 1:16: xegpu-op-level 'Lane' is none of "
                     "'workgroup', 'subgroup', 'lane'; the XeVM builder takes the lane path (did "
                     "you mean 'lane'?)\n"},
        TextNoteCase{"NestedInAnOperation",
                     "builtin.module(gpu.module(gpu-lower-to-rocdl-pipeline))",
                     "note: gpu-lower-to-rocdl-pipeline at 1:27: " + kMissingChip},
        TextNoteCase{"SeveralInTextOrderOverLines",
                     "builtin.module(\n"
                     "  gpu-lower-to-nvvm-pipeline{cubin-chip=sm90 cubin-format=fatbn},\n"
                     "  cse, gpu-lower-to-rocdl-pipeline{chip=mi300},\n"
                     "  gpu-lower-to-xevm-pipeline{opt-level=2147483648})",
                     "note: gpu-lower-to-nvvm-pipeline at 2:3: cubin-chip=sm90: no known NVIDIA "
                     "chip; did you mean sm_90?\n"
                     "note: gpu-lower-to-nvvm-pipeline at 2:3: cubin-format=fatbn: did you mean "
                     "fatbin?\n"
                     "note: gpu-lower-to-rocdl-pipeline at 3:8: chip=mi300: no known AMD chip; "
                     "known values: gfx90a, gfx942, gfx1100, gfxNNN, gfxNNNN, gfxNNa, gfxNNc\n"
                     "note: gpu-lower-to-xevm-pipeline at 4:3: opt-level=2147483648 reaches the "
                     "attach-target record as -2147483648 (its low 32 bits); write a value at "
                     "most 2147483647\n"},
        TextNoteCase{"EachOfTheSamePipeline",
                     "gpu-lower-to-rocdl-pipeline,gpu-lower-to-rocdl-pipeline{chip=gfx942},"
                     "gpu-lower-to-rocdl-pipeline",
                     "note: gpu-lower-to-rocdl-pipeline at 1:1: " + kMissingChip +
                         "note: gpu-lower-to-rocdl-pipeline at 1:70: " + kMissingChip},
        TextNoteCase{"ColumnsCountCharacters",
                     "gpu-nvvm-attach-target{target-chip=\xc3\xa9\xe2\x82\xac},"
                     "gpu-lower-to-nvvm-pipeline{cubin-chip=sm90}",
                     "note: gpu-lower-to-nvvm-pipeline at 1:40: cubin-chip=sm90: no known NVIDIA "
                     "chip; did you mean sm_90?\n"},
        TextNoteCase{"WholeTextKeepsItsWords",
                     "  # a comment\n gpu-lower-to-nvvm-pipeline{cubin-chip=sm90},",
                     "note: cubin-chip=sm90: no known NVIDIA chip; did you mean sm_90?\n"},
        TextNoteCase{"NothingToNote",
                     "cse,gpu.module(gpu-lower-to-nvvm-pipeline{cubin-chip=sm_90})", ""}),
    [](const testing::TestParamInfo<TextNoteCase> &info) { return std::string(info.param.name); });

} // namespace

//===- ExplainTrialsTest.cpp - Trial values and what they reach -----------===//
//
// explain as the typed result it is: the values tried, the steps and fields
// they reach in the package's pipelines; then its two writers, on a result
// made by hand so that every member shows.
//
//===----------------------------------------------------------------------===//
#include "gpu_pipelines/PipelineList.h"
#include "inspection/Explain.h"
#include "inspection/ExplainJson.h"
#include "inspection/Fingerprint.h"
#include "inspection/PipelineJson.h"
#include "inspection/TextFormat.h"

#include "TestNames.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using vgp::OptionKind;
using vgp::OptionValue;
using Values = std::vector<OptionValue>;

// Checks explain in three layers. trialValues is first called directly with a kind and a current
// value. explainOption then runs on registered pipelines, and its result is compared by the values
// tried, the steps added or dropped, and the (step, field) pairs reached. Last, the text and JSON
// writers get results built by hand, which need no registered pipeline. The suites of the middle
// layer derive from ExplainReach, whose set-up registers the pipelines before their tests run.
// Steps count from 1, so an added step placed after 0 comes before the first one.
struct TrialCase {
  const char *name;
  OptionKind kind;
  OptionValue current;
  Values expected;

  // GoogleTest finds this function through the argument's type and prints the name; without it a
  // failing case would be shown as the raw bytes of the struct.
  friend void PrintTo(const TrialCase &c, std::ostream *os) { *os << c.name; }
};

// Needs no registered pipeline, because trialValues works from the kind and the current value
// alone.
class TrialValues : public testing::TestWithParam<TrialCase> {};

TEST_P(TrialValues, StayInsideTheKindsRange) {
  const TrialCase &c = GetParam();
  // The vectors compare element by element, so the order of the trials is checked along with their
  // values.
  EXPECT_EQ(vgp::trialValues(c.kind, c.current), c.expected);
}

// Integers are expected to go up by one and two, as 2 gives 3 and 4, and down at the top of the
// range, as 2147483647 gives 2147483646 and 2147483645. The Int limit is that of the kind, not of
// the 64-bit type that holds the value. A list is emptied, replaced and extended; when it is
// already empty, emptying it would only repeat the current value, so just the replacement is left.
INSTANTIATE_TEST_SUITE_P(
    Table, TrialValues,
    testing::Values(
        TrialCase{"BoolFlips", OptionKind::Bool, true, {false}},
        TrialCase{
            "IntGoesUp", OptionKind::Int, std::int64_t{2}, {std::int64_t{3}, std::int64_t{4}}},
        TrialCase{"IntAtTopGoesDown",
                  OptionKind::Int,
                  std::int64_t{2147483647},
                  {std::int64_t{2147483646}, std::int64_t{2147483645}}},
        TrialCase{"UintAtTopGoesDown",
                  OptionKind::Uint,
                  std::uint64_t{4294967295u},
                  {std::uint64_t{4294967294u}, std::uint64_t{4294967293u}}},
        TrialCase{"LongAtTopGoesDown",
                  OptionKind::Long,
                  std::int64_t{INT64_MAX},
                  {std::int64_t{INT64_MAX - 1}, std::int64_t{INT64_MAX - 2}}},
        TrialCase{"ListEmptiedReplacedExtended",
                  OptionKind::List,
                  std::vector<std::string>{"a"},
                  {std::vector<std::string>{}, std::vector<std::string>{"probe1", "probe2"},
                   std::vector<std::string>{"a", "probe"}}},
        TrialCase{"EmptyListNotRepeated",
                  OptionKind::List,
                  std::vector<std::string>{},
                  {std::vector<std::string>{"probe1", "probe2"}}}),
    [](const testing::TestParamInfo<TrialCase> &info) { return std::string(info.param.name); });

// Derives from testing::Test alone, so that table suites can add WithParamInterface beside it.
// Adding TestWithParam instead would bring in a second testing::Test base.
class ExplainReach : public testing::Test {
protected:
  // GoogleTest calls this once for each suite that derives from the fixture, so one process
  // registers the pipelines several times and the call has to bear repeating.
  static void SetUpTestSuite() { vorn::gpu::registerLibraryPipelines(); }
};

// Runs explainOption for tests that expect it to succeed. A refusal is recorded as a test failure
// with its report, but the caller still gets a result back and goes on, so tests check sizes and
// pointers before they index or dereference.
vgp::OptionExplanation explain(const char *pipeline, const char *option) {
  vgp::OptionExplanation result;
  vgp::PipelineTextFailure failure;
  // EXPECT, not ASSERT: a fatal assertion returns without a value, which does not compile in a
  // function that returns one.
  EXPECT_TRUE(vgp::explainOption(pipeline, option, result, failure)) << failure.report();
  return result;
}

struct KnownTrialCase {
  const char *name;
  const char *pipeline;
  const char *option;
  // In the order they must be tried: first the two probes made from the current value, then the
  // values the pipeline is known to take.
  std::vector<std::string> tried;

  friend void PrintTo(const KnownTrialCase &c, std::ostream *os) { *os << c.name; }
};

class ExplainTriesKnownValues : public ExplainReach,
                                public testing::WithParamInterface<KnownTrialCase> {};

// A string option is tried at its type's probes and at the values its
// pipeline knows it to take; never at the words of its description, which
// names "Compilation", "format" and "cubin" too.
TEST_P(ExplainTriesKnownValues, ProbesThenTheListedKnownValues) {
  const KnownTrialCase &c = GetParam();
  Values tried;
  // The loop binds to a data member of the temporary result, which keeps the whole result alive
  // until the loop ends. Before C++23, reaching the list through a function that returns a
  // reference would leave it dangling.
  for (const vgp::ExplainTrial &trial : explain(c.pipeline, c.option).trials)
    tried.push_back(trial.value);
  // Each string converts to an OptionValue holding a string, so a trial of another kind would not
  // compare equal.
  Values expected(c.tried.begin(), c.tried.end());
  EXPECT_EQ(tried, expected);
}

// With cubin-format at fatbin, the probes fatbin-probe1 and fatbin-probe2 come first and the four
// other formats follow. The current value is not tried again: xegpu-op-level starts at workgroup,
// and only subgroup and lane follow its probes. The last two cases have no known values and stop
// after the probes.
INSTANTIATE_TEST_SUITE_P(
    Pipelines, ExplainTriesKnownValues,
    testing::Values(KnownTrialCase{"NvvmFormats",
                                   "gpu-lower-to-nvvm-pipeline",
                                   "cubin-format",
                                   {"fatbin-probe1", "fatbin-probe2", "binary", "isa", "quor",
                                    "offloading"}},
                    KnownTrialCase{"XevmLevelsTheBuilderTellsApart",
                                   "gpu-lower-to-xevm-pipeline",
                                   "xegpu-op-level",
                                   {"workgroup-probe1", "workgroup-probe2", "subgroup", "lane"}},
                    KnownTrialCase{"ChipFamiliesGiveNoValues",
                                   "gpu-lower-to-nvvm-pipeline",
                                   "cubin-chip",
                                   {"sm_75-probe1", "sm_75-probe2"}},
                    KnownTrialCase{"NothingKnown",
                                   "gpu-lower-to-nvvm-pipeline",
                                   "cubin-triple",
                                   {"nvptx64-nvidia-cuda-probe1", "nvptx64-nvidia-cuda-probe2"}}),
    vgp_catalogue::CaseName());

using Reach = std::vector<std::pair<size_t, std::string>>; // (step, field)

// Keeps the place of each field and drops its values, in the order explain reports them, so a
// missing, extra, repeated or reordered field makes the comparison fail.
Reach reachedFields(const vgp::OptionExplanation &explanation) {
  Reach reach;
  for (const vgp::ReachedField &field : explanation.fields)
    reach.emplace_back(field.step, field.field);
  return reach;
}

struct ReachCase {
  // Pipeline text, either a bare name or a name with options; the options decide which build the
  // step numbers refer to.
  const char *pipeline;
  const char *option;
  Reach fields;

  friend void PrintTo(const ReachCase &c, std::ostream *os) {
    *os << c.pipeline << " " << c.option;
  }
};

class ExplainReachTable : public ExplainReach, public testing::WithParamInterface<ReachCase> {};

// Every option of every pipeline, against where the builders are documented
// to put it. No option chooses passes except the XeVM op level (below).
TEST_P(ExplainReachTable, FindsEveryFieldTheOptionReachesAndNoOther) {
  const ReachCase &c = GetParam();
  vgp::OptionExplanation explanation = explain(c.pipeline, c.option);
  EXPECT_EQ(reachedFields(explanation), c.fields);
  EXPECT_FALSE(explanation.changesPasses());
  // With no value tried, the passes would count as unchanged too, so the check above means
  // something only when there is at least one trial.
  EXPECT_FALSE(explanation.trials.empty());
  // A field counts as reached because some trial changed it, so each one must carry the trial that
  // shows this.
  for (const vgp::ReachedField &field : explanation.fields)
    EXPECT_FALSE(field.trials.empty()) << field.field;
}

// What the tool writes, a piece at a time, is the document and the text of
// the explanation held whole, for every option.
TEST_P(ExplainReachTable, WritesPieceByPieceTheDocumentAndTheText) {
  const ReachCase &c = GetParam();
  vgp::OptionExplanation explanation = explain(c.pipeline, c.option);
  std::ostringstream json, text;
  // This only checks that the piecewise writers agree with the whole ones; the wording and keys
  // themselves are pinned by the ExplainWriters tests, which call explainText and explanationJson.
  vgp::writeExplanationJson(json, explanation);
  EXPECT_EQ(json.str(), vgp::dumpJson(vgp::explanationJson(explanation)));
  vgp::writeExplainText(text, explanation);
  EXPECT_EQ(text.str(), vgp::explainText(explanation));
}

// A value longer than the stretches the text is shown in, of characters of
// two, three and four bytes that straddle every stretch's end, shows whole
// on its line, as shownText shows it.
TEST_F(ExplainReach, ALongValueShowsWholeAcrossTheStretchesItIsWrittenIn) {
  std::string value;
  // Each round adds 10 bytes, 1 + 2 + 3 + 4, so the loop stops at exactly 300000 bytes after 30000
  // rounds. Stretches of a fixed length that is not a multiple of 10 would end at different places
  // within this pattern.
  while (value.size() < 300000)
    value += "a\xc3\xa9\xe6\xbc\xa2\xf0\x9f\x99\x82";
  // The joined text is a temporary that lives until the end of this full expression, so the
  // pointer from c_str stays valid during the call.
  vgp::OptionExplanation explanation =
      explain(("gpu-lower-to-nvvm-pipeline{cubin-chip=" + value + "}").c_str(), "cubin-chip");
  std::ostringstream text;
  vgp::writeExplainText(text, explanation);
  const std::string written = text.str();
  // The value holds no newline, so the first one ends the heading line that shows it.
  const std::string first = written.substr(0, written.find('\n'));
  EXPECT_EQ(first, "cubin-chip of gpu-lower-to-nvvm-pipeline (string): " + vgp::shownText(value));
  // The comparison above would still hold if shownText escaped some bytes itself, so this also
  // requires that no byte of the value is shown as an escape.
  EXPECT_EQ(first.find("\\x"), std::string::npos) << "a character cut where a stretch ends";
}

constexpr const char *kNvvm = "gpu-lower-to-nvvm-pipeline";
// Unlike the other two constants this one carries options, so its rows get the longer test name
// and their trials start from a chosen chip.
constexpr const char *kRocdl = "gpu-lower-to-rocdl-pipeline{chip=gfx90a}";
constexpr const char *kXevm = "gpu-lower-to-xevm-pipeline";

// Step numbers count through the whole built pipeline, so a pass inserted in a builder shifts the
// rows for later steps. The two use-64bit-index rows show the effect: at the default level the
// option reaches steps 15, 18, 29 and 30. With lane, steps 7 to 26 are gone, which removes 15 and
// 18 and moves 29 and 30 down by 20 to 9 and 10.
INSTANTIATE_TEST_SUITE_P(
    AllOptions, ExplainReachTable,
    testing::Values(
        ReachCase{
            kNvvm, "index-bitwidth", {{11, "index-type-bitwidth"}, {14, "index-type-bitwidth"}}},
        ReachCase{kNvvm, "cubin-triple", {{8, "target-triple"}}},
        ReachCase{kNvvm, "cubin-chip", {{8, "target-chip"}}},
        ReachCase{
            "gpu-lower-to-nvvm-pipeline{cubin-chip=sm_90}", "cubin-chip", {{8, "target-chip"}}},
        ReachCase{"gpu-lower-to-xevm-pipeline{math-extend-extra-types=e01,e02}",
                  "math-extend-extra-types",
                  {{31, "extra-types"}}},
        ReachCase{kNvvm, "cubin-features", {{8, "target-features"}}},
        ReachCase{kNvvm, "cubin-format", {{19, "output-format"}}},
        ReachCase{kNvvm, "ptxas-cmd-options", {{8, "downstream-compiler-options"}}},
        ReachCase{kNvvm, "opt-level", {{8, "optimization-level"}}},
        ReachCase{kNvvm,
                  "kernel-bare-ptr-calling-convention",
                  {{14, "kernel-bare-ptr-convention"}, {18, "kernel-bare-ptr-convention"}}},
        ReachCase{kNvvm, "host-bare-ptr-calling-convention", {{18, "host-bare-ptr-convention"}}},
        ReachCase{kNvvm, "allow-pattern-rollback", {{14, "enable-pattern-rollback"}}},
        ReachCase{
            kRocdl, "index-bitwidth", {{10, "index-type-bitwidth"}, {13, "index-type-bitwidth"}}},
        ReachCase{kRocdl, "triple", {{7, "target-triple"}}},
        ReachCase{kRocdl, "chip", {{1, "target-chip"}, {7, "target-chip"}, {13, "target-chip"}}},
        ReachCase{"gpu-lower-to-rocdl-pipeline",
                  "chip",
                  {{1, "target-chip"}, {7, "target-chip"}, {13, "target-chip"}}},
        ReachCase{kRocdl, "features", {{7, "target-features"}}},
        ReachCase{kRocdl, "binary-format", {{18, "output-format"}}},
        ReachCase{kRocdl, "abi", {{7, "abi-version"}}},
        ReachCase{kRocdl, "wave64", {{7, "wave64-mode"}}},
        ReachCase{kRocdl, "opt-level", {{7, "optimization-level"}}},
        ReachCase{kRocdl, "rocdl-cmd-options", {{18, "downstream-compiler-options"}}},
        ReachCase{kRocdl,
                  "kernel-bare-ptr-calling-convention",
                  {{13, "kernel-bare-ptr-convention"}, {17, "kernel-bare-ptr-convention"}}},
        ReachCase{kRocdl, "host-bare-ptr-calling-convention", {{17, "host-bare-ptr-convention"}}},
        ReachCase{kXevm,
                  "use-64bit-index",
                  {{15, "index-type-bitwidth"},
                   {18, "index-type-bitwidth"},
                   {29, "is64-bit-index"},
                   {30, "is64-bit-index"}}},
        ReachCase{"gpu-lower-to-xevm-pipeline{xegpu-op-level=lane}",
                  "use-64bit-index",
                  {{9, "is64-bit-index"}, {10, "is64-bit-index"}}},
        ReachCase{
            kXevm, "kernel-bare-ptr-calling-convention", {{37, "kernel-bare-ptr-convention"}}},
        ReachCase{kXevm, "host-bare-ptr-calling-convention", {{37, "host-bare-ptr-convention"}}},
        ReachCase{kXevm, "binary-format", {{45, "output-format"}}},
        ReachCase{kXevm, "xevm-module-matcher", {{3, "module-matcher"}}},
        ReachCase{kXevm, "zebin-triple", {{3, "target-triple"}}},
        ReachCase{kXevm, "zebin-chip", {{3, "target-chip"}}},
        ReachCase{kXevm, "opt-level", {{3, "optimization-level"}}},
        ReachCase{kXevm,
                  "igc-cmd-options",
                  {{3, "downstream-compiler-options"}, {45, "downstream-compiler-options"}}},
        ReachCase{kXevm, "unsupported-source-types", {{32, "source-types"}}},
        ReachCase{kXevm, "supported-target-types", {{31, "target-type"}, {32, "target-type"}}},
        ReachCase{kXevm, "math-extend-extra-types", {{31, "extra-types"}}}),
    [](const testing::TestParamInfo<ReachCase> &info) {
      // "gpu-lower-to-nvvm-pipeline" and "opt-level" -> "nvvm_opt_level"; a
      // pipeline text with options adds "_given_options".
      std::string pipeline = info.param.pipeline;
      // 13 is the length of "gpu-lower-to-", which every pipeline text in the table starts with.
      // For nvvm, "-pipeline" begins at 17, so 17 - 13 = 4 characters are kept. Names must be
      // unique within the suite: the suffix tells a bare name from a text with options, but two
      // different option texts for the same option would clash.
      std::string name = pipeline.substr(13, pipeline.find("-pipeline") - 13) + "_" +
                         info.param.option +
                         (pipeline.find('{') == std::string::npos ? "" : "_given_options");
      // GoogleTest accepts only letters, digits and underscores in the name of a parameterised
      // test.
      for (char &c : name)
        if (c == '-')
          c = '_';
      return name;
    });

// Starts from the default level, workgroup, with 45 steps. Subgroup leaves out steps 7 to 14, and
// 45 - 8 = 37. Lane leaves out 7 to 26, and 45 - 20 = 25. A level the builder does not know, such
// as workgroup-probe1, builds the same number of steps as lane.
TEST_F(ExplainReach, OpLevelChoosesStagesAndTheDescriptionWordsRevealThem) {
  vgp::OptionExplanation explanation = explain(kXevm, "xegpu-op-level");
  EXPECT_TRUE(explanation.changesPasses());
  EXPECT_EQ(explanation.steps, 45u);
  const vgp::ExplainTrial *subgroup = explanation.findTrial(std::string("subgroup"));
  const vgp::ExplainTrial *lane = explanation.findTrial(std::string("lane"));
  const vgp::ExplainTrial *probe = explanation.findTrial(std::string("workgroup-probe1"));
  // The pointers are dereferenced below, so a value that was not tried has to end the test here.
  ASSERT_TRUE(subgroup && lane && probe);
  EXPECT_EQ(subgroup->steps, 37u);
  EXPECT_EQ(lane->steps, 25u);
  EXPECT_EQ(probe->steps, 25u);
  for (const vgp::ExplainTrial &trial : explanation.trials) {
    std::vector<size_t> expected;
    // The address comparison works because the loop takes the trials by reference and findTrial
    // points into the same list. Both probes and lane use the longer range.
    for (size_t step = 7; step <= (&trial == subgroup ? 14u : 26u); ++step)
      expected.push_back(step);
    EXPECT_EQ(trial.withoutSteps, expected) << std::get<std::string>(trial.value);
    EXPECT_TRUE(trial.addedSteps.empty());
  }
  // The stages come and go whole: no paired step has other field values.
  EXPECT_TRUE(explanation.fields.empty());
}

// The reverse of the test above: the build as given is the short one with 25 steps, and trials can
// only add to it.
TEST_F(ExplainReach, StagesThatOnlyOtherValuesRunAreAddedAfterThePrefix) {
  vgp::OptionExplanation explanation =
      explain("gpu-lower-to-xevm-pipeline{xegpu-op-level=lane}", "xegpu-op-level");
  EXPECT_TRUE(explanation.changesPasses());
  for (const vgp::ExplainTrial &trial : explanation.trials) {
    const std::string &value = std::get<std::string>(trial.value);
    // The two probes made from lane are no known level and build what lane builds, so they must
    // report the same passes.
    if (value != "workgroup" && value != "subgroup") {
      EXPECT_TRUE(trial.samePasses()) << value;
      continue;
    }
    const std::vector<vgp::AddedStep> &added = trial.addedSteps;
    // Workgroup brings back all of steps 7 to 26, which is 20. Subgroup lacks the first 8 of
    // those, which leaves 12. The assertion also guards the access to added[0] below.
    ASSERT_EQ(added.size(), value == "workgroup" ? 20u : 12u);
    for (size_t i = 0; i < added.size(); ++i) {
      // The two numbers belong to different builds. after names the last shared step of the
      // pipeline as given and stays at 6 for the whole run, while step is the position in the
      // trial's own pipeline and counts 7, 8, 9 and on.
      EXPECT_EQ(added[i].after, 6u);
      EXPECT_EQ(added[i].step, 7 + i);
      EXPECT_EQ(added[i].anchorPath, "builtin.module/gpu.module");
    }
    EXPECT_EQ(added[0].pass, "xegpu-propagate-layout");
    // Nothing was taken out, so the counts simply add up: 25 + 20 = 45 for workgroup and 25 + 12 =
    // 37 for subgroup.
    EXPECT_EQ(trial.steps, explanation.steps + added.size());
  }
}

TEST_F(ExplainReach, ReportsTheFieldValuesOfEachValueTried) {
  vgp::OptionExplanation explanation =
      explain("gpu-lower-to-nvvm-pipeline{opt-level=3}", "opt-level");
  // The request text comes back split, with the bare name here and the text between the braces in
  // options.
  EXPECT_EQ(explanation.pipeline, kNvvm);
  EXPECT_EQ(explanation.options, "opt-level=3");
  EXPECT_EQ(explanation.option.kind, OptionKind::Int);
  EXPECT_EQ(explanation.option.value, OptionValue(std::int64_t{3}));
  ASSERT_EQ(explanation.fields.size(), 1u);
  const vgp::ReachedField &field = explanation.fields[0];
  EXPECT_EQ(field.anchorPath, "builtin.module");
  EXPECT_EQ(field.pass, "gpu-nvvm-attach-target");
  EXPECT_EQ(field.record, "GpuNVVMAttachTargetOptions");
  // The option's value is held as a 64-bit integer and the pass record's field as a 32-bit one, so
  // each side is compared in its own type.
  EXPECT_EQ(field.value, vgp::FieldValue(std::int32_t{3}));
  ASSERT_EQ(field.trials.size(), 2u);
  EXPECT_EQ(field.trials[0].value, OptionValue(std::int64_t{4}));
  EXPECT_EQ(field.trials[0].fieldValue, vgp::FieldValue(std::int32_t{4}));
  EXPECT_EQ(field.trials[1].value, OptionValue(std::int64_t{5}));
  EXPECT_EQ(field.trials[1].fieldValue, vgp::FieldValue(std::int32_t{5}));
}

TEST_F(ExplainReach, AnotherOptionsValueHoldingBracesDoesNotSeemReached) {
  // The trials copy the record and set only opt-level, so cubin-features
  // keeps its value {x} in every build.
  vgp::OptionExplanation explanation =
      explain("gpu-lower-to-nvvm-pipeline{cubin-features={{x}}}", "opt-level");
  // cubin-features lands in target-features at the same step 8, so a trial that disturbed its
  // value would show up here as a second pair.
  EXPECT_EQ(reachedFields(explanation), (Reach{{8, "optimization-level"}}));
}

TEST_F(ExplainReach, TrialsAtTheTopOfTheRangeReportWhatTheFieldsReceive) {
  vgp::OptionExplanation explanation =
      explain("gpu-lower-to-nvvm-pipeline{opt-level=2147483647}", "opt-level");
  ASSERT_EQ(explanation.trials.size(), 2u);
  // The field is a 32-bit integer, and a trial one above the given value, 2147483648, would not
  // fit it. Both trials therefore go down, and the field must receive them unchanged.
  EXPECT_EQ(explanation.trials[0].value, OptionValue(std::int64_t{2147483646}));
  EXPECT_EQ(explanation.trials[1].value, OptionValue(std::int64_t{2147483645}));
  ASSERT_EQ(explanation.fields.size(), 1u);
  EXPECT_EQ(explanation.fields[0].value, vgp::FieldValue(std::int32_t{2147483647}));
  EXPECT_EQ(explanation.fields[0].trials[0].fieldValue, vgp::FieldValue(std::int32_t{2147483646}));
}

struct RefusalCase {
  const char *name;
  const char *pipeline;
  const char *option;
  // The whole message, compared for equality and not as a part of a longer text.
  const char *message;
};

class ExplainRefusal : public ExplainReach, public testing::WithParamInterface<RefusalCase> {};

TEST_P(ExplainRefusal, IsAnUnknownNameAndLeavesTheResultAsItWas) {
  const RefusalCase &c = GetParam();
  vgp::OptionExplanation result;
  // A marker that a refused request must not overwrite, so a caller can keep using the result it
  // had before.
  result.pipeline = "untouched";
  vgp::PipelineTextFailure failure;
  EXPECT_FALSE(vgp::explainOption(c.pipeline, c.option, result, failure));
  // Set for each kind of refusal in the table, for text that is not one named pipeline as well as
  // for a misspelt option.
  EXPECT_TRUE(failure.unknownName);
  EXPECT_EQ(failure.message, c.message);
  // The failure carries the full pipeline text as requested, even when the fault lies in the
  // option name.
  EXPECT_EQ(failure.text, c.pipeline);
  EXPECT_EQ(result.pipeline, "untouched");
}

// A near miss such as cubin-chp gets a suggestion, while speed is too far from every option to get
// one. A pass list is refused even when it contains a named pipeline, because explain needs one
// pipeline whose options it can vary.
INSTANTIATE_TEST_SUITE_P(
    Requests, ExplainRefusal,
    testing::Values(RefusalCase{"UnknownOption", kNvvm, "cubin-chp",
                                "gpu-lower-to-nvvm-pipeline has no option 'cubin-chp'; did you "
                                "mean 'cubin-chip'?"},
                    RefusalCase{"OptionFarFromAny", kNvvm, "speed",
                                "gpu-lower-to-nvvm-pipeline has no option 'speed'"},
                    RefusalCase{"NotOneNamedPipeline", "builtin.module(cse)", "cse",
                                "explain takes one named pipeline, NAME or NAME{option text}"},
                    RefusalCase{"NamedPipelineInsideOtherText", "cse,gpu-lower-to-nvvm-pipeline",
                                "opt-level",
                                "explain takes one named pipeline, NAME or NAME{option text}"}),
    vgp_catalogue::CaseName());

/// A result with every member set: a string option whose values choose
/// passes in each way the text tells apart, and two reached fields.
vgp::OptionExplanation handMadeExplanation() {
  vgp::OptionExplanation explanation;
  explanation.pipeline = "probe-pipeline";
  explanation.options = "mode=careful";
  explanation.option = {"mode", OptionKind::String, std::string("careful"),
                        "Speed: careful | fast | lean"};
  explanation.steps = 2;
  // The first number is the step of the given build that it follows, the second its position in
  // the trial's build. Here the new step comes after step 1 and becomes step 2.
  const vgp::AddedStep nestedAfterFirst{1, 2, "builtin.module/gpu.module", "canonicalizer"};
  const vgp::AddedStep beforeFirst{0, 1, "builtin.module", "canonicalizer"};
  auto trial = [](const char *value, size_t steps, std::vector<size_t> without,
                  std::vector<vgp::AddedStep> added) {
    return vgp::ExplainTrial{std::string(value), steps, std::move(without), std::move(added)};
  };
  // The counts have to agree with the lists, starting from 2 steps. Swap drops one and adds one,
  // so it stays at 2. Wide adds three and has 5: old step 1, new steps 2 and 3, old step 2 now
  // fourth, and a new step 5. Fast and quick are alike so that they can be grouped, and the empty
  // value runs the same passes as given.
  explanation.trials = {
      trial("fast", 3, {}, {nestedAfterFirst}),
      trial("quick", 3, {}, {nestedAfterFirst}),
      trial("", 2, {}, {}),
      trial("eager", 3, {}, {beforeFirst}),
      trial("swap", 2, {1}, {beforeFirst}),
      trial("lean", 1, {1}, {}),
      trial("wide", 5, {},
            {nestedAfterFirst, {1, 3, "builtin.module", "cse"}, {2, 5, "builtin.module", "cse"}}),
  };
  // The first field has an empty trial value and an empty field value, to show how the text quotes
  // them; the second has two trials, of which the text shows only the first.
  explanation.fields = {
      {1,
       "builtin.module/gpu.module",
       "xegpu-propagate-layout",
       "XeGPUPropagateLayoutOptions",
       "layout-kind",
       std::string("lane"),
       {{std::string(), std::string()}}},
      {2,
       "builtin.module",
       "convert-index-to-quor",
       "ConvertIndexToQUORPassOptions",
       "index-type-bitwidth",
       std::int32_t{64},
       {{std::string("lean"), std::int32_t{32}}, {std::string("swap"), std::int32_t{16}}}},
  };
  return explanation;
}

// The build as given comes first, then the groups from most steps to fewest, with ties in the
// order tried: fast and quick before eager. The empty value gets no line of its own because it
// changes no passes. Steps added at one place are counted together, so wide reads as 2 after step
// 1 and 1 after step 2. Anchors and pass names are padded into columns.
TEST(ExplainWriters, TextGroupsTheValuesThatRunTheSamePasses) {
  EXPECT_EQ(vgp::explainText(handMadeExplanation()),
            "mode of probe-pipeline (string): careful\n"
            "    Speed: careful | fast | lean\n"
            "built again with mode set to: fast, quick, '', eager, swap, lean, wide\n"
            "\n"
            "which passes run: changes with the value\n"
            "  2 steps  careful (as given)\n"
            "  5 steps  wide: 2 more steps after step 1; 1 more step after step 2\n"
            "  3 steps  fast, quick: 1 more step after step 1\n"
            "  3 steps  eager: 1 more step before step 1\n"
            "  2 steps  swap: without steps 1; 1 more step before step 1\n"
            "  1 step  lean: without steps 1\n"
            "  ('vorn-gpu-pipelines diff' shows the steps of two values side by side)\n"
            "\n"
            "record fields reached: 2\n"
            "  step 1  builtin.module/gpu.module  xegpu-propagate-layout  "
            "layout-kind: lane (mode='': '')\n"
            "  step 2  builtin.module             convert-index-to-quor   "
            "index-type-bitwidth: 64 (mode=lean: 32)\n");
}

TEST(ExplainWriters, TextOfAnOptionThatChoosesNoPassesAndReachesNothing) {
  vgp::OptionExplanation explanation = handMadeExplanation();
  // Keeps the first three trials and then drops two, which leaves only the empty value, the one
  // that runs the same passes as given.
  explanation.trials.resize(3);
  explanation.trials.erase(explanation.trials.begin(), explanation.trials.begin() + 2);
  explanation.fields.clear();
  EXPECT_EQ(vgp::explainText(explanation),
            "mode of probe-pipeline (string): careful\n"
            "    Speed: careful | fast | lean\n"
            "built again with mode set to: ''\n"
            "\n"
            "which passes run: unchanged (2 steps with every value)\n"
            "\n"
            "record fields reached: none\n");
  // With no trials at all, the line that lists the values must say so instead of ending after the
  // colon.
  explanation.trials.clear();
  EXPECT_NE(vgp::explainText(explanation)
                .find("built again with mode set to: (no other value is accepted)\n"),
            std::string::npos);
}

TEST(ExplainWriters, JsonWritesEveryMemberUnderItsKey) {
  vgp::OptionExplanation explanation = handMadeExplanation();
  // The braced list copies both trials before the assignment replaces the old vector, so reading
  // from it here is well defined. Lean is no longer among the trials, yet the second field still
  // names it: the writer puts out each member as it stands and does not match one against another.
  explanation.trials = {explanation.trials[2], explanation.trials[4]};
  // The expected text fixes the order of the keys as well as their names, and empty lists such as
  // notes are written as [] and not left out.
  EXPECT_EQ(
      vgp::canonicalJson(vgp::explanationJson(explanation)),
      R"({"format":"vorn-gpu-pipelines/explain/1","pipeline":"probe-pipeline",)"
      R"("options":"mode=careful",)"
      R"("option":{"name":"mode","type":"string","value":"careful",)"
      R"("description":"Speed: careful | fast | lean"},"steps":2,"changesPasses":true,)"
      R"("trials":[{"value":"","steps":2,"samePasses":true,"withoutSteps":[],"addedSteps":[]},)"
      R"({"value":"swap","steps":2,"samePasses":false,"withoutSteps":[1],)"
      R"("addedSteps":[{"after":0,"step":1,"anchor":"builtin.module","name":"canonicalizer"}]}],)"
      R"("fields":[{"step":1,"anchor":"builtin.module/gpu.module","pass":"xegpu-propagate-layout",)"
      R"("record":"XeGPUPropagateLayoutOptions","name":"layout-kind","value":"lane",)"
      R"("trials":[{"value":"","fieldValue":""}]},)"
      R"({"step":2,"anchor":"builtin.module","pass":"convert-index-to-quor",)"
      R"("record":"ConvertIndexToQUORPassOptions","name":"index-type-bitwidth","value":64,)"
      R"("trials":[{"value":"lean","fieldValue":32},{"value":"swap","fieldValue":16}]}],)"
      R"("notes":[]})");
}

// Option values are written as JSON of the option's kind, field values as
// JSON of the field's type: a list as an array of its elements either way.
TEST(ExplainWriters, JsonWritesValuesByTheirKind) {
  vgp::OptionExplanation explanation;
  explanation.option = {"types", OptionKind::List, std::vector<std::string>{"a", "b c"}, ""};
  // An empty list as the trial value, to check that it is written as an empty array and not as
  // null or a string.
  explanation.trials = {vgp::ExplainTrial{std::vector<std::string>{}, 0, {}, {}}};
  explanation.fields = {{1,
                         "m",
                         "p",
                         "R",
                         "extra-types",
                         std::vector<std::string>{"a", "b c"},
                         {{std::vector<std::string>{}, std::vector<std::string>{}}}}};
  // Not const on purpose of the lookups below: on a non-const object, operator[] adds a missing
  // key as null, so an absent key fails its comparison, where on a const object the lookup would
  // be undefined.
  nlohmann::ordered_json json = vgp::explanationJson(explanation);
  EXPECT_EQ(json["option"]["type"], "list<string>");
  // The space inside "b c" must not split it: the list has two elements in the JSON, as in the
  // record.
  EXPECT_EQ(vgp::canonicalJson(json["option"]["value"]), R"(["a","b c"])");
  EXPECT_EQ(vgp::canonicalJson(json["trials"][0]["value"]), "[]");
  EXPECT_EQ(vgp::canonicalJson(json["fields"][0]["value"]), R"(["a","b c"])");
  EXPECT_EQ(vgp::canonicalJson(json["fields"][0]["trials"][0]), R"({"value":[],"fieldValue":[]})");
}

} // namespace

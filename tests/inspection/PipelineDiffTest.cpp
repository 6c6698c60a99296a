//===- PipelineDiffTest.cpp - Two built pipelines compared as data --------===//
//
// The diff as the typed result it is, then its two writers. Pipelines come
// from pipeline text where the pass library can build them; passes of one
// name built differently come from a fixture pass.
//
//===----------------------------------------------------------------------===//
#include "inspection/PipelineDiff.h"
#include "gpu_pipelines/PipelineList.h"
#include "inspection/Fingerprint.h"
#include "inspection/PipelineDiffJson.h"
#include "inspection/PipelineDot.h"
#include "inspection/PipelineJson.h"
#include "inspection/PipelineReading.h"
#include "inspection/TextFormat.h"

#include "TestNames.h"

#include "vorn/PassLibrary.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

using Change = vgp::StepDifference::Change;

// Reads the text and hands over its pass manager by move, since read ends with this function. A
// failed read is reported with EXPECT, because ASSERT needs a function that returns void; the
// caller then goes on with an empty manager, and the test is already marked as failed.
vorn::OpPassManager built(const char *text) {
  vgp::ReadPipeline read;
  vgp::PipelineTextFailure failure;
  EXPECT_TRUE(vgp::readPipeline(text, read, failure)) << failure.report();
  return read.manager ? std::move(*read.manager) : vorn::OpPassManager("builtin.module");
}

// How many differences of each kind a row expects.
struct Removed {
  size_t steps;
};
// The three counts have types of their own, so a row that lists them in the wrong order does not
// compile.
struct Added {
  size_t steps;
};
struct Changed {
  size_t steps;
};
// Says whether the nested pass managers group the steps alike. The rows below all expect Same; the
// last test builds a grouping that differs by hand.
enum class Grouping { Same, Differs };

// The sides are ordered: a step that only a has counts as removed, one that only b has as added.
// Swapping the texts swaps those two counts.
struct DiffCase {
  const char *name;
  const char *a;
  const char *b;
  Removed removed;
  Added added;
  Changed changed;
  Grouping grouping;

  friend void PrintTo(const DiffCase &c, std::ostream *os) { *os << c.name; }
};

class PipelineDiffTable : public testing::TestWithParam<DiffCase> {
protected:
  static void SetUpTestSuite() { vorn::gpu::registerLibraryPipelines(); }
};

TEST_P(PipelineDiffTable, CountsEachKindOfDifferenceWithTheStepsOfItsSides) {
  const DiffCase &c = GetParam();
  vorn::OpPassManager a = built(c.a);
  vorn::OpPassManager b = built(c.b);
  vgp::PipelineDiffResult diff = vgp::diffPipelines(a, b);
  EXPECT_EQ(diff.count(Change::Removed), c.removed.steps);
  EXPECT_EQ(diff.count(Change::Added), c.added.steps);
  EXPECT_EQ(diff.count(Change::Changed), c.changed.steps);
  EXPECT_EQ(diff.nestingDiffers, c.grouping == Grouping::Differs);
  // Having no differences is not enough to be equal: two pipelines with the same steps may still
  // group them differently.
  EXPECT_EQ(diff.equal(), diff.differences.empty() && c.grouping == Grouping::Same);
  EXPECT_EQ(diff.stepsA, vgp::collectSteps(a).size());
  EXPECT_EQ(diff.stepsB, vgp::collectSteps(b).size());
  for (const vgp::StepDifference &difference : diff.differences) {
    // The change kind decides which sides exist: Removed has only a, Added only b, and Changed
    // both. Code that reads a side can rely on the kind instead of testing the optional.
    EXPECT_EQ(difference.a.has_value(), difference.change != Change::Added);
    EXPECT_EQ(difference.b.has_value(), difference.change != Change::Removed);
    // A changed step must have something to show: a field, the constructor or the record.
    // Otherwise the writers would print a step marked as changed with no reason under it.
    if (difference.change == Change::Changed) {
      EXPECT_FALSE(difference.fields.empty() && !difference.constructorDiffers() &&
                   !difference.recordDiffers())
          << "a changed step with nothing that differs: A" << difference.a->number;
    }
  }
}

// The comparison that makes each difference as it is visited (what the tool
// writes) writes, in every form, what the result held whole writes, and its
// alignment, drawn, is alignSteps's of the collected steps.
TEST_P(PipelineDiffTable, TheComparisonWritesWhatTheResultHeldWholeWrites) {
  const DiffCase &c = GetParam();
  vorn::OpPassManager a = built(c.a);
  vorn::OpPassManager b = built(c.b);
  // The same two managers go through both routes: held keeps every difference at once, comparison
  // produces them during a visit. Each check below sets one against the other, so a change to one
  // route alone shows up here.
  const vgp::PipelineDiffResult held = vgp::diffPipelines(a, b);
  const vgp::PipelineComparison comparison(a, b);
  EXPECT_EQ(comparison.stepsA(), held.stepsA);
  EXPECT_EQ(comparison.stepsB(), held.stepsB);
  for (Change change : {Change::Removed, Change::Added, Change::Changed})
    EXPECT_EQ(comparison.count(change), held.count(change));
  EXPECT_EQ(comparison.nestingDiffers(), held.nestingDiffers);
  EXPECT_EQ(comparison.equal(), held.equal());

  // Runs a stream writer and returns its output as a string, so that it can be compared with the
  // functions that return their text directly.
  auto written = [](auto write) {
    std::ostringstream out;
    write(out);
    return out.str();
  };
  EXPECT_EQ(written([&](std::ostream &out) {
              vgp::writeDiffText(out, comparison, c.a, c.b, vgp::DiffMarks());
            }),
            vgp::diffText(held, c.a, c.b));
  EXPECT_EQ(
      written([&](std::ostream &out) { vgp::writePipelineDiffJson(out, comparison, {}, {}); }),
      vgp::dumpJson(vgp::pipelineDiffJson(held)));
  // The drawing from the held result also needs both step lists, since the result lists the steps
  // that differ and not the pairs that agree.
  EXPECT_EQ(written([&](std::ostream &out) { vgp::writeDiffDot(out, comparison, c.a, c.b); }),
            vgp::diffDot(held, vgp::collectSteps(a), vgp::collectSteps(b), c.a, c.b));
  size_t visited = 0;
  comparison.forEachStep([&](const vgp::PipelineStep *stepA, const vgp::PipelineStep *stepB,
                             const vgp::StepDifference *difference) {
    // A failed ASSERT inside the lambda leaves only the lambda. The walk goes on, and the entry is
    // not counted, so the total below would fail as well.
    ASSERT_TRUE(stepA || stepB);
    // A step on one side only is always a difference, of its side's kind.
    if (!stepA || !stepB) {
      ASSERT_NE(difference, nullptr) << "entry " << visited;
      EXPECT_EQ(difference->change, stepA ? Change::Removed : Change::Added);
    } else if (difference) {
      EXPECT_EQ(difference->change, Change::Changed);
    }
    // Agreeing pairs are counted too; for them the visitor gets both steps and a null difference.
    // The total must therefore match the length of the whole alignment, not the number of
    // differences.
    ++visited;
  });
  EXPECT_EQ(visited, vgp::alignSteps(vgp::collectSteps(a), vgp::collectSteps(b)).size());
}

// The bare names stand for the pipelines with default options, the base that most rows change one
// thing from.
constexpr const char *kNvvm = "gpu-lower-to-nvvm-pipeline";
constexpr const char *kXevm = "gpu-lower-to-xevm-pipeline";

// Counts are in steps, not options: one chip option changes three ROCDL steps. The default XeVM
// pipeline loses 8 steps at subgroup level and 20 at lane level, so those two levels are 12 steps
// apart. The value inst names no level and builds what lane builds, so that row expects no
// difference although the texts differ. Giving opt-level=2 changes nothing either, as it matches
// the default. A change in the library's passes or defaults will move these numbers.
INSTANTIATE_TEST_SUITE_P(
    Pipelines, PipelineDiffTable,
    testing::Values(
        DiffCase{"SameValueGivenOrNot", kNvvm, "gpu-lower-to-nvvm-pipeline{opt-level=2}",
                 Removed{0}, Added{0}, Changed{0}, Grouping::Same},
        DiffCase{"OneField", kNvvm, "gpu-lower-to-nvvm-pipeline{cubin-chip=sm_90}", Removed{0},
                 Added{0}, Changed{1}, Grouping::Same},
        DiffCase{"OneOptionTwoSteps",
                 "gpu-lower-to-nvvm-pipeline{kernel-bare-ptr-calling-convention}", kNvvm,
                 Removed{0}, Added{0}, Changed{2}, Grouping::Same},
        DiffCase{"RocdlChips", "gpu-lower-to-rocdl-pipeline{chip=gfx90a}",
                 "gpu-lower-to-rocdl-pipeline{chip=gfx942}", Removed{0}, Added{0}, Changed{3},
                 Grouping::Same},
        DiffCase{"WorkgroupStageRemoved", kXevm,
                 "gpu-lower-to-xevm-pipeline{xegpu-op-level=subgroup}", Removed{8}, Added{0},
                 Changed{0}, Grouping::Same},
        DiffCase{"BothStagesAdded", "gpu-lower-to-xevm-pipeline{xegpu-op-level=lane}", kXevm,
                 Removed{0}, Added{20}, Changed{0}, Grouping::Same},
        DiffCase{"StageAndFields", kXevm,
                 "gpu-lower-to-xevm-pipeline{xegpu-op-level=subgroup use-64bit-index=false}",
                 Removed{8}, Added{0}, Changed{4}, Grouping::Same},
        DiffCase{"OtherTextSamePasses", "gpu-lower-to-xevm-pipeline{xegpu-op-level=lane}",
                 "gpu-lower-to-xevm-pipeline{xegpu-op-level=inst}", Removed{0}, Added{0},
                 Changed{0}, Grouping::Same},
        DiffCase{"TwoVendors", kNvvm, "gpu-lower-to-rocdl-pipeline{chip=gfx90a}", Removed{4},
                 Added{3}, Changed{0}, Grouping::Same},
        // A nesting without passes is none, so the nestings either side of
        // one on one operation are one.
        DiffCase{"AnEmptyNestingBetweenTwoIsNone", "builtin.module(gpu.module(cse),gpu.module(cse))",
                 "builtin.module(gpu.module(cse),func.func(),gpu.module(cse))", Removed{0},
                 Added{0}, Changed{0}, Grouping::Same},
        DiffCase{"AnEmptyNestedManagerIsNone", "builtin.module(cse)",
                 "builtin.module(cse,func.func())", Removed{0}, Added{0}, Changed{0},
                 Grouping::Same}),
    vgp_catalogue::CaseName());

class PipelineDiffTest : public testing::Test {
protected:
  static void SetUpTestSuite() { vorn::gpu::registerLibraryPipelines(); }
};

// The four layout propagations all pair by name; only an alignment that
// weighs their fields pairs the lane ones with the lane ones.
TEST_F(PipelineDiffTest, AlignsARemovedStageAndPairsTheStepsAroundIt) {
  // b lacks the workgroup stage and also has another index width, so the alignment must skip a run
  // of steps and still pair the changed ones behind it correctly.
  vorn::OpPassManager a = built(kXevm);
  vorn::OpPassManager b =
      built("gpu-lower-to-xevm-pipeline{xegpu-op-level=subgroup use-64bit-index=false}");
  std::vector<size_t> removed;
  std::vector<std::pair<size_t, size_t>> changed;
  for (const vgp::StepDifference &difference : vgp::diffPipelines(a, b).differences) {
    if (difference.change == Change::Removed) {
      removed.push_back(difference.a->number);
      continue;
    }
    ASSERT_EQ(difference.change, Change::Changed);
    changed.emplace_back(difference.a->number, difference.b->number);
    // Each changed step differs in exactly one field. The assertion also guards the index into
    // fields on the next line.
    ASSERT_EQ(difference.fields.size(), 1u);
    const vgp::FieldDifference &field = difference.fields[0];
    if (field.name == "index-type-bitwidth") {
      // The value's type matters as well as its number: the expected side is spelled as
      // std::int32_t so that it holds the same alternative as the field.
      EXPECT_EQ(field.a, vgp::FieldValue(std::int32_t{64}));
      EXPECT_EQ(field.b, vgp::FieldValue(std::int32_t{32}));
    } else {
      EXPECT_EQ(field.name, "is64-bit-index");
      EXPECT_EQ(field.a, vgp::FieldValue(true));
      EXPECT_EQ(field.b, vgp::FieldValue(false));
    }
  }
  EXPECT_EQ(removed, (std::vector<size_t>{7, 8, 9, 10, 11, 12, 13, 14}));
  // The removed run has 8 steps, so behind it A's number is B's plus 8: 15 pairs with 7, 18 with
  // 10, 29 with 21 and 30 with 22. A pairing by name alone could match a lane step with one from
  // the removed stage and break this distance.
  EXPECT_EQ(changed,
            (std::vector<std::pair<size_t, size_t>>{{15, 7}, {18, 10}, {29, 21}, {30, 22}}));
}

TEST_F(PipelineDiffTest, APassMovedIntoANestingIsRemovedAndAdded) {
  vorn::OpPassManager top("builtin.module");
  top.addPass(vorn::createCanonicalizerPass());
  top.addPass(vorn::createCSEPass());
  vorn::OpPassManager nested("builtin.module");
  nested.addPass(vorn::createCanonicalizerPass());
  nested.nest("gpu.module").addPass(vorn::createCSEPass());
  std::vector<vgp::PipelineStep> a = vgp::collectSteps(top);
  std::vector<vgp::PipelineStep> b = vgp::collectSteps(nested);
  // The place of a step is part of its identity. Both pipelines run the same two passes in the
  // same order, and only this anchor path tells the second steps apart.
  ASSERT_EQ(b[1].anchorPath, "builtin.module/gpu.module");
  std::vector<vgp::StepPair> pairs = vgp::alignSteps(a, b);
  // One pair for the canonicalizer and one entry for each cse. If the anchor were ignored, the two
  // cse steps would pair and leave 2 entries.
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_TRUE(pairs[0].a && pairs[0].b);
  EXPECT_TRUE(pairs[1].a && !pairs[1].b); // removed before added
  EXPECT_TRUE(!pairs[2].a && pairs[2].b);
}

TEST_F(PipelineDiffTest, TheResultOutlivesThePipelinesItCompares) {
  // The lambda is called at once, so both managers are destroyed before diff is read. The result
  // must own its names and values; a view into a pass would dangle here.
  vgp::PipelineDiffResult diff = [] {
    vorn::OpPassManager a = built("gpu-lower-to-rocdl-pipeline{chip=gfx90a}");
    vorn::OpPassManager b = built("gpu-lower-to-rocdl-pipeline{chip=gfx942}");
    return vgp::diffPipelines(a, b);
  }();
  ASSERT_FALSE(diff.differences.empty());
  const vgp::StepDifference &first = diff.differences.front();
  EXPECT_EQ(first.a->pass, "convert-amdgpu-to-rocdl");
  // Each side keeps its step's fields, not just the ones that differ. findField gives null for a
  // name that is absent, hence the check before the value is read.
  const vgp::FieldValue *chip = vgp::findField(first.b->fields, "target-chip");
  ASSERT_NE(chip, nullptr);
  EXPECT_EQ(*chip, vgp::FieldValue(std::string("gfx942")));
}

/// A pass no pass library has: any name, constructor, record and fields, so
/// that a diff meets two passes of one name built from different records.
class FixturePass final : public vorn::Pass {
public:
  FixturePass(const char *argument, const char *constructor, const char *record,
              std::vector<vgp::RecordField> fields)
      : Pass(argument, constructor, record), fields(std::move(fields)) {}

  // Reports the fields in the order they were given, which the diff's field order depends on.
  // std::visit picks the visit overload that fits the type each field holds.
  void walkFields(vorn::PassFieldVisitor &visitor) const override {
    for (const vgp::RecordField &field : fields)
      std::visit([&](const auto &value) { visit(visitor, field.name, value); }, field.value);
  }
  std::unique_ptr<vorn::Pass> clone() const override {
    return std::make_unique<FixturePass>(*this);
  }
  // Builds the base from the other pass's names through its ordinary constructor and copies the
  // fields, so that clone gives a pass that reports the same as the original.
  FixturePass(const FixturePass &other)
      : Pass(other.getArgument(), other.getConstructorName(), other.getRecordName()),
        fields(other.fields) {}

private:
  // Lists and strings go to the visitor as views into this pass's fields, without a copy. These
  // two overloads win over the template below because a non-template is preferred when both fit
  // equally well.
  static void visit(vorn::PassFieldVisitor &visitor, const std::string &name,
                    const std::vector<std::string> &value) {
    visitor.visitField(name, quor::ArrayRef<std::string>(value));
  }
  static void visit(vorn::PassFieldVisitor &visitor, const std::string &name,
                    const std::string &value) {
    visitor.visitField(name, quor::StringRef(value));
  }
  // Takes the remaining types by value and passes them on unchanged, so that signed, unsigned and
  // bool fields reach their own visitField overloads.
  template <typename T>
  static void visit(vorn::PassFieldVisitor &visitor, const std::string &name, T value) {
    visitor.visitField(name, value);
  }

  std::vector<vgp::RecordField> fields;
};

/// A: cse, fixture (record A), canonicalize; B: fixture (record B), a
/// nested index conversion.
std::pair<vorn::OpPassManager, vorn::OpPassManager> fixturePipelines() {
  std::pair<vorn::OpPassManager, vorn::OpPassManager> pipelines{"builtin.module", "builtin.module"};
  vorn::OpPassManager &a = pipelines.first;
  a.addPass(vorn::createCSEPass());
  // The two fixture steps share only their name. The field kept is equal on both sides, width
  // differs, mode exists only here and tags only in B, which covers each way a field can compare.
  a.addPass(std::make_unique<FixturePass>(
      "fixture", "createFixtureA", "FixtureAOptions",
      std::vector<vgp::RecordField>{
          {"width", std::int32_t{4}}, {"mode", std::string("fast")}, {"kept", std::uint32_t{7}}}));
  a.addPass(vorn::createCanonicalizerPass());
  vorn::OpPassManager &b = pipelines.second;
  // kept comes first here but last in A, so a comparison by position instead of by name would
  // report it as a difference.
  b.addPass(std::make_unique<FixturePass>(
      "fixture", "createFixtureB", "FixtureBOptions",
      std::vector<vgp::RecordField>{{"kept", std::uint32_t{7}},
                                    {"width", std::int32_t{8}},
                                    {"tags", std::vector<std::string>{"x y", ""}}}));
  vorn::ConvertIndexToQUORPassOptions index;
  index.indexTypeBitwidth = 32;
  b.nest("gpu.module").addPass(vorn::createConvertIndexToQUORPass(index));
  return pipelines;
}

TEST_F(PipelineDiffTest, PairedStepsOfOtherRecordsShowEveryFieldThatDiffers) {
  auto [a, b] = fixturePipelines();
  vgp::PipelineDiffResult diff = vgp::diffPipelines(a, b);
  // In order: cse removed, fixture changed, canonicalizer removed, index conversion added. The
  // size is asserted first because the next line takes the second entry.
  ASSERT_EQ(diff.differences.size(), 4u);
  const vgp::StepDifference &changed = diff.differences[1];
  ASSERT_EQ(changed.change, Change::Changed);
  EXPECT_TRUE(changed.constructorDiffers());
  EXPECT_TRUE(changed.recordDiffers());
  ASSERT_EQ(changed.fields.size(), 3u);
  // Fields follow A's order, and those that only B has come last: width, mode, then tags. The
  // equal field kept is left out.
  EXPECT_EQ(changed.fields[0].name, "width");
  EXPECT_EQ(changed.fields[0].a, vgp::FieldValue(std::int32_t{4}));
  EXPECT_EQ(changed.fields[0].b, vgp::FieldValue(std::int32_t{8}));
  EXPECT_EQ(changed.fields[1].name, "mode");
  // An empty optional marks a side without the field, which is not the same as a field with an
  // empty value.
  EXPECT_EQ(changed.fields[1].b, std::nullopt);
  EXPECT_EQ(changed.fields[2].name, "tags");
  EXPECT_EQ(changed.fields[2].a, std::nullopt);
  EXPECT_EQ(diff.count(Change::Removed), 2u);
  EXPECT_EQ(diff.count(Change::Added), 1u);
}

// The writers take every fact from the result: each key and line below
// comes from one member.
TEST_F(PipelineDiffTest, JsonWriterWritesEachDifferenceWithItsSides) {
  auto [a, b] = fixturePipelines();
  // The canonical form makes the text comparable character by character. A changed entry puts
  // constructor and record beside its sides as a/b pairs, while a removed or added one carries
  // them inside its only side. The cse step has no record, so that key is missing, but notes is
  // written even when empty. nestingDiffers stays false although only B nests: the anchor of the
  // added step already shows it.
  EXPECT_EQ(
      vgp::canonicalJson(vgp::pipelineDiffJson(vgp::diffPipelines(a, b))),
      R"({"format":"vorn-gpu-pipelines/diff/1","equal":false,"removed":2,"added":1,"changed":1,"steps":{"a":3,"b":2},)"
      R"("nestingDiffers":false,"differences":[)"
      R"({"change":"removed","a":{"step":1,"anchor":"builtin.module","name":"cse",)"
      R"("constructor":"createCSEPass"}},)"
      R"({"change":"changed","a":{"step":2,"anchor":"builtin.module","name":"fixture"},)"
      R"("b":{"step":1,"anchor":"builtin.module","name":"fixture"},)"
      R"("constructor":{"a":"createFixtureA","b":"createFixtureB"},)"
      R"("record":{"a":"FixtureAOptions","b":"FixtureBOptions"},)"
      R"("fields":[{"name":"width","a":4,"b":8},{"name":"mode","a":"fast","b":null},)"
      R"({"name":"tags","a":null,"b":["x y",""]}]},)"
      R"({"change":"removed","a":{"step":3,"anchor":"builtin.module",)"
      R"("name":"canonicalizer","constructor":"createCanonicalizerPass"}},)"
      R"({"change":"added","b":{"step":2,"anchor":"builtin.module/gpu.module",)"
      R"("name":"convert-index-to-quor","constructor":"createConvertIndexToQUORPass",)"
      R"("record":"ConvertIndexToQUORPassOptions",)"
      R"("fields":[{"name":"index-type-bitwidth","value":32}]}}],"notes":[]})");
}

TEST_F(PipelineDiffTest, TextWriterShowsBothSidesOfEveryDifference) {
  auto [a, b] = fixturePipelines();
  // The anchor column is as wide as its longest entry, the 25 characters of
  // builtin.module/gpu.module, plus two spaces. In the tags value, braces keep "x y" together as
  // one element, and the empty second element leaves nothing after the comma. A side without a
  // field reads (none).
  EXPECT_EQ(vgp::diffText(vgp::diffPipelines(a, b), "first", "second"),
            "--- A: first (3 steps)\n"
            "+++ B: second (2 steps)\n"
            "-  A1     builtin.module             cse\n"
            "~  A2 B1  builtin.module             fixture\n"
            "     constructor: createFixtureA -> createFixtureB\n"
            "     record: FixtureAOptions -> FixtureBOptions\n"
            "     width: 4 -> 8\n"
            "     mode: fast -> (none)\n"
            "     tags: (none) -> {{x y},}\n"
            "-  A3     builtin.module             canonicalizer\n"
            "+  B2     builtin.module/gpu.module  convert-index-to-quor{index-type-bitwidth=32}\n"
            "2 removed, 1 added, 1 changed\n");
}

TEST_F(PipelineDiffTest, TextWriterNamesAGroupingThatAloneDiffers) {
  vorn::OpPassManager a = built("builtin.module(gpu.module(cse),gpu.module(cse))");
  // Text never groups the same steps otherwise; a manager built by hand may,
  // with a nesting that it leaves empty between two on one operation.
  vorn::OpPassManager b;
  b.nest("gpu.module").addPass(vorn::createCSEPass());
  // The returned manager is left without passes on purpose of the test: it separates the two
  // gpu.module nestings, so b holds two groups where a's text gives one. Both still run the same
  // two cse steps on the same anchor.
  b.nest("func.func");
  b.nest("gpu.module").addPass(vorn::createCSEPass());
  // All three counts are zero here although the pipelines are not equal, so the line about
  // grouping is the only sign of the difference.
  EXPECT_EQ(vgp::diffText(vgp::diffPipelines(a, b), "a", "b"),
            "--- A: a (2 steps)\n"
            "+++ B: b (2 steps)\n"
            "~  the steps agree, but their grouping into nested pass managers differs\n"
            "0 removed, 0 added, 0 changed\n");
}

} // namespace

//===- StepAlignmentTest.cpp - The alignment against a table of scores ----===//
//
// alignSteps keeps two rows where a table of scores keeps them all. The
// reference below is that table, traced from the top-left, kept here only:
// on random and adversarial step lists the alignment must be the same pair
// for pair, including every tie the table breaks. Beyond its cell budget
// the alignment may pair fewer steps, but it is still an alignment.
//
//===----------------------------------------------------------------------===//
#include "gpu_pipelines/PipelineList.h"
#include "inspection/PipelineDiff.h"
#include "inspection/PipelineReading.h"

#include "TestNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Steps = std::vector<vgp::PipelineStep>;
/// An alignment as step indices; -1 for the side a pair lacks.
using IndexPairs = std::vector<std::pair<long, long>>;

// Turns the pointers of each pair into indices by subtracting the start of its list. That holds
// only if alignSteps points into the very vectors passed here, so callers hand the same `a` and
// `b` to both calls.
IndexPairs indices(const std::vector<vgp::StepPair> &pairs, const Steps &a, const Steps &b) {
  IndexPairs found;
  for (const vgp::StepPair &pair : pairs)
    found.emplace_back(pair.a ? pair.a - a.data() : -1, pair.b ? pair.b - b.data() : -1);
  return found;
}

// The key decides whether two steps may pair at all; constructor, record and fields only affect
// how good the pair is.
bool sameKey(const vgp::PipelineStep &a, const vgp::PipelineStep &b) {
  return a.anchorPath == b.anchorPath && a.pass == b.pass;
}

/// The table: best[i][j] scores the best alignment of a[i..] and b[j..] by
/// paired steps, then by their likeness; the trace takes the first best
/// move in the order pair, remove, add.
IndexPairs tableAlignment(const Steps &a, const Steps &b) {
  using Score = std::pair<uint32_t, uint32_t>;
  // One point when constructor and record both match, then one for each field of x whose namesake
  // in y has an equal value. Steps of the same origin with two equal fields out of three score 3.
  auto likeness = [](const vgp::PipelineStep &x, const vgp::PipelineStep &y) {
    uint32_t points = x.constructor == y.constructor && x.record == y.record;
    for (const vgp::RecordField &field : x.fields) {
      const vgp::FieldValue *other = vgp::findField(y.fields, field.name);
      if (other && *other == field.value)
        ++points;
    }
    return points;
  };
  // Scores compare lexicographically, so one more paired step outweighs any gain in likeness: (2,
  // 0) beats (1, 9).
  auto pairScore = [&](size_t i, size_t j) { return Score(1, likeness(a[i], b[j])); };
  auto plus = [](Score x, Score y) { return Score(x.first + y.first, x.second + y.second); };
  // The extra row and column stay at (0, 0), since nothing more can pair once one list is used up.
  // They also let the loops read i + 1 and j + 1 without a bounds check.
  std::vector<std::vector<Score>> best(a.size() + 1, std::vector<Score>(b.size() + 1));
  // Fills from the last steps backwards, because each cell depends on the one below, the one to
  // its right and the one diagonally below.
  for (size_t i = a.size(); i-- > 0;)
    for (size_t j = b.size(); j-- > 0;) {
      best[i][j] = std::max(best[i + 1][j], best[i][j + 1]);
      if (sameKey(a[i], b[j]))
        best[i][j] = std::max(best[i][j], plus(pairScore(i, j), best[i + 1][j + 1]));
    }
  IndexPairs pairs;
  size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    // On a tie the pair wins, then the removal. With a = {p, p} and b = {p}, all alike and without
    // fields, best[0][0] is (1, 1) both by pairing and by skipping a's first step; the trace
    // yields (0, 0), (1, -1) and not (0, -1), (1, 0).
    if (i < a.size() && j < b.size() && sameKey(a[i], b[j]) &&
        best[i][j] == plus(pairScore(i, j), best[i + 1][j + 1]))
      pairs.emplace_back(i++, j++);
    else if (j == b.size() || (i < a.size() && best[i][j] == best[i + 1][j]))
      pairs.emplace_back(i++, -1);
    else
      pairs.emplace_back(-1, j++);
  }
  return pairs;
}

size_t pairedSteps(const IndexPairs &pairs) {
  return static_cast<size_t>(std::count_if(pairs.begin(), pairs.end(), [](const auto &pair) {
    return pair.first >= 0 && pair.second >= 0;
  }));
}

/// Every step of each side once, in order; paired steps share their key.
testing::AssertionResult isAlignment(const IndexPairs &pairs, const Steps &a, const Steps &b) {
  // The next index expected on each side. The increments sit behind the i >= 0 and j >= 0 tests,
  // so a one-sided pair advances only its own side: (0, 0), (1, -1), (2, 1) leaves nextA at 3 and
  // nextB at 2.
  long nextA = 0, nextB = 0;
  for (const auto &[i, j] : pairs) {
    if (i < 0 && j < 0)
      return testing::AssertionFailure() << "an empty pair";
    if (i >= 0 && i != nextA++)
      return testing::AssertionFailure() << "A" << i << " out of order";
    if (j >= 0 && j != nextB++)
      return testing::AssertionFailure() << "B" << j << " out of order";
    if (i >= 0 && j >= 0 && !sameKey(a[i], b[j]))
      return testing::AssertionFailure() << "A" << i << " paired with B" << j << " of another key";
  }
  // The order checks catch a gap in the middle; only these totals catch steps missing at the end.
  if (nextA != static_cast<long>(a.size()) || nextB != static_cast<long>(b.size()))
    return testing::AssertionFailure() << "steps left out";
  return testing::AssertionSuccess();
}

/// What random steps are drawn from: how many keys, anchors, constructors
/// and fields, and whether one step may hold a field name twice.
struct Palette {
  // The case table initialises these by position, so their order matters. Each number is a count
  // of choices and serves as a divisor, so it must be at least 1.
  int passes = 2;
  int anchors = 1;
  int origins = 1;
  int fieldNames = 2;
  int fieldValues = 2;
  bool namesRepeat = false;
};

vgp::PipelineStep randomStep(std::mt19937 &random, const Palette &palette) {
  auto below = [&](int bound) { return static_cast<int>(random() % static_cast<unsigned>(bound)); };
  vgp::PipelineStep step;
  step.anchorPath = below(palette.anchors) ? "builtin.module/gpu.module" : "builtin.module";
  step.pass = "pass-" + std::to_string(below(palette.passes));
  int origin = below(palette.origins);
  step.constructor = "createPass" + std::to_string(origin);
  step.record = origin ? "Record" + std::to_string(origin) : "";
  std::vector<int> names;
  // Draws up to three fields. A repeated name is skipped, not redrawn, so a step may end up with
  // fewer fields than the number drawn.
  for (int fields = below(4); fields-- > 0;) {
    int name = below(palette.fieldNames);
    if (!palette.namesRepeat && std::find(names.begin(), names.end(), name) != names.end())
      continue;
    names.push_back(name);
    int value = below(palette.fieldValues);
    std::string fieldName = "field-" + std::to_string(name);
    // The same number can become an integer, a string of that length or a bool, so two steps may
    // hold one name with values of different types. Value 2 gives 2, "vv" or true.
    switch (below(3)) {
    case 0:
      step.fields.push_back({fieldName, std::int32_t{value}});
      break;
    case 1:
      step.fields.push_back({fieldName, std::string(value, 'v')});
      break;
    default:
      step.fields.push_back({fieldName, value % 2 == 0});
      break;
    }
  }
  return step;
}

Steps randomSteps(std::mt19937 &random, const Palette &palette, size_t count) {
  Steps steps;
  while (steps.size() < count)
    steps.push_back(randomStep(random, palette));
  return steps;
}

/// `steps` with some removed, some added and some given other fields.
Steps edited(std::mt19937 &random, const Palette &palette, const Steps &steps, unsigned edits) {
  Steps result = steps;
  for (unsigned n = 0; n < edits; ++n) {
    // An empty list has no valid index; 0 then makes an insertion land at begin(), while the other
    // edits do nothing. Otherwise a new step goes before an existing one, never at the end.
    size_t at = result.empty() ? 0 : random() % result.size();
    switch (random() % 3) {
    case 0:
      if (!result.empty())
        result.erase(result.begin() + static_cast<long>(at));
      break;
    case 1:
      result.insert(result.begin() + static_cast<long>(at), randomStep(random, palette));
      break;
    default:
      // Replaces the fields only. Pass and anchor stay, so the step can still pair with its
      // counterpart and differs from it only in likeness.
      if (!result.empty())
        result[at].fields = randomStep(random, palette).fields;
      break;
    }
  }
  return result;
}

// Registers on each call because the tests that use it have no fixture doing so; registration
// therefore has to tolerate repeats. A failed read is reported through EXPECT, as ASSERT cannot be
// used in a function that returns a value, and an empty manager is returned instead.
vorn::OpPassManager built(const std::string &text) {
  vorn::gpu::registerLibraryPipelines();
  vgp::ReadPipeline read;
  vgp::PipelineTextFailure failure;
  EXPECT_TRUE(vgp::readPipeline(text, read, failure)) << failure.report();
  return read.manager ? std::move(*read.manager) : vorn::OpPassManager("builtin.module");
}

/// Draws one pair of step lists.
using Draw = std::function<std::pair<Steps, Steps>(std::mt19937 &)>;

struct AlignmentCase {
  const char *name;
  Draw draw;

  friend void PrintTo(const AlignmentCase &c, std::ostream *os) { *os << c.name; }
};

size_t upTo(std::mt19937 &random, size_t most) { return random() % (most + 1); }

/// Two lists of up to `most` random steps each.
Draw twoRandomLists(Palette palette, size_t most) {
  // Captures by value, since the parameters are gone by the time the stored Draw runs.
  return [palette, most](std::mt19937 &random) {
    Steps a = randomSteps(random, palette, upTo(random, most));
    return std::pair(a, randomSteps(random, palette, upTo(random, most)));
  };
}

const AlignmentCase kCases[] = {
    {"RandomOverTwoPasses", twoRandomLists(Palette{}, 60)},
    {"RandomOverManyPassesAndAnchors", twoRandomLists(Palette{6, 2, 2, 3, 3, false}, 150)},
    {"OnePassWhoseFieldsDecide", twoRandomLists(Palette{1, 1, 2, 3, 3, false}, 80)},
    {"AFieldNameTwiceInAStep", twoRandomLists(Palette{2, 1, 1, 2, 2, true}, 60)},
    {"ALongListAndAFewEdits",
     [](std::mt19937 &random) {
       Palette palette{5, 2, 2, 2, 3, false};
       Steps a = randomSteps(random, palette, 100 + upTo(random, 300));
       return std::pair(a, edited(random, palette, a, 1 + random() % 12));
     }},
    {"ARepeatedPipelineAndOneStepMore",
     [](std::mt19937 &random) {
       // A block of 1 to 13 steps is repeated 1 to 21 times, so many alignments score alike and
       // the tie order decides which step counts as the added one. The insertion point may be
       // b.size(), which appends.
       Palette palette{4, 2, 1, 2, 2, false};
       Steps block = randomSteps(random, palette, 1 + upTo(random, 12));
       Steps a;
       for (size_t copies = 1 + upTo(random, 20); copies-- > 0;)
         a.insert(a.end(), block.begin(), block.end());
       Steps b = a;
       b.insert(b.begin() + static_cast<long>(upTo(random, b.size())),
                block[random() % block.size()]);
       return std::pair(a, b);
     }},
    {"OneListBackwards",
     [](std::mt19937 &random) {
       Palette palette{3, 1, 2, 2, 2, false};
       Steps a = randomSteps(random, palette, upTo(random, 80));
       return std::pair(a, Steps(a.rbegin(), a.rend()));
     }},
    {"PeriodsThatDoNotMatch",
     [](std::mt19937 &random) {
       Steps kinds = randomSteps(random, Palette{4, 1, 1, 2, 2, false}, 4);
       // Repeats the first `period` kinds: period 2 gives kinds 0, 1, 0, 1 and period 3 gives 0,
       // 1, 2, 0. The two periods are drawn separately and may also come out equal.
       auto periodic = [&](size_t period, size_t count) {
         Steps steps;
         for (size_t k = 0; k < count; ++k)
           steps.push_back(kinds[k % period]);
         return steps;
       };
       Steps a = periodic(1 + random() % 4, upTo(random, 90));
       return std::pair(a, periodic(1 + random() % 4, upTo(random, 90)));
     }},
    {"NamedPipelinesInARow",
     [](std::mt19937 &random) {
       const char *const kPipelines[] = {
           "gpu-lower-to-nvvm-pipeline",
           "gpu-lower-to-nvvm-pipeline{cubin-chip=sm_90 kernel-bare-ptr-calling-convention}",
           "gpu-lower-to-rocdl-pipeline{chip=gfx90a}",
           "gpu-lower-to-xevm-pipeline",
           "gpu-lower-to-xevm-pipeline{xegpu-op-level=lane}",
           "gpu-lower-to-xevm-pipeline{xegpu-op-level=subgroup use-64bit-index=false}",
           "cse,gpu.module(canonicalizer)"};
       // Joins one to five of the texts. The manager from built() is a temporary that ends with
       // the return statement, so the collected steps must not depend on it.
       auto steps = [&] {
         std::string text = kPipelines[random() % std::size(kPipelines)];
         for (size_t more = upTo(random, 4); more-- > 0;)
           text += std::string(",") + kPipelines[random() % std::size(kPipelines)];
         return vgp::collectSteps(built(text));
       };
       Steps a = steps();
       return std::pair(a, steps());
     }},
    // One row: aligned without a sweep of it.
    {"OneStepAgainstMany",
     [](std::mt19937 &random) {
       Palette palette{3, 1, 2, 2, 2, false};
       Steps one = randomSteps(random, palette, 1);
       Steps many = randomSteps(random, palette, 1 + upTo(random, 150));
       return random() % 2 ? std::pair(one, many) : std::pair(many, one);
     }},
    {"OneSideEmpty",
     [](std::mt19937 &random) {
       Steps steps = randomSteps(random, Palette{}, upTo(random, 20));
       return random() % 2 ? std::pair(steps, Steps()) : std::pair(Steps(), steps);
     }},
};

class StepAlignmentTable : public testing::TestWithParam<AlignmentCase> {};

TEST_P(StepAlignmentTable, PairsTheStepsTheTableOfScoresPairs) {
  // The fixed seed makes a build draw the same lists in each run, so the round number in a failure
  // message identifies the lists.
  std::mt19937 random(20231);
  for (int round = 0; round < 150; ++round) {
    auto [a, b] = GetParam().draw(random);
    IndexPairs expected = tableAlignment(a, b);
    // With no budget given, the default one must also reproduce the table on lists of these sizes.
    ASSERT_EQ(indices(vgp::alignSteps(a, b), a, b), expected)
        << "round " << round << ", |A| " << a.size() << ", |B| " << b.size();
    // A budget of the whole table's cells is never exceeded.
    size_t wholeTable = (a.size() + 1) * (b.size() + 1);
    ASSERT_EQ(indices(vgp::alignSteps(a, b, wholeTable), a, b), expected) << "round " << round;
  }
}

TEST_P(StepAlignmentTable, BeyondItsBudgetStillAlignsEveryStepInOrder) {
  std::mt19937 random(4471);
  for (int round = 0; round < 60; ++round) {
    auto [a, b] = GetParam().draw(random);
    // The table maximises paired steps before likeness, so no alignment can have more; going over
    // budget may only lose pairs.
    size_t most = pairedSteps(tableAlignment(a, b));
    // Small lists can still fit: two lists of 13 steps have a table of 14 * 14 = 196 cells, within
    // 200, while 0 is below the size of any table.
    for (size_t budget : {size_t{0}, size_t{16}, size_t{200}}) {
      IndexPairs found = indices(vgp::alignSteps(a, b, budget), a, b);
      ASSERT_TRUE(isAlignment(found, a, b)) << "round " << round << ", budget " << budget;
      EXPECT_LE(pairedSteps(found), most) << "round " << round << ", budget " << budget;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(StepLists, StepAlignmentTable, testing::ValuesIn(kCases),
                         vgp_catalogue::CaseName());

// Far past the budget, the steps both lists share at their ends still pair
// up, and what lies between them is aligned.
TEST(StepAlignment, BeyondItsBudgetPairsTheStepsBothEndsShare) {
  std::mt19937 random(77);
  Palette palette{8, 2, 2, 3, 3, false};
  Steps front = randomSteps(random, palette, 3000);
  Steps back = randomSteps(random, palette, 2000);
  // With the middles and the shared back added, A has 9000 steps and B 10000, so the whole table
  // would be about 90 million cells against a budget of 100000.
  Steps a = front, b = front;
  Steps middleA = randomSteps(random, palette, 4000), middleB = randomSteps(random, palette, 5000);
  a.insert(a.end(), middleA.begin(), middleA.end());
  b.insert(b.end(), middleB.begin(), middleB.end());
  a.insert(a.end(), back.begin(), back.end());
  b.insert(b.end(), back.begin(), back.end());
  IndexPairs found = indices(vgp::alignSteps(a, b, 100000), a, b);
  // Has to come first: it proves that every step is listed, so `found` has at least 10000 entries
  // and the indexing below stays in range.
  ASSERT_TRUE(isAlignment(found, a, b));
  for (long k = 0; k < 3000; ++k)
    ASSERT_EQ(found[k], std::pair(k, k));
  // Counts back from the end: k = 1 expects the last pair to be (8999, 9999).
  for (long k = 1; k <= 2000; ++k)
    ASSERT_EQ(found[found.size() - k],
              std::pair(static_cast<long>(a.size()) - k, static_cast<long>(b.size()) - k));
  // The shared ends give 3000 + 2000 pairs, so only a pair from the middle can take the count
  // above 5000.
  EXPECT_GT(pairedSteps(found), 5000u) << "nothing between the ends paired";
}

// The shape that once needed gigabytes: a long pipeline against itself
// with one pass in front.
TEST(StepAlignment, ALongPipelineAndOneAddedPassDifferInThatPass) {
  std::string pipelines = "gpu-lower-to-xevm-pipeline";
  for (int copies = 1; copies < 800; ++copies)
    pipelines += ",gpu-lower-to-xevm-pipeline";
  vgp::PipelineDiffResult diff = vgp::diffPipelines(built(pipelines), built("cse," + pipelines));
  EXPECT_EQ(diff.stepsB, diff.stepsA + 1);
  EXPECT_EQ(diff.count(vgp::StepDifference::Change::Removed), 0u);
  EXPECT_EQ(diff.count(vgp::StepDifference::Change::Changed), 0u);
  // ASSERT, since differences[0] is read next. With the other two counts at 0, the one difference
  // is the added step, which exists on side `b`.
  ASSERT_EQ(diff.count(vgp::StepDifference::Change::Added), 1u);
  EXPECT_EQ(diff.differences[0].b->pass, "cse");
}

} // namespace

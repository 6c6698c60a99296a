// The picture of a pipeline: clusters as the pass managers nest, a box per
// step in execution order with its record fields, and labels that hold only
// printable text whatever the option text held.
#include "inspection/PipelineDot.h"

#include "inspection/PipelineDiff.h"
#include "inspection/PipelineSteps.h"

#include "gpu_pipelines/PipelineList.h"
#include "inspection/PipelineReading.h"

#include "BuilderConfigurations.h"
#include "TestNames.h"

#include "TextLines.h"
#include "quor/raw_ostream.h"
#include "vorn/PassLibrary.h"
#include "vorn/PassManagerPrinter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The argument list of the suite below is built while GoogleTest registers its tests, before any
// fixture runs, so the pipelines have to be registered here, ahead of the catalogue call that
// relies on them.
std::vector<std::string> everyConfiguration() {
  vorn::gpu::registerLibraryPipelines();
  return vgp_catalogue::everyBuilderConfiguration();
}

// Reads pipeline text into a manager and hands its ownership to the caller. A function that
// returns a value can't use ASSERT, so a failed read is only recorded here and the tests check the
// pointer before they dereference it.
std::unique_ptr<vorn::OpPassManager> built(const std::string &text) {
  vgp::ReadPipeline pipeline;
  vgp::PipelineTextFailure failure;
  EXPECT_TRUE(vgp::readPipeline(text, pipeline, failure)) << failure.report();
  return std::move(pipeline.manager);
}

/// The anchors of `manager` and every manager nested in it, in the order
/// they open.
void collectAnchors(const vorn::OpPassManager &manager, std::vector<std::string> &anchors) {
  // The anchor goes in before the entries are visited, so an outer manager comes ahead of those
  // nested in it and siblings keep their order. This is the order in which the picture has to open
  // its clusters.
  anchors.push_back(manager.getOpName().str());
  for (const vorn::OpPassManager::Entry &entry : manager.getEntries())
    if (const vorn::OpPassManager *nested = entry.getNested())
      collectAnchors(*nested, anchors);
}

/// The passes of `manager` in execution order.
void collectPasses(const vorn::OpPassManager &manager, std::vector<const vorn::Pass *> &passes) {
  // Descends into a nested manager at the place where it stands, so the position in `passes`,
  // counted from 1, is the number the step's box must carry.
  for (const vorn::OpPassManager::Entry &entry : manager.getEntries()) {
    if (const vorn::OpPassManager *nested = entry.getNested())
      collectPasses(*nested, passes);
    else
      passes.push_back(entry.getPass());
  }
}

using vgp_catalogue::linesOf;

/// The label of the node `id` in `dot`, as written between its quotes.
std::string labelOf(const std::string &dot, const std::string &id) {
  // The space and bracket after the id make the match exact: looking for "step1" does not stop at
  // "step10", nor at an edge line such as "step1 -> step2;".
  const std::string start = id + " [label=\"";
  for (const std::string &line : linesOf(dot)) {
    size_t at = line.find_first_not_of(' ');
    if (at != std::string::npos && line.compare(at, start.size(), start) == 0) {
      size_t begin = at + start.size();
      // The label runs up to the first quote followed by a comma and a space, so the node line
      // must have another attribute after its label.
      return line.substr(begin, line.find("\", ", begin) - begin);
    }
  }
  // An empty result means no such node was found; stepHeadings relies on it to know where the
  // boxes end.
  return "";
}

class PipelineDotTest : public testing::TestWithParam<std::string> {};

// Compares the picture with two independent walks of the manager: anchors against clusters, then
// passes against numbered boxes and the edges between them.
TEST_P(PipelineDotTest, NestsClustersAsTheManagersAndBoxesEveryStepInOrder) {
  std::unique_ptr<vorn::OpPassManager> manager = built(GetParam());
  ASSERT_TRUE(manager);
  std::string dot = vgp::pipelineDot(*manager, GetParam());

  std::vector<std::string> anchors;
  collectAnchors(*manager, anchors);
  // A cluster line adds an empty name, and the first label line after it that is not a node's
  // fills that name. Labels before the first cluster are skipped, and a name once filled is not
  // overwritten. In label="gpu.module" the prefix takes 7 characters and the closing quote is at
  // 17, so 17 - 7 = 10 characters are taken.
  std::vector<std::string> clusters;
  for (const std::string &line : linesOf(dot)) {
    size_t at = line.find("label=\"");
    if (line.find("subgraph cluster_") != std::string::npos)
      clusters.emplace_back();
    else if (at != std::string::npos && !clusters.empty() && clusters.back().empty() &&
             line.find(" [label=") == std::string::npos)
      clusters.back() = line.substr(at + 7, line.find('"', at + 7) - at - 7);
  }
  EXPECT_EQ(clusters, anchors);

  std::vector<const vorn::Pass *> passes;
  collectPasses(*manager, passes);
  for (size_t number = 1; number <= passes.size(); ++number) {
    const vorn::Pass &pass = *passes[number - 1];
    std::string id = "step" + std::to_string(number);
    std::string label = labelOf(dot, id);
    std::string heading = std::to_string(number) + "  " + pass.getArgument().str();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The "\\l" is the two characters by which DOT ends a left-aligned line; with them in the
    // match, a longer pass name that begins the same way fails.
    EXPECT_EQ(label.rfind(heading + "\\l", 0), 0u) << id << ": " << label;
    // The fields as the pipeline text writer prints them, one line each.
    std::string fields;
    quor::raw_string_ostream os(fields);
    vorn::printPassFields(pass, os);
    os.flush();
    // Splits the printed fields at white space, and each piece must be a line of its own in the
    // label, indented by four spaces. When nothing is printed, there is nothing to look for.
    std::istringstream words(fields);
    for (std::string field; words >> field;)
      EXPECT_NE(label.find("    " + field + "\\l"), std::string::npos) << id << ": " << field;
    // Each step after the first needs an edge from the one before it, across cluster borders too,
    // so the boxes form a single chain in execution order.
    if (number > 1) {
      EXPECT_NE(dot.find("step" + std::to_string(number - 1) + " -> " + id + ";"),
                std::string::npos)
          << id;
    }
  }
  // No box or edge may mention a step past the last: with 9 passes, "step10" must not occur
  // anywhere in the text.
  EXPECT_EQ(dot.find("step" + std::to_string(passes.size() + 1)), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(EveryConfiguration, PipelineDotTest,
                         testing::ValuesIn(everyConfiguration()),
                         [](const testing::TestParamInfo<std::string> &info) {
                           // GoogleTest accepts only letters, digits and underscores in a
                           // parameter name, and the names must differ within the suite. Two
                           // configurations that differ only in punctuation would therefore
                           // collide. For example, "a{b=1}" becomes "a_b_1_".
                           std::string name;
                           for (char c : info.param)
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

TEST(PipelineDot, GivesEachNestedManagerItsOwnClusterEvenOnOneOperation) {
  std::unique_ptr<vorn::OpPassManager> manager =
      built("gpu.module(cse),canonicalizer,gpu.module(cse,canonicalizer)");
  ASSERT_TRUE(manager);
  std::string dot = vgp::pipelineDot(*manager, "two nestings");
  // The top-level cluster holds two sibling clusters, each closed before the
  // next opens.
  std::vector<std::string> shape;
  // Only a line whose whole content is a closing brace counts as a close, so braces inside labels
  // don't disturb the sequence.
  for (const std::string &line : linesOf(dot)) {
    if (line.find("subgraph cluster_") != std::string::npos)
      shape.push_back("open");
    else if (line.find_first_not_of(' ') != std::string::npos &&
             line.substr(line.find_first_not_of(' ')) == "}")
      shape.push_back("close");
  }
  // Three opens face four closes because the line that opens the graph itself is not counted,
  // while its closing brace is the last entry.
  EXPECT_EQ(shape,
            (std::vector<std::string>{"open", "open", "close", "open", "close", "close", "close"}));
}

struct EscapeCase {
  const char *name;
  std::string text;
  std::string escaped;

  // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
  // members, some of which hold control bytes and invalid UTF-8.
  friend void PrintTo(const EscapeCase &c, std::ostream *os) { *os << c.name; }
};

class DotEscaped : public testing::TestWithParam<EscapeCase> {};

TEST_P(DotEscaped, LeavesOnlyPrintableTextWithItsQuotesAndBackslashesEscaped) {
  EXPECT_EQ(vgp::dotEscaped(GetParam().text), GetParam().escaped);
}

// Unprintable bytes become a backslash, "x" and two hex digits, and that backslash is doubled for
// DOT: a newline byte yields two backslashes and "x0a". A C1 control is escaped byte by byte
// although it is valid UTF-8, while letters outside ASCII stay. An ampersand becomes a character
// reference because Graphviz decodes references in labels, and "&#x1b;" would otherwise turn back
// into a control character.
INSTANTIATE_TEST_SUITE_P(
    Table, DotEscaped,
    testing::Values(EscapeCase{"Plain", "cubin-chip=sm_90", "cubin-chip=sm_90"},
                    EscapeCase{"Quote", "a\"b", "a\\\"b"},
                    EscapeCase{"Backslash", "a\\l", "a\\\\l"},
                    EscapeCase{"Escape", "\x1b[2J", "\\\\x1b[2J"},
                    EscapeCase{"Newline", "a\nb", "a\\\\x0ab"},
                    EscapeCase{"InvalidUtf8", "\xff\xc3", "\\\\xff\\\\xc3"},
                    EscapeCase{"C1Control", "\xc2\x9b", "\\\\xc2\\\\x9b"},
                    EscapeCase{"Utf8Letters", "gr\xc3\xbc\xc3\x9f", "gr\xc3\xbc\xc3\x9f"},
                    EscapeCase{"BracesAndAngles", "{a|<b>}", "{a|<b>}"},
                    EscapeCase{"CharacterReference", "&amp;&#x1b;", "&amp;amp;&amp;#x1b;"},
                    EscapeCase{"BareAmpersand", "a&b", "a&amp;b"}),
    vgp_catalogue::CaseName());

} // namespace

namespace {

/// The heading of every step box of `dot`, in the order they are drawn.
std::vector<std::string> stepHeadings(const std::string &dot) {
  std::vector<std::string> headings;
  // Boxes are numbered from 1 without gaps, so the first number with no label ends the list. A gap
  // would cut it short, which the size check against the aligned steps would show.
  for (size_t number = 1;; ++number) {
    std::string label = labelOf(dot, "step" + std::to_string(number));
    if (label.empty())
      return headings;
    headings.push_back(label.substr(0, label.find("\\l")));
  }
}

TEST(DiffDot, MarksEachDifferenceTheDiffFindsAndDrawsTheRestPlain) {
  vorn::gpu::registerLibraryPipelines();
  std::unique_ptr<vorn::OpPassManager> a = built("gpu-lower-to-xevm-pipeline");
  std::unique_ptr<vorn::OpPassManager> b =
      built("gpu-lower-to-xevm-pipeline{xegpu-op-level=subgroup zebin-chip=pvc}");
  ASSERT_TRUE(a && b);
  vgp::PipelineDiffResult diff = vgp::diffPipelines(*a, *b);
  std::vector<vgp::PipelineStep> stepsA = vgp::collectSteps(*a), stepsB = vgp::collectSteps(*b);
  std::string dot = vgp::diffDot(diff, stepsA, stepsB, "A text", "B text");

  std::vector<std::string> headings = stepHeadings(dot);
  // The picture has one box per row of the alignment, so a pair of matched steps shares a box and
  // a step found on one side has its own.
  EXPECT_EQ(headings.size(), vgp::alignSteps(stepsA, stepsB).size());
  using Change = vgp::StepDifference::Change;
  // Without at least one removed and one changed step, the comparisons of counts below could hold
  // with nothing marked at all.
  ASSERT_GT(diff.count(Change::Removed), 0u);
  ASSERT_GT(diff.count(Change::Changed), 0u);
  size_t removed = 0, added = 0, changed = 0, plain = 0;
  for (const std::string &heading : headings) {
    // The four kinds of heading begin with different characters, so a heading is counted at most
    // once. The sum check below then proves that none is left without a known form.
    removed += heading.rfind("- A", 0) == 0;
    added += heading.rfind("+ B", 0) == 0;
    changed += heading.rfind("~ A", 0) == 0;
    plain += !heading.empty() && heading[0] == 'A';
  }
  EXPECT_EQ(removed, diff.count(Change::Removed));
  EXPECT_EQ(added, diff.count(Change::Added));
  EXPECT_EQ(changed, diff.count(Change::Changed));
  EXPECT_EQ(plain + removed + added + changed, headings.size());
  for (const vgp::StepDifference &difference : diff.differences) {
    if (difference.change != Change::Changed)
      continue;
    // A changed step is headed by its number on both sides and its pass name, as in "~ A3 B4
    // cse".
    std::string heading = "~ A" + std::to_string(difference.a->number) + " B" +
                          std::to_string(difference.b->number) + "  " + difference.a->pass;
    auto at = std::find(headings.begin(), headings.end(), heading);
    ASSERT_NE(at, headings.end()) << heading;
    // The index into the headings counts from 0 and the box ids from 1, hence the added one.
    std::string label = labelOf(dot, "step" + std::to_string(at - headings.begin() + 1));
    EXPECT_NE(label.find("target-chip: bmg -> pvc"), std::string::npos) << label;
  }
  EXPECT_NE(dot.find("label=\"A: A text\\nB: B text\""), std::string::npos);
}

TEST(DiffDot, SaysWhenOnlyTheNestingDiffers) {
  // An empty manager between two on one operation keeps them apart; text
  // never makes one, a manager built by hand may.
  std::unique_ptr<vorn::OpPassManager> a = built("builtin.module(gpu.module(cse),gpu.module(cse))");
  // Built through the API, since the reader can't produce the empty func.func manager that
  // separates the two gpu.module managers here.
  auto b = std::make_unique<vorn::OpPassManager>("builtin.module");
  b->nest("gpu.module").addPass(vorn::createCSEPass());
  b->nest("func.func");
  b->nest("gpu.module").addPass(vorn::createCSEPass());
  ASSERT_TRUE(a && b);
  vgp::PipelineDiffResult diff = vgp::diffPipelines(*a, *b);
  ASSERT_TRUE(diff.nestingDiffers);
  std::string dot = vgp::diffDot(diff, vgp::collectSteps(*a), vgp::collectSteps(*b), "a", "b");
  EXPECT_NE(dot.find("\\nthe steps agree, but their grouping into nested pass managers differs"),
            std::string::npos);
  // Both steps pair up, so their boxes carry no mark; the note in the title is what tells the
  // reader about the difference.
  EXPECT_EQ(stepHeadings(dot), (std::vector<std::string>{"A1 B1  cse", "A2 B2  cse"}));
}

} // namespace

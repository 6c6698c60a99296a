// The tool's commands in-process: what they print for each pipeline.
#include "ToolRun.h"

#include "gpu_pipelines/Pipelines.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <vector>

namespace {

using tool_tests::Captured;

class ToolOutputTest : public tool_tests::RegisteredPipelinesTest {
protected:
  // Must return a value, so it uses EXPECT_EQ: GoogleTest's ASSERT macros work only in functions
  // returning void. After a failed run the parse still happens, and output that is not JSON then
  // throws, which also fails the test.
  static nlohmann::json buildJson(const std::string &pipeline) {
    Captured run = tool_tests::build(pipeline, tool_tests::OutputFormat::Json);
    EXPECT_EQ(run.status, 0) << run.err;
    return nlohmann::json::parse(run.out);
  }

  // Counts the passes at the leaves of the tree. An entry with an "anchor" key is a nest: it adds
  // the count of its own "passes" and nothing for itself. A pass followed by a nest of two gives 1
  // + 2 = 3, and an empty array gives 0.
  static size_t countPasses(const nlohmann::json &passes) {
    size_t count = 0;
    for (const auto &entry : passes)
      count += entry.contains("anchor") ? countPasses(entry["passes"]) : 1;
    return count;
  }
};

TEST_F(ToolOutputTest, BuildJsonCountsEveryPassOfEachPipeline) {
  struct Case {
    const char *pipeline;
    // Nests are not included in this number, so regrouping passes under another anchor leaves it
    // unchanged, while adding or dropping a pass does not.
    size_t passes;
  } cases[] = {
      {"gpu-lower-to-nvvm-pipeline", 23},
      {"gpu-lower-to-rocdl-pipeline{chip=gfx90a}", 22},
      {"gpu-lower-to-xevm-pipeline", 45},
      {"gpu-lower-to-xevm-pipeline{xegpu-op-level=subgroup}", 37},
      {"gpu-lower-to-xevm-pipeline{xegpu-op-level=lane}", 25},
  };
  // The three XeVM rows differ only in xegpu-op-level, so their counts of 45, 37 and 25 show that
  // the option really changes what is built.
  for (const Case &c : cases)
    EXPECT_EQ(countPasses(buildJson(c.pipeline)["passes"]), c.passes) << c.pipeline;
}

TEST_F(ToolOutputTest, BuildJsonIsValidWhateverBytesTheOptionTextHolds) {
  using namespace std::string_literals;
  // The text with a zero byte needs the s suffix, because building a string from a plain literal
  // stops at the first zero. The others hold bytes that are not UTF-8, control bytes, a quote
  // inside quotes, a surrogate and a value past the last code point.
  const std::string hostile[] = {
      std::string("gpu-lower-to-nvvm-pipeline{cubin-chip=\xff\xfe\x80 cubin-features=\x01\x02}"),
      "gpu-lower-to-nvvm-pipeline{cubin-chip=a\0b}"s,
      std::string(
          "gpu-lower-to-xevm-pipeline{zebin-chip='q\"' math-extend-extra-types={\xc3,\xe2\x82}}"),
      std::string("gpu-lower-to-rocdl-pipeline{chip=\xed\xa0\x80 features=\xf4\x90\x80\x80}"),
  };
  for (const std::string &text : hostile) {
    Captured run = tool_tests::build(text, tool_tests::OutputFormat::Json);
    // These bytes are legal as option values, so the build must succeed; a refusal would leave no
    // document to check.
    ASSERT_EQ(run.status, 0) << run.err;
    nlohmann::json dump;
    // The parser itself rejects invalid UTF-8 and bare control characters inside strings, so a
    // clean parse shows that the writer replaced or escaped them.
    EXPECT_NO_THROW(dump = nlohmann::json::parse(run.out)) << run.out;
  }
}

// The other JSON writers take the same bytes: the steps and fields explain
// reports, the two sides of a diff, and the fingerprint's document.
TEST_F(ToolOutputTest, EveryJsonCommandIsValidWhateverBytesTheTextHolds) {
  using namespace std::string_literals;
  // The option is the one explain is asked about, so it must belong to the pipeline in the same
  // row, and it picks a value that holds difficult bytes.
  struct Case {
    std::string pipeline;
    const char *option;
  } cases[] = {
      {"gpu-lower-to-nvvm-pipeline{cubin-chip=\xff\xfe\x80 cubin-features=\x01\x02}", "cubin-chip"},
      {"gpu-lower-to-nvvm-pipeline{cubin-chip=a\0b}"s, "cubin-chip"},
      {"gpu-lower-to-xevm-pipeline{zebin-chip='q\"' math-extend-extra-types={\xc3,\xe2\x82}}",
       "math-extend-extra-types"},
      {"gpu-lower-to-rocdl-pipeline{chip=\xed\xa0\x80 features=\xf4\x90\x80\x80}", "features"},
  };
  const auto json = tool_tests::OutputFormat::Json;
  for (const Case &c : cases) {
    Captured runs[] = {
        tool_tests::explain(c.pipeline, c.option, json, tool_tests::Notes::Quiet),
        tool_tests::diff(c.pipeline, "gpu-lower-to-nvvm-pipeline", json, tool_tests::Notes::Quiet),
        tool_tests::fingerprint(c.pipeline, json, tool_tests::FingerprintOutput::Digest,
                                tool_tests::Notes::Quiet),
    };
    for (const Captured &run : runs) {
      // Both 0 and 1 are allowed because the array mixes commands: diff returns 1 when its sides
      // differ. A refusal by explain or fingerprint also gives 1, and the check for non-empty
      // output below catches that.
      EXPECT_LE(run.status, 1) << run.err;
      EXPECT_FALSE(run.out.empty()) << c.option;
      EXPECT_TRUE(nlohmann::json::accept(run.out)) << run.out;
    }
  }
}

TEST_F(ToolOutputTest, PrintOutputReadsBackToTheSamePipeline) {
  // Chosen for values that are hard to write back: spaces that need braces or quotes, a list
  // element that itself holds a space, and a list set to be empty.
  const std::string pipelines[] = {
      "gpu-lower-to-nvvm-pipeline",
      "gpu-lower-to-nvvm-pipeline{cubin-features={+ptx80 +sm_90} ptxas-cmd-options='-v'}",
      "gpu-lower-to-rocdl-pipeline{chip=gfx942 wave64=false abi=500}",
      "gpu-lower-to-xevm-pipeline{unsupported-source-types={bf16, {a b}} zebin-chip=pvc}",
      "gpu-lower-to-xevm-pipeline{math-extend-extra-types={}}",
  };
  for (const std::string &pipeline : pipelines) {
    Captured first = tool_tests::print(pipeline);
    ASSERT_EQ(first.status, 0) << first.err;
    // Needed before the newline is cut off, since the size minus one would wrap around for an
    // empty string.
    ASSERT_FALSE(first.out.empty());
    std::string printed = first.out.substr(0, first.out.size() - 1); // drop the newline
    Captured second = tool_tests::print(printed);
    EXPECT_EQ(second.out, first.out) << pipeline;
    // Equal text alone could hide an option that print leaves out both times. Comparing the passes
    // built from the original and from the printed text catches such a loss.
    EXPECT_EQ(buildJson(printed)["passes"], buildJson(pipeline)["passes"]) << pipeline;
  }
}

TEST_F(ToolOutputTest, PrintOmitsListsThatHoldTheirInitialElements) {
  Captured run = tool_tests::print("gpu-lower-to-xevm-pipeline");
  ASSERT_EQ(run.status, 0);
  // A list left at its initial elements is not written out.
  EXPECT_EQ(run.out.find("unsupported-source-types"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(" supported-target-types=f32}"), std::string::npos) << run.out;
  // Options that are not lists are printed even at their initial values: the input sets none, yet
  // the output opens with xegpu-op-level=workgroup.
  EXPECT_EQ(run.out.rfind("gpu-lower-to-xevm-pipeline{xegpu-op-level=workgroup ", 0), 0u);
}

TEST_F(ToolOutputTest, OptionsListEveryOptionInDeclarationOrderWithItsInitialValue) {
  Captured run = tool_tests::options("gpu-lower-to-xevm-pipeline", tool_tests::OutputFormat::Json);
  ASSERT_EQ(run.status, 0) << run.err;
  nlohmann::json listing = nlohmann::json::parse(run.out);
  // A fresh options record serves as the reference for names and order, so the expected listing is
  // not repeated by hand.
  vorn::gpu::GPUToXeVMPipelineOptions record;
  auto options = record.getOptions();
  // Has to hold before the loop, which uses one index for both sequences.
  ASSERT_EQ(listing["options"].size(), options.size());
  for (size_t i = 0; i < options.size(); ++i)
    EXPECT_EQ(listing["options"][i]["name"], options[i]->getOption()->ArgStr.str());
  // Positions 8 and 10 follow the declaration order, so an option added before them moves these
  // checks. The default is compared as a JSON number and a JSON array, not as text.
  EXPECT_EQ(listing["options"][8]["type"], "uint32");
  EXPECT_EQ(listing["options"][8]["default"], 2);
  EXPECT_EQ(listing["options"][10]["type"], "list<string>");
  EXPECT_EQ(listing["options"][10]["default"], nlohmann::json::array({"bf16"}));
}

// ROCDL's chip has no default and its features the empty one: two things,
// shown two ways.
TEST_F(ToolOutputTest, NoDefaultAndAnEmptyDefaultAreShownApart) {
  Captured text =
      tool_tests::options("gpu-lower-to-rocdl-pipeline", tool_tests::OutputFormat::Text);
  ASSERT_EQ(text.status, 0);
  // The newline in front ties the match to the start of a line, so another option whose name
  // merely ends in "chip" cannot satisfy it.
  EXPECT_NE(text.out.find("\nchip (string, default: none)\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("\nfeatures (string, default: '')\n"), std::string::npos) << text.out;
  Captured json =
      tool_tests::options("gpu-lower-to-rocdl-pipeline", tool_tests::OutputFormat::Json);
  ASSERT_EQ(json.status, 0);
  nlohmann::json listing = nlohmann::json::parse(json.out);
  // JSON tells the two cases apart as null and the empty string. Positions 2 and 3 are those of
  // chip and features.
  EXPECT_TRUE(listing["options"][2]["default"].is_null());
  EXPECT_EQ(listing["options"][3]["default"], "");
}

TEST_F(ToolOutputTest, RejectedTextWritesOneMessageAndNothingToStandardOutput) {
  Captured run = tool_tests::build("gpu-lower-to-nvvm-pipeline{cubin-chip=sm_80 opt-level=abc}",
                                   tool_tests::OutputFormat::Text);
  EXPECT_EQ(run.status, tool_tests::status(vgp::tool::Outcome::RejectedInput));
  EXPECT_TRUE(run.out.empty());
  // The whole message is compared, including the caret under the first letter of abc. Its offset
  // is 2 for the indent, 26 for the pipeline name, 1 for the brace, 11 for "cubin-chip=", 5 for
  // sm_80, 1 for the space and 10 for "opt-level=", which makes 56.
  EXPECT_EQ(run.err, "error: invalid value 'abc' for option 'opt-level': expected an integer\n"
                     "  gpu-lower-to-nvvm-pipeline{cubin-chip=sm_80 opt-level=abc}\n"
                     "                                                        ^\n");
}

} // namespace

namespace {

struct OptionsKeyCase {
  const char *name;
  // Placed between the braces of the pipeline text exactly as it stands, outer spaces included.
  std::string optionText;
  /// What the JSON "options" key holds, as UTF-8.
  std::string expected;

  friend void PrintTo(const OptionsKeyCase &c, std::ostream *os) { *os << c.name; }
};

class JsonOptionsKey : public tool_tests::RegisteredPipelinesTest,
                       public testing::WithParamInterface<OptionsKeyCase> {};

// As docs/tool.md documents it: the text as given, invalid UTF-8 replaced.
TEST_P(JsonOptionsKey, HoldsTheOptionTextWithInvalidUtf8Replaced) {
  const OptionsKeyCase &c = GetParam();
  // Notes are silenced because these values are chosen for their bytes, not as real chips.
  Captured run = tool_tests::build("gpu-lower-to-nvvm-pipeline{" + c.optionText + "}",
                                   tool_tests::OutputFormat::Json, tool_tests::Notes::Quiet);
  ASSERT_EQ(run.status, 0) << run.err;
  // Parsing undoes the JSON escapes first, so the comparison is between the decoded bytes and not
  // their spelling in the document.
  EXPECT_EQ(nlohmann::json::parse(run.out)["options"].get<std::string>(), c.expected);
}

// U+FFFD, the Unicode replacement character, in its three UTF-8 bytes.
const std::string kReplacement = "\xef\xbf\xbd";

// The number of replacements follows how far a sequence was valid. \xe2\x82 is a correct start
// that ends early and becomes one replacement, with the x after it kept. In \xed\xa0\x80 the
// second byte can't follow the first, so each of the three bytes is replaced. An escape byte is
// valid UTF-8 and stays.
INSTANTIATE_TEST_SUITE_P(
    Table, JsonOptionsKey,
    testing::Values(OptionsKeyCase{"AsGivenWithSpaces", " cubin-chip=sm_90  ",
                                   " cubin-chip=sm_90  "},
                    OptionsKeyCase{"ValidUtf8Kept", "cubin-chip=\xc3\xa9", "cubin-chip=\xc3\xa9"},
                    OptionsKeyCase{"ControlBytesKept", "cubin-chip=\x1b[2J", "cubin-chip=\x1b[2J"},
                    OptionsKeyCase{"LoneByte", "cubin-chip=\xff", "cubin-chip=" + kReplacement},
                    OptionsKeyCase{"SequenceEndingEarly", "cubin-chip=\xe2\x82x",
                                   "cubin-chip=" + kReplacement + "x"},
                    OptionsKeyCase{"Surrogate", "cubin-chip=\xed\xa0\x80",
                                   "cubin-chip=" + kReplacement + kReplacement + kReplacement}),
    [](const testing::TestParamInfo<OptionsKeyCase> &info) {
      return std::string(info.param.name);
    });

} // namespace

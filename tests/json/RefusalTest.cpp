//===- RefusalTest.cpp - A refusal under --format=json is a document too --===//
//
// Whatever a command refuses, with --format=json it writes one error
// document to standard output besides the report on standard error; the
// status and the report are those of the text format, which writes nothing
// to standard output.
//
//===----------------------------------------------------------------------===//
#include "ToolRun.h"

#include "TestNames.h"

#include "inspection/RefusalJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <vector>

namespace {

using tool_tests::Captured;

// One refused command line and what both formats must say of it. The message itself is not listed:
// the test takes it from standard error, so rewording a report needs no change here.
struct RefusalCase {
  const char *name;
  // Given without a format; the test runs them as they are and again with --format=json added.
  std::vector<std::string> arguments;
  // Expected of both runs. Invalid text gives 1 from build, print and fingerprint but 2 from diff,
  // where 1 already means that the sides differ.
  int status;
  const char *kind;
  /// The text refused, and where the error document says the message points.
  std::string text;
  // The offset counts bytes from 0, the line and column count from 1, and the column counts
  // characters where the offset counts bytes.
  size_t offset, line, column;

  // GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
  // instead of the raw bytes of the struct.
  friend void PrintTo(const RefusalCase &c, std::ostream *os) { *os << c.name; }
};

// The fixture already brings testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class Refusal : public tool_tests::RegisteredPipelinesTest,
                public testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, WritesTheErrorDocumentBesideTheReport) {
  const RefusalCase &c = GetParam();
  // The text run is the reference: the JSON run has to repeat its status and its standard error
  // exactly.
  Captured text = tool_tests::runCommandLine(c.arguments);
  // Copied because the parameter is const and shared by the test.
  std::vector<std::string> jsonArguments = c.arguments;
  jsonArguments.push_back("--format=json");
  Captured json = tool_tests::runCommandLine(jsonArguments);

  EXPECT_EQ(text.status, c.status) << text.err;
  EXPECT_EQ(text.out, "");
  EXPECT_EQ(json.status, c.status);
  EXPECT_EQ(json.err, text.err);
  // "error: MESSAGE", or "LINE:COLUMN: error: MESSAGE" for text of lines.
  const std::string reportLine = json.err.substr(0, json.err.find('\n'));
  // For "3:3: error: MESSAGE" this finds 5, and the message starts at 5 + 7 = 12, as "error: " has
  // seven characters. Searching instead of assuming position 0 lets one test serve reports with
  // and without a place.
  const size_t message = reportLine.find("error: ");
  // Without this stop, adding 7 to npos would wrap round to a small index and compare the wrong
  // text.
  ASSERT_NE(message, std::string::npos) << json.err;

  // parse() throws on empty output and on anything but white space after the first value, so this
  // also shows that a single document was written.
  nlohmann::json document = nlohmann::json::parse(json.out);
  // The parser ignores trailing white space, so the final line break needs a check of its own.
  EXPECT_EQ(json.out.back(), '\n');
  // Exactly "format" and "error": a refusal carries no half-built result beside them.
  EXPECT_EQ(document.size(), 2u) << json.out;
  EXPECT_EQ(document["format"], "vorn-gpu-pipelines/error/1");
  const nlohmann::json &error = document["error"];
  EXPECT_EQ(error["kind"], c.kind);
  // The document has the bare message; the place that may precede it in the report is given by the
  // numeric members instead.
  EXPECT_EQ(error["message"], reportLine.substr(message + 7));
  EXPECT_EQ(error["text"], c.text);
  EXPECT_EQ(error["offset"], c.offset);
  EXPECT_EQ(error["line"], c.line);
  EXPECT_EQ(error["column"], c.column);
}

// It has 26 characters, so in the rows below an opening brace is at offset 26 and the first option
// at 27. In "{opt-level=abc}" the value follows ten more characters, at offset 37 and column 38.
const std::string kNvvm = "gpu-lower-to-nvvm-pipeline";

// Two two-byte letters put the value at byte 53 but column 52. Three malformed bytes count one
// column each, giving 52 and 53; the document shows them as two replacement characters, so the
// offset refers to the text as given, not as shown. Over lines, "nope" is at 25 and its line
// starts at 23, hence column 3. An unclosed brace is reported where it opens. For explain, the
// refused text is the argument at fault: the option "cubin-chp", or "cse" as no pipeline. The
// escape byte must survive parsing unchanged.
INSTANTIATE_TEST_SUITE_P(
    EveryCommand, Refusal,
    testing::Values(RefusalCase{"BuildInvalidValue",
                                {"build", kNvvm + "{opt-level=abc}"},
                                1,
                                "invalid-text",
                                kNvvm + "{opt-level=abc}",
                                37,
                                1,
                                38},
                    RefusalCase{"BuildUnknownPipeline",
                                {"build", "gpu-lower-to-cuda-pipeline"},
                                2,
                                "unknown-name",
                                "gpu-lower-to-cuda-pipeline",
                                0,
                                1,
                                1},
                    RefusalCase{"PrintUnbalancedBrace",
                                {"print", kNvvm + "{cubin-chip=sm_90"},
                                1,
                                "invalid-text",
                                kNvvm + "{cubin-chip=sm_90",
                                26,
                                1,
                                27},
                    RefusalCase{"ColumnCountsCharacters",
                                {"build", kNvvm + "{cubin-chip=\xc3\xa9\xc3\xa9 opt-level=x}"},
                                1,
                                "invalid-text",
                                kNvvm + "{cubin-chip=\xc3\xa9\xc3\xa9 opt-level=x}",
                                53,
                                1,
                                52},
                    RefusalCase{"ColumnCountsEachMalformedByte",
                                {"build", kNvvm + "{cubin-chip=\xff\xe2\x82 opt-level=x}"},
                                1,
                                "invalid-text",
                                kNvvm + "{cubin-chip=\xef\xbf\xbd\xef\xbf\xbd opt-level=x}",
                                52,
                                1,
                                53},
                    RefusalCase{"TextOverLines",
                                {"build", "builtin.module(\n  cse,\n  nope\n)"},
                                2,
                                "unknown-name",
                                "builtin.module(\n  cse,\n  nope\n)",
                                25,
                                3,
                                3},
                    RefusalCase{"FingerprintInvalidValue",
                                {"fingerprint", "gpu-lower-to-rocdl-pipeline{wave64=maybe}"},
                                1,
                                "invalid-text",
                                "gpu-lower-to-rocdl-pipeline{wave64=maybe}",
                                35,
                                1,
                                36},
                    RefusalCase{"DiffEitherSide",
                                {"diff", kNvvm, kNvvm + "{opt-level=abc}"},
                                2,
                                "invalid-text",
                                kNvvm + "{opt-level=abc}",
                                37,
                                1,
                                38},
                    RefusalCase{"ExplainUnknownOption",
                                {"explain", kNvvm, "cubin-chp"},
                                2,
                                "unknown-name",
                                "cubin-chp",
                                0,
                                1,
                                1},
                    RefusalCase{"ExplainOfTextThatIsNoPipeline",
                                {"explain", "cse", "opt-level"},
                                2,
                                "usage",
                                "cse",
                                0,
                                1,
                                1},
                    RefusalCase{"OptionsUnknownPipeline",
                                {"options", "gpu-lower-to-nvm-pipeline"},
                                2,
                                "unknown-name",
                                "gpu-lower-to-nvm-pipeline",
                                0,
                                1,
                                1},
                    RefusalCase{"PassesUnknownPass",
                                {"passes", "cse\x1b[2J"},
                                2,
                                "unknown-name",
                                "cse\x1b[2J",
                                0,
                                1,
                                1}),
    vgp_catalogue::CaseName());

} // namespace

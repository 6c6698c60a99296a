//===- NotesJsonTest.cpp - Notes on likely mistakes, in the documents -----===//
#include "ToolRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace {

using tool_tests::Captured;
using tool_tests::Notes;
using tool_tests::OutputFormat;
using Json = nlohmann::json;

class NotesJsonTest : public tool_tests::RegisteredPipelinesTest {};

// These values are accepted but draw notes: "sm90" and "fatbn" are near misses of known values,
// and 4294967360 is 2^32 + 64, whose low 32 bits are 64.
const std::string kTypos = "gpu-lower-to-nvvm-pipeline{cubin-chip=sm90 cubin-format=fatbn "
                           "index-bitwidth=4294967360}";

// The order is not that of the text: index-bitwidth is written last in kTypos but noted first.
// `value` keeps the option's type, a number for index-bitwidth and strings for the others, and
// `place` is null because the text is one named pipeline alone.
const Json kTypoNotes = Json::parse(R"([
  {"kind": "narrowed", "pipeline": "gpu-lower-to-nvvm-pipeline", "option": "index-bitwidth",
   "value": 4294967360, "suggestion": null, "place": null,
   "message": "index-bitwidth=4294967360 reaches the index bit-width fields as 64 (its low 32 bits); write a value from -2147483648 to 2147483647"},
  {"kind": "unknown-value", "pipeline": "gpu-lower-to-nvvm-pipeline", "option": "cubin-chip",
   "value": "sm90", "suggestion": "sm_90", "place": null,
   "message": "cubin-chip=sm90: no known NVIDIA chip; did you mean sm_90?"},
  {"kind": "unknown-value", "pipeline": "gpu-lower-to-nvvm-pipeline", "option": "cubin-format",
   "value": "fatbn", "suggestion": "fatbin", "place": null,
   "message": "cubin-format=fatbn: did you mean fatbin?"}
])");

// Each document of a pipeline text holds its notes, typed, whether or not
// quiet keeps them off standard error; standard error words them as before.
TEST_F(NotesJsonTest, EveryDocumentOfAPipelineTextHoldsItsNotes) {
  const std::function<Captured(Notes)> commands[] = {
      [](Notes notes) { return tool_tests::print(kTypos, notes); },
      [](Notes notes) { return tool_tests::build(kTypos, OutputFormat::Json, notes); },
      [](Notes notes) {
        // The question concerns cubin-chip alone, yet the notes on the other options are expected
        // as well.
        return tool_tests::explain(kTypos, "cubin-chip", OutputFormat::Json, notes);
      },
      [](Notes notes) {
        return tool_tests::fingerprint(kTypos, OutputFormat::Json,
                                       tool_tests::FingerprintOutput::Digest, notes);
      },
  };
  // Builds the expected standard error from the messages of the JSON notes, so the two wordings
  // have to stay equal.
  std::string noteLines;
  for (const Json &note : kTypoNotes)
    noteLines += "note: " + note["message"].get<std::string>() + "\n";
  for (const auto &command : commands) {
    Captured shown = command(Notes::Show);
    Captured quiet = command(Notes::Quiet);
    EXPECT_EQ(shown.err, noteLines);
    EXPECT_EQ(quiet.err, "");
    // Quiet may change standard error only; the output itself has to be identical.
    EXPECT_EQ(quiet.out, shown.out);
    // front() needs output that is not empty. What print writes as text does not start with '{'
    // and has no notes to parse; print as JSON is checked after the loop.
    if (shown.out.front() != '{')
      continue; // print as text
    EXPECT_EQ(Json::parse(shown.out)["notes"], kTypoNotes) << shown.out;
  }
  vgp::tool::Request printJson = tool_tests::request({kTypos}, OutputFormat::Json, Notes::Show);
  Captured printed = tool_tests::runCommand(vgp::tool::runPrint, printJson);
  EXPECT_EQ(Json::parse(printed.out)["notes"], kTypoNotes);
}

TEST_F(NotesJsonTest, DiffNotesEachSideUnderItsName) {
  Captured run = tool_tests::diff("gpu-lower-to-rocdl-pipeline", kTypos, OutputFormat::Json);
  // For two different pipelines the expected status is 1, unlike the 0 that a successful build
  // gives.
  ASSERT_EQ(run.status, 1) << run.err;
  Json notes = Json::parse(run.out)["notes"];
  // One note for the missing chip on side a and three for side b make 4; ASSERT keeps the indexing
  // below in range.
  ASSERT_EQ(notes.size(), 1 + kTypoNotes.size()) << notes;
  EXPECT_EQ(notes[0]["side"], "a");
  EXPECT_EQ(notes[0]["kind"], "missing-required");
  EXPECT_EQ(notes[0]["option"], "chip");
  EXPECT_EQ(notes[0]["value"], "");
  for (size_t i = 0; i < kTypoNotes.size(); ++i) {
    Json expected = kTypoNotes[i];
    // Apart from the side, b's notes must equal those of the other documents. This Json type sorts
    // its keys, so adding the member last does not affect the comparison.
    expected["side"] = "b";
    EXPECT_EQ(notes[i + 1], expected);
  }
}

TEST_F(NotesJsonTest, TextWithoutNamedPipelinesHasNoNotes) {
  Captured run = tool_tests::build("builtin.module(cse)", OutputFormat::Json);
  ASSERT_EQ(run.status, 0) << run.err;
  // A missing key would read as null, so this requires the key to be present with an empty array.
  EXPECT_EQ(Json::parse(run.out)["notes"], Json::array());
  EXPECT_EQ(run.err, "");
}

// A note on a pipeline inside a larger text has the place of the pipeline's
// name, and its message names both as standard error does.
TEST_F(NotesJsonTest, ANoteInsideALargerTextHasItsPlace) {
  const std::string text = "cse,\n  gpu.module(gpu-lower-to-rocdl-pipeline{chip=})";
  // The leading name and 2:14 appear because the pipeline is only part of the text; the messages
  // in kTypoNotes, where it is the whole text, have no such prefix.
  const std::string message =
      "gpu-lower-to-rocdl-pipeline at 2:14: no chip given for gpu-lower-to-rocdl-pipeline, so "
      "every chip field stays empty; the option's description calls the chip required (e.g. "
      "chip=gfx942)";
  const Json expected = {
      {"kind", "missing-required"}, {"pipeline", "gpu-lower-to-rocdl-pipeline"},
      {"option", "chip"},           {"value", ""},
      {"suggestion", nullptr},      {"place", {{"offset", 18}, {"line", 2}, {"column", 14}}},
      {"message", message}};
  Captured run = tool_tests::build(text, OutputFormat::Json);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Json::parse(run.out)["notes"], Json::array({expected}));
  EXPECT_EQ(run.err, "note: " + message + "\n");
}

} // namespace

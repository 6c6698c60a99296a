//===- StreamedWritersTest.cpp - Documents written as they come -----------===//
//
// The tool writes its large documents a piece at a time rather than holding
// them whole; what it writes must be byte for byte what the whole tree, or
// the whole string, gives.
//
//===----------------------------------------------------------------------===//
#include "gpu_pipelines/PipelineList.h"
#include "inspection/Fingerprint.h"
#include "inspection/JsonWriter.h"
#include "inspection/Notes.h"
#include "inspection/PipelineDiff.h"
#include "inspection/PipelineDiffJson.h"
#include "inspection/PipelineJson.h"
#include "inspection/PipelineReading.h"

#include "TestNames.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using nlohmann::ordered_json;

/// Writes `json` through `writer` as deep as it goes, each scalar by value().
void writeApart(vgp::JsonWriter &writer, const ordered_json &json) {
  // Recurses down to the scalars, so the writer's opening, key, value and closing calls are used
  // at every depth. close() takes no argument and ends the innermost open container, so each
  // opening call needs its close before the function returns.
  if (json.is_object()) {
    writer.openObject();
    for (const auto &[key, value] : json.items()) {
      writer.key(key);
      writeApart(writer, value);
    }
    writer.close();
  } else if (json.is_array()) {
    writer.openArray();
    for (const ordered_json &element : json)
      writeApart(writer, element);
    writer.close();
  } else {
    writer.value(json);
  }
}

/// Writes `json` with its members or elements as whole trees.
void writeByMembers(vgp::JsonWriter &writer, const ordered_json &json) {
  // Streams the top level only. Whatever lies deeper is handed over as a finished tree, which the
  // writer has to fit in exactly as if it had been written piece by piece.
  if (json.is_object()) {
    writer.openObject();
    for (const auto &[key, value] : json.items())
      writer.member(key, value);
    writer.close();
  } else if (json.is_array()) {
    writer.openArray();
    for (const ordered_json &element : json)
      writer.value(element);
    writer.close();
  } else {
    writer.value(json);
  }
}

struct JsonCase {
  const char *name;
  ordered_json json;
};

class JsonWriterPieces : public testing::TestWithParam<JsonCase> {};

TEST_P(JsonWriterPieces, WriteTheBytesTheWholeTreeDumps) {
  const ordered_json &json = GetParam().json;
  const std::string whole = vgp::dumpJson(json);
  // Both functions have the same signature, so the list deduces to one function pointer type and
  // every document takes both routes.
  for (auto write : {writeApart, writeByMembers}) {
    std::ostringstream out;
    vgp::JsonWriter writer(out);
    write(writer, json);
    // The stream is read while the writer still exists, so all bytes must have arrived by the last
    // close() or value(), with no separate finishing call.
    EXPECT_EQ(out.str(), whole);
  }
}

// Puts empty containers inside full ones at several depths, where the writer must close a
// container without having written an element.
ordered_json nested() {
  return ordered_json::parse(
      R"({"a": [1, [], {}, [[2, {"b": {}}]], "x"], "c": {"d": [], "e": null}})");
}

// The "bytes" string holds 0xff, which never occurs in UTF-8, then 0xc3 without its second byte,
// then a three-byte sequence cut after two. nlohmann's default dump throws on such input, so both
// routes need the same handling of it. The outer braces make an object because each element is a
// pair starting with a string; the inner list of two strings stays an array.
INSTANTIATE_TEST_SUITE_P(
    Table, JsonWriterPieces,
    testing::Values(JsonCase{"EmptyObject", ordered_json::object()},
                    JsonCase{"EmptyArray", ordered_json::array()},
                    JsonCase{"Scalar", ordered_json(42)}, JsonCase{"Nested", nested()},
                    JsonCase{"StringsWithLineBreaksAndInvalidUtf8",
                             ordered_json{{"key\nline", "a\nb"},
                                          {"bytes", std::string("\xff\xc3 \xe2\x82")},
                                          {"list", {"\t", "\x1b]0;x\a"}}}}),
    vgp_catalogue::CaseName());

struct PipelineCase {
  const char *name;
  std::string text;
};

class StreamedPipelineDocuments : public testing::TestWithParam<PipelineCase> {
protected:
  static void SetUpTestSuite() { vorn::gpu::registerLibraryPipelines(); }
};

// A count of 0 still gives one copy, as the loop only adds from the second copy on.
std::string repeated(const std::string &element, size_t times) {
  std::string text = element;
  for (size_t i = 1; i < times; ++i)
    text += "," + element;
  return text;
}

TEST_P(StreamedPipelineDocuments, AreTheBytesOfTheWholeDocuments) {
  vgp::ReadPipeline read, other;
  vgp::PipelineTextFailure failure;
  ASSERT_TRUE(vgp::readPipeline(GetParam().text, read, failure)) << failure.report();
  // Serves only as the other side of the diff below.
  ASSERT_TRUE(vgp::readPipeline("cse,gpu-lower-to-nvvm-pipeline", other, failure));

  std::ostringstream build;
  vgp::writePipelineJson(build, read);
  EXPECT_EQ(build.str(), vgp::dumpJson(vgp::pipelineJson(read)));

  // This string is the yardstick for the streamed form, for canonicalForm and for the fingerprint,
  // which is the SHA-256 of exactly these bytes.
  const std::string canonical = vgp::canonicalJson(vgp::canonicalTree(*read.manager));
  std::ostringstream written;
  vgp::writeCanonicalForm(*read.manager, written);
  EXPECT_EQ(written.str(), canonical);
  EXPECT_EQ(vgp::canonicalForm(*read.manager), canonical);
  EXPECT_EQ(vgp::fingerprint(*read.manager), vgp::sha256Hex(canonical));

  // The notes come from the first pipeline alone; the second list of notes is left empty.
  const vgp::PipelineDiffResult diff = vgp::diffPipelines(*read.manager, *other.manager);
  const std::vector<vgp::OptionNote> notes = vgp::pipelineNotes(read);
  std::ostringstream diffJson;
  vgp::writePipelineDiffJson(diffJson, diff, notes, {});
  EXPECT_EQ(diffJson.str(), vgp::dumpJson(vgp::pipelineDiffJson(diff, notes, {})));
}

// 4294967360 is 2^32 + 64 and brings a note into the documents. The chip value beside it holds an
// invalid UTF-8 byte and a control character, so the handling of awkward strings is compared in
// whole documents too.
INSTANTIATE_TEST_SUITE_P(
    Table, StreamedPipelineDocuments,
    testing::Values(
        PipelineCase{"NamedPipelineWithANote",
                     "gpu-lower-to-nvvm-pipeline{index-bitwidth=4294967360 cubin-chip=\xff\x01}"},
        PipelineCase{"EmptyRoot", "builtin.module()"},
        PipelineCase{"EmptyNestedManagers", "a.b(),cse,c.d(e.f())"},
        PipelineCase{"NestedAndListed", "cse,gpu.module(canonicalizer),gpu-lower-to-xevm-pipeline"},
        // A canonical form of several pieces.
        PipelineCase{"LongerThanOnePiece", repeated("gpu-lower-to-xevm-pipeline", 400)}),
    vgp_catalogue::CaseName());

} // namespace

//===- JsonFormatTest.cpp - Each kind of document has its schema ----------===//
#include "inspection/JsonFormat.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// The schemas installed under share/vorn-gpu-pipelines/schemas are these
// files; check_documents.py validates every command's output against them.
TEST(JsonFormat, EveryKindHasASchemaNamingItsFormatAndNoSchemaIsLeftOver) {
  // File names are gathered from the kinds and from the directory, then compared as sets, so a
  // kind without a schema and a schema without a kind both fail.
  std::set<std::string> expected;
  for (vgp::JsonKind kind : vgp::jsonKinds()) {
    std::string file = std::string(vgp::jsonKindName(kind)) + ".schema.json";
    expected.insert(file);
    std::ifstream in(fs::path(VGP_SCHEMA_DIR) / file);
    // Stops before parse(), which would throw on a stream that did not open.
    ASSERT_TRUE(in) << file;
    nlohmann::json schema = nlohmann::json::parse(in);
    // operator[] on this non-const document yields null for a missing member, so a schema lacking
    // one fails the comparison instead of throwing.
    EXPECT_EQ(schema["$schema"], "https://json-schema.org/draft/2020-12/schema") << file;
    EXPECT_EQ(schema["properties"]["format"]["const"], vgp::jsonFormat(kind)) << file;
  }
  std::set<std::string> present;
  for (const fs::directory_entry &entry : fs::directory_iterator(VGP_SCHEMA_DIR))
    present.insert(entry.path().filename().string());
  EXPECT_EQ(present, expected);
}

TEST(JsonFormat, FormatsAreDistinctAndNameTheToolKindAndVersion) {
  std::set<std::string> formats;
  for (vgp::JsonKind kind : vgp::jsonKinds()) {
    std::string format = vgp::jsonFormat(kind);
    EXPECT_EQ(format, "vorn-gpu-pipelines/" + std::string(vgp::jsonKindName(kind)) + "/" +
                          std::to_string(vgp::jsonKindVersion(kind)));
    // insert() reports false for a string already present, which is how two kinds sharing a format
    // are caught.
    EXPECT_TRUE(formats.insert(format).second) << format;
    nlohmann::ordered_json document = vgp::jsonDocument(kind);
    // Asserted because begin() is dereferenced next.
    ASSERT_EQ(document.size(), 1u);
    EXPECT_EQ(document.begin().key(), "format");
    EXPECT_EQ(document["format"], format);
  }
  // The loop compares the functions with one another; this literal pins the actual text, so a
  // changed name or version of the build document shows up.
  EXPECT_EQ(vgp::jsonFormat(vgp::JsonKind::Build), "vorn-gpu-pipelines/build/1");
}

} // namespace

// passes: the pass library that pipeline text can name.
#include "ToolRun.h"

#include "vorn/PassRegistry.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

// Runs the passes command in-process on a request that holds a pass name and an output format, and
// returns its captured status, output and errors. The tests cover the three results of a request:
// an empty name lists the registered passes, a known name shows that pass in detail, and an
// unknown name is a usage error. The listing is compared with vorn::passInfos(), so it needs no
// change here when a pass is added.
tool_tests::Captured passes(const std::string &name, tool_tests::OutputFormat format) {
  vgp::tool::Request request;
  request.pass = name;
  request.format = format;
  return tool_tests::runCommand(vgp::tool::runPasses, request);
}

TEST(PassesCommand, ListsEveryRegisteredPassInOrder) {
  tool_tests::Captured run = passes("", tool_tests::OutputFormat::Json);
  ASSERT_EQ(run.status, 0) << run.err;
  nlohmann::json listing = nlohmann::json::parse(run.out);
  vorn::PassInfoList all = vorn::passInfos();
  // Must hold before the loop, which uses one index for both lists.
  ASSERT_EQ(listing["passes"].size(), all.size());
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(listing["passes"][i]["name"], all[i].getName().str());
    EXPECT_EQ(listing["passes"][i]["constructor"], all[i].getConstructorName().str());
    // Fields belong to the view of a single pass; the listing leaves them out.
    EXPECT_FALSE(listing["passes"][i].contains("fields"));
  }
}

TEST(PassesCommand, ShowsOnePassWithItsFieldsTypesAndDefaults) {
  tool_tests::Captured run = passes("convert-index-to-quor", tool_tests::OutputFormat::Json);
  ASSERT_EQ(run.status, 0) << run.err;
  nlohmann::json pass = nlohmann::json::parse(run.out);
  EXPECT_EQ(pass["record"], "ConvertIndexToQUORPassOptions");
  ASSERT_EQ(pass["fields"].size(), 1u);
  // One name per field, the option name: no second spelling beside it.
  // The default is typed as the field: a number, not option text.
  EXPECT_EQ(pass["fields"][0],
            nlohmann::json({{"name", "index-type-bitwidth"}, {"type", "int32"}, {"default", 0}}));

  tool_tests::Captured bare = passes("cse", tool_tests::OutputFormat::Json);
  ASSERT_EQ(bare.status, 0) << bare.err;
  // Indexing gives null for a missing key as well, so this accepts either form.
  EXPECT_TRUE(nlohmann::json::parse(bare.out)["record"].is_null()) << bare.out;

  tool_tests::Captured text = passes("cse", tool_tests::OutputFormat::Text);
  ASSERT_EQ(text.status, 0);
  EXPECT_EQ(text.out.rfind("cse\n", 0), 0u) << text.out;
  EXPECT_NE(text.out.find("record: none\n    origin: built in\n    fields: none\n"),
            std::string::npos)
      << text.out;
}

TEST(PassesCommand, AnUnknownPassIsAUsageErrorWithItsNameQuoted) {
  tool_tests::Captured run = passes("cse\x1b[2J", tool_tests::OutputFormat::Text);
  EXPECT_EQ(run.status, tool_tests::status(vgp::tool::Outcome::UsageError));
  EXPECT_EQ(run.out, "");
  // The escape byte comes back as the four characters \x1b, so the message cannot send control
  // sequences to a terminal.
  EXPECT_EQ(run.err, "error: unknown pass 'cse\\x1b[2J'; 'vorn-gpu-pipelines passes' lists them\n");
}

} // namespace

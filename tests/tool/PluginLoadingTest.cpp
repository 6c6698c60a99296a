// --load PATH and VORN_GPU_PIPELINES_PLUGINS: plugins loaded before the
// command runs, their pipelines and passes listed with their origin, and
// every refusal one line, status 2, the registries as they were.
#include "TestPlugins.h"
#include "ToolRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using test_plugins::listRegistries;
using test_plugins::pluginPath;

// The newline at the end ties a match to a name that ends its line, so a longer name that starts
// alike is not counted.
const std::string kAcmeListed = "acme-nvvm-pipeline\n";
// One string serves the listings of pipelines and of passes and the page of a single pass, so all
// three must indent and word the origin alike.
const std::string kAcmeOrigin = "    origin: plugin acme-gpu 1.2.0\n";

// Hands the value of the plugins variable over as a field of Surroundings, so a case can try any
// value without changing the environment of the test process.
tool_tests::Captured run(const std::vector<std::string> &arguments,
                         const char *variable = nullptr) {
  vgp::tool::Surroundings surroundings;
  surroundings.pluginsVariable = variable;
  return tool_tests::runCommandLine(arguments, surroundings);
}

// Steps on by one character after a match, so overlapping matches count: "aa" is found twice in
// "aaa". Zero means the part is absent.
size_t countOf(const std::string &text, const std::string &part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// Each case runs in a process of its own (one test per case), so the plugin
// is not there before the command line loads it.
struct PlacedLoad {
  // Becomes the end of the test's name, so it must be unique in the suite and hold nothing but
  // letters, digits and underscores.
  const char *name;
  std::vector<std::string> arguments;
};

class LoadPlacement : public testing::TestWithParam<PlacedLoad> {};

TEST_P(LoadPlacement, LoadsThePluginWhereverTheFlagStands) {
  // The baseline: if the pipeline were listed already, finding it after the load would prove
  // nothing, so the test stops here.
  ASSERT_EQ(run({"list"}).out.find(kAcmeListed), std::string::npos);
  tool_tests::Captured listed = run(GetParam().arguments);
  ASSERT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.err, "");
  // Name and description are searched as one string, which also fixes that the description is the
  // very next line.
  EXPECT_NE(
      listed.out.find(kAcmeListed + "    Lowers GPU code to NVVM with acme's kernel folding.\n"),
      std::string::npos)
      << listed.out;
  EXPECT_NE(listed.out.find(kAcmeOrigin), std::string::npos) << listed.out;
  // Matters most for the case that gives the same path twice: the second load must neither fail
  // nor list the pipeline again.
  EXPECT_EQ(countOf(listed.out, kAcmeListed), 1u) << listed.out;
}

const std::string kAcme = pluginPath("acme_plugin");

// All the cases expect the same listing, whether the flag stands before or after the command,
// takes its path as the next word or after an equals sign, is repeated, or follows the load of a
// different plugin.
INSTANTIATE_TEST_SUITE_P(
    EveryPlace, LoadPlacement,
    testing::Values(PlacedLoad{"BeforeTheCommand", {"--load", kAcme, "list"}},
                    PlacedLoad{"AfterTheCommand", {"list", "--load", kAcme}},
                    PlacedLoad{"AsOneWord", {"--load=" + kAcme, "list"}},
                    PlacedLoad{"Twice", {"--load", kAcme, "list", "--load=" + kAcme}},
                    PlacedLoad{
                        "WithAnotherPlugin",
                        {"--load", pluginPath("test_plugin_good"), "list", "--load", kAcme}}),
    [](const testing::TestParamInfo<PlacedLoad> &info) { return std::string(info.param.name); });

TEST(PluginsVariable, LoadsEachAbsolutePathAndSkipsEmptyEntries) {
  // Split at the colons this gives six entries, "", "", acme, "", good and "": two paths to load
  // and four empty entries, at the start, in the middle and at the end.
  const std::string variable = "::" + kAcme + "::" + pluginPath("test_plugin_good") + ":";
  tool_tests::Captured listed = run({"passes"}, variable.c_str());
  ASSERT_EQ(listed.status, 0) << listed.err;
  EXPECT_NE(listed.out.find("acme-fold\n"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find(kAcmeOrigin), std::string::npos) << listed.out;
  // The string stops after the space before the version, so this plugin's version can change
  // without touching the test.
  EXPECT_NE(listed.out.find("    origin: plugin test-plugin "), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("    origin: built in\n"), std::string::npos) << listed.out;
}

TEST(PluginsVariable, NamesNoFileOfTheWorkingDirectory) {
  // Taken once and compared after the loop, so it covers all three refusals together.
  const auto before = listRegistries();
  // A bare file name, a path from the current directory and a path through a subdirectory: three
  // relative forms, refused alike.
  for (const char *variable : {"acme_plugin.so", "./acme_plugin.so", "plugins/acme_plugin.so"}) {
    tool_tests::Captured refused = run({"list", "--format=json"}, variable);
    EXPECT_EQ(refused.status, tool_tests::status(vgp::tool::Outcome::UsageError)) << variable;
    // Compares the whole of standard error, so a second line or another wording fails too.
    EXPECT_EQ(refused.err, "error: VORN_GPU_PIPELINES_PLUGINS holds '" + std::string(variable) +
                               "', which is not an absolute path; give plugins there by "
                               "absolute path, or use --load\n");
    nlohmann::json document = nlohmann::json::parse(refused.out);
    EXPECT_EQ(document["format"], "vorn-gpu-pipelines/error/1");
    EXPECT_EQ(document["error"]["kind"], "usage");
    // The document gives the offending entry by itself, apart from the message that quotes it.
    EXPECT_EQ(document["error"]["text"], variable);
  }
  EXPECT_EQ(listRegistries(), before);
}

class LoadRefusal : public tool_tests::RegisteredPipelinesTest {};

TEST_F(LoadRefusal, IsOneLineAndStatusTwoWithEveryRegistryAsBefore) {
  // The reason is a fragment to be found somewhere in the message, not its full wording. For the
  // clash it is just the pass name, cse.
  const struct {
    std::string path;
    const char *reason;
  } cases[] = {
      {kAcme + ".missing", "no such file"},
      {std::string(VGP_TEST_PLUGIN_DIR) + "/include/TestPluginDirectory.h",
       "not a shared library that can be loaded"},
      {pluginPath("test_plugin_no_entry_point"), "no entry point vornGetPluginDescriptor"},
      {pluginPath("test_plugin_wrong_version"), "plugin interface version"},
      {pluginPath("test_plugin_throws"), "threw an exception"},
      {pluginPath("test_plugin_reports_failure"), "reported failure"},
      {pluginPath("test_plugin_pass_clash"), "cse"},
  };
  for (const auto &refusal : cases) {
    for (const char *format : {"--format=text", "--format=json"}) {
      SCOPED_TRACE(refusal.path + " " + format);
      // Taken anew for each run, so a change is pinned to one plugin and format. Both formats run
      // in one process, so the second attempt also shows that a refused plugin is refused again in
      // the same way.
      const auto before = listRegistries();
      tool_tests::Captured refused = run({"--load", refusal.path, "list", format});
      EXPECT_EQ(listRegistries(), before);
      EXPECT_EQ(refused.status, tool_tests::status(vgp::tool::Outcome::UsageError));
      // Searching backwards from position 0 can match at the start alone, so this tests a prefix;
      // the reason comes after it.
      EXPECT_EQ(refused.err.rfind("error: cannot load plugin '" + refusal.path + "': ", 0), 0u)
          << refused.err;
      EXPECT_NE(refused.err.find(refusal.reason), std::string::npos) << refused.err;
      EXPECT_EQ(countOf(refused.err, "\n"), 1u) << refused.err;
      if (std::string(format) == "--format=json") {
        nlohmann::json document = nlohmann::json::parse(refused.out);
        EXPECT_EQ(document["error"]["kind"], "usage");
        EXPECT_EQ(document["error"]["text"], refusal.path);
        // Both streams carry one message: standard error adds "error: " in front and a newline
        // behind, and the document holds the bare text.
        EXPECT_EQ("error: " + document["error"]["message"].get<std::string>() + "\n", refused.err);
      } else {
        EXPECT_EQ(refused.out, "");
      }
    }
  }
}

TEST_F(LoadRefusal, StopsTheRunBeforeTheCommandReadsItsArguments) {
  // The pipeline names the plugin's own; the refusal comes first, and the
  // standard input the argument would read is never touched.
  tool_tests::Captured refused = run({"build", "-", "--load", kAcme + ".missing"});
  EXPECT_EQ(refused.status, tool_tests::status(vgp::tool::Outcome::UsageError));
  EXPECT_EQ(refused.err, "error: cannot load plugin '" + kAcme + ".missing': no such file\n");
}

class PluginOrigin : public tool_tests::RegisteredPipelinesTest {};

TEST_F(PluginOrigin, ListsAndPassesSayWhereEachEntryComesFrom) {
  tool_tests::Captured pipelines = run({"--load", kAcme, "list", "--format=json"});
  ASSERT_EQ(pipelines.status, 0) << pipelines.err;
  // A built-in entry still has both keys, set to null, so a reader of the JSON can look them up
  // without testing for them first.
  const nlohmann::json builtIn = {{"plugin", nullptr}, {"version", nullptr}};
  const nlohmann::json acme = {{"plugin", "acme-gpu"}, {"version", "1.2.0"}};
  size_t fromAcme = 0;
  const nlohmann::json listed = nlohmann::json::parse(pipelines.out);
  for (const nlohmann::json &pipeline : listed["pipelines"]) {
    const bool ours = pipeline["name"] == "acme-nvvm-pipeline";
    // The bool adds 1 for the plugin's pipeline and 0 otherwise; the check after the loop then
    // fails if that pipeline is missing or listed twice.
    fromAcme += ours;
    EXPECT_EQ(pipeline["origin"], ours ? acme : builtIn) << pipeline.dump();
  }
  EXPECT_EQ(fromAcme, 1u);

  // No --load here: the plugin stays registered in the process after the first run, and this run
  // and the next rely on that.
  tool_tests::Captured passes = run({"passes", "--format=json"});
  ASSERT_EQ(passes.status, 0) << passes.err;
  const nlohmann::json library = nlohmann::json::parse(passes.out);
  for (const nlohmann::json &pass : library["passes"])
    EXPECT_EQ(pass["origin"], pass["name"] == "acme-fold" ? acme : builtIn) << pass.dump();

  tool_tests::Captured one = run({"passes", "acme-fold"});
  ASSERT_EQ(one.status, 0) << one.err;
  // Searching the three lines as one string fixes the place of the origin, between the record and
  // its fields.
  EXPECT_NE(one.out.find("record: AcmeFoldOptions\n" + kAcmeOrigin + "    fields:\n"),
            std::string::npos)
      << one.out;
}

TEST_F(PluginOrigin, LeavesTheFingerprintOfTheSamePassesAsItWas) {
  // The plugin's pipeline and the text it builds share one digest, and a
  // built-in pipeline's is the same with the plugin loaded as without.
  tool_tests::Captured without = run({"fingerprint", "gpu-lower-to-nvvm-pipeline"});
  tool_tests::Captured with = run({"--load", kAcme, "fingerprint", "gpu-lower-to-nvvm-pipeline"});
  ASSERT_EQ(with.status, 0) << with.err;
  EXPECT_EQ(with.out, without.out);
  tool_tests::Captured built = run({"build", "acme-nvvm-pipeline"});
  ASSERT_EQ(built.status, 0) << built.err;
  // Gives the text that build wrote back as an argument, so the digest of the written-out passes
  // is compared with that of the named pipeline.
  EXPECT_EQ(run({"fingerprint", built.out}).out, run({"fingerprint", "acme-nvvm-pipeline"}).out);
}

} // namespace

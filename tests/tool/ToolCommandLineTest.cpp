// The tool as a process: exit status and which stream gets what.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string shellQuote(const std::string &word) {
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

std::string readFile(const std::string &path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

ToolRun runTool(const std::vector<std::string> &args) {
  char outPath[] = "/tmp/vgp-tool-out-XXXXXX";
  char errPath[] = "/tmp/vgp-tool-err-XXXXXX";
  int outFd = mkstemp(outPath);
  int errFd = mkstemp(errPath);
  close(outFd);
  close(errFd);
  std::string command = shellQuote(VGP_TOOL_PATH);
  for (const std::string &arg : args)
    command += " " + shellQuote(arg);
  command += " >" + std::string(outPath) + " 2>" + std::string(errPath);
  ToolRun run;
  int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = readFile(outPath);
  run.err = readFile(errPath);
  unlink(outPath);
  unlink(errPath);
  return run;
}

struct ExitCase {
  const char *name;
  std::vector<std::string> args;
  int status;
  bool expectOutput;
};

class ToolExitStatusTest : public testing::TestWithParam<ExitCase> {};

TEST_P(ToolExitStatusTest, ReportsOutcomeThroughStatusAndStreams) {
  const ExitCase &c = GetParam();
  ToolRun run = runTool(c.args);
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_EQ(!run.out.empty(), c.expectOutput) << run.out;
  if (c.status != 0)
    EXPECT_FALSE(run.err.empty()) << "a failure must say why on standard error";
  else
    EXPECT_TRUE(run.err.empty()) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToolExitStatusTest,
    testing::Values(
        ExitCase{"List", {"list"}, 0, true},
        ExitCase{"Options", {"options", "gpu-lower-to-rocdl-pipeline"}, 0, true},
        ExitCase{"Print", {"print", "gpu-lower-to-xevm-pipeline{zebin-chip=pvc}"}, 0, true},
        ExitCase{"BuildJson", {"build", "gpu-lower-to-nvvm-pipeline", "--format=json"}, 0, true},
        ExitCase{"Help", {"--help"}, 0, true},
        ExitCase{"CommandHelp", {"build", "--help"}, 0, true},
        ExitCase{"CommandVersion", {"print", "--version"}, 0, true},
        ExitCase{"BadValue", {"build", "gpu-lower-to-nvvm-pipeline{opt-level=abc}"}, 1, false},
        ExitCase{"UnknownOption", {"print", "gpu-lower-to-nvvm-pipeline{cubin-chp=x}"}, 1, false},
        ExitCase{"UnbalancedBrace", {"build", "gpu-lower-to-rocdl-pipeline{chip=gfx90a"}, 1, false},
        ExitCase{"TextAfterBrace", {"build", "gpu-lower-to-rocdl-pipeline{} x"}, 1, false},
        ExitCase{"MalformedList",
                 {"build", "gpu-lower-to-xevm-pipeline{unsupported-source-types='bf16}"}, 1,
                 false},
        ExitCase{"UnknownCommand", {"frobnicate"}, 2, false},
        ExitCase{"NoCommand", {}, 2, false},
        ExitCase{"UnknownFlag", {"build", "--frobnicate", "gpu-lower-to-nvvm-pipeline"}, 2,
                 false},
        ExitCase{"UnknownFormat", {"build", "gpu-lower-to-nvvm-pipeline", "--format=xml"}, 2,
                 false},
        ExitCase{"UnknownPipeline", {"build", "gpu-lower-to-nope-pipeline"}, 2, false},
        ExitCase{"UnknownPipelineForOptions", {"options", "nope"}, 2, false},
        ExitCase{"MissingArgument", {"print"}, 2, false}),
    [](const testing::TestParamInfo<ExitCase> &info) { return info.param.name; });

TEST(ToolCommandLineTest, BuildJsonParsesAndKeepsSchemaOrder) {
  ToolRun run = runTool({"build", "gpu-lower-to-rocdl-pipeline{chip=gfx942}", "--format=json"});
  ASSERT_EQ(run.status, 0) << run.err;
  nlohmann::ordered_json dump = nlohmann::ordered_json::parse(run.out);
  std::vector<std::string> keys;
  for (const auto &item : dump.items())
    keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"pipeline", "options", "anchor", "passes"}));
  EXPECT_EQ(dump["pipeline"], "gpu-lower-to-rocdl-pipeline");
  EXPECT_EQ(dump["options"], "chip=gfx942");
  EXPECT_EQ(dump["anchor"], "builtin.module");
}

} // namespace

// What build --format=dot writes is a picture Graphviz draws without a
// complaint: every configuration the builders tell apart, and text whose
// bytes would break a careless writer.
#include "BuilderConfigurations.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Starts at -1, so that a run which never reached Graphviz does not pass for the success status 0.
struct Rendered {
  int status = -1;
  std::string svg;
  std::string complaints;
};

// A file that cannot be opened reads as an empty string. Empty complaints therefore mean something
// only together with status 0.
std::string contentsOf(const std::string &path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

/// `dot -Tsvg` over `dot`, in a directory of its own.
Rendered renderSvg(const std::string &dot) {
  // mkdtemp writes the unique name over the six X's, so this has to be an array that can be
  // changed, not a pointer to a literal.
  char directory[] = "/tmp/vgp-dot-XXXXXX";
  Rendered rendered;
  if (!mkdtemp(directory))
    return rendered;
  std::string base = directory;
  // The temporary stream closes at the end of the statement, so the file is complete before dot
  // reads it.
  std::ofstream(base + "/in.dot", std::ios::binary) << dot;
  std::string command =
      "dot -Tsvg " + base + "/in.dot -o " + base + "/out.svg 2>" + base + "/complaints";
  rendered.status = std::system(command.c_str());
  // Both results are read into memory before the files are deleted, and the files go before the
  // directory, since rmdir removes only an empty one.
  rendered.svg = contentsOf(base + "/out.svg");
  rendered.complaints = contentsOf(base + "/complaints");
  for (const char *file : {"/in.dot", "/out.svg", "/complaints"})
    unlink((base + file).c_str());
  rmdir(directory);
  return rendered;
}

/// The text of `svg` with the entities Graphviz writes read back.
std::string svgText(std::string svg) {
  // "&amp;" has to come last. Read back first, it would turn the escaped text "&amp;lt;" into
  // "&lt;", which a later entry would make "<".
  const std::pair<const char *, const char *> entities[] = {
      {"&#45;", "-"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&gt;", ">"},
      {"&lt;", "<"},  {"&#160;", " "},  {"&amp;", "&"}};
  for (const auto &[entity, text] : entities)
    for (size_t at = svg.find(entity); at != std::string::npos; at = svg.find(entity, at))
      svg.replace(at, std::string(entity).size(), text);
  return svg;
}

// The search moves on by one character, so overlapping matches count too: "aa" is found twice in
// "aaa".
size_t countOf(const std::string &text, const std::string &part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

std::vector<std::string> everyConfiguration() {
  // The library's pipelines are registered before their configurations are asked for.
  vorn::gpu::registerLibraryPipelines();
  return vgp_catalogue::everyBuilderConfiguration();
}

class DotRenderingTest : public tool_tests::RegisteredPipelinesTest {};

TEST_F(DotRenderingTest, EveryConfigurationDrawsWithEveryStepAndCluster) {
  std::vector<std::string> configurations = everyConfiguration();
  ASSERT_FALSE(configurations.empty());
  for (const std::string &text : configurations) {
    tool_tests::Captured build = tool_tests::runCommandLine({"build", "-q", "--format=dot", text});
    ASSERT_EQ(build.status, 0) << text << ": " << build.err;
    tool_tests::Captured json = tool_tests::runCommandLine({"build", "-q", "--format=json", text});
    // The JSON of the same pipeline gives the expected numbers: one "constructor" key per step and
    // one "anchor" key per pass manager. Steps are numbered from 1 in the picture, each manager is
    // a cluster, and the steps form a single chain, so 5 steps need 4 edges.
    size_t steps = countOf(json.out, "\"constructor\":");
    size_t managers = countOf(json.out, "\"anchor\":");
    Rendered rendered = renderSvg(build.out);
    EXPECT_EQ(rendered.status, 0) << text;
    EXPECT_EQ(rendered.complaints, "") << text;
    for (size_t step = 1; step <= steps; ++step)
      EXPECT_NE(rendered.svg.find("<title>step" + std::to_string(step) + "</title>"),
                std::string::npos)
          << text << ": step " << step;
    EXPECT_EQ(countOf(rendered.svg, "<title>cluster_"), managers) << text;
    EXPECT_EQ(countOf(rendered.svg, "class=\"edge\""), steps - 1) << text;
  }
}

TEST_F(DotRenderingTest, DiffsOfEveryConfigurationDrawWithEveryAlignedStep) {
  std::vector<std::string> configurations = everyConfiguration();
  // Neighbours in the list are compared, so n configurations give n - 1 diffs. Status 0 and 1 are
  // both fine, as two neighbours may build the same passes; 2 would be trouble.
  for (size_t i = 1; i < configurations.size(); ++i) {
    const std::string &a = configurations[i - 1], &b = configurations[i];
    tool_tests::Captured diff = tool_tests::runCommandLine({"diff", "-q", "--format=dot", a, b});
    ASSERT_LE(diff.status, 1) << a << " / " << b << ": " << diff.err;
    Rendered rendered = renderSvg(diff.out);
    EXPECT_EQ(rendered.status, 0) << a << " / " << b;
    EXPECT_EQ(rendered.complaints, "") << a << " / " << b;
    // Every box has a label, and so has the graph.
    size_t boxes = countOf(diff.out, " [label=\"") - 1;
    // The number of boxes comes from the dot text and not from either pipeline, because a removed
    // or added step has a box of its own. The aligned steps again form one chain.
    EXPECT_EQ(countOf(rendered.svg, "class=\"node\""), boxes) << a << " / " << b;
    EXPECT_EQ(countOf(rendered.svg, "class=\"edge\""), boxes - 1) << a << " / " << b;
  }
}

struct HostileCase {
  const char *name;
  std::string pipeline;
  /// How the picture shows the hostile value.
  std::string shown;
};

TEST_F(DotRenderingTest, HostileTextDrawsWithItsBytesEscaped) {
  using namespace std::string_literals;
  // The NUL case needs the s suffix: as a plain literal it would end at the zero byte, and the
  // pipeline would lose its "b}". Control and invalid bytes are expected as visible \x escapes,
  // while quotes, braces and backslashes show as themselves.
  const HostileCase cases[] = {
      {"QuoteAndBackslash", "gpu-lower-to-nvvm-pipeline{cubin-chip='a\"b\\l' opt-level=1}",
       "target-chip='a\"b\\l'"},
      {"TerminalControls", "gpu-lower-to-nvvm-pipeline{cubin-features=\x1b[2J\a}",
       "target-features=\\x1b[2J\\x07"},
      {"InvalidUtf8", "gpu-lower-to-rocdl-pipeline{chip=\xff\xfe features=\xed\xa0\x80}",
       "target-chip=\\xff\\xfe"},
      {"NulByte", "gpu-lower-to-nvvm-pipeline{cubin-chip=a\0b}"s, "target-chip=a\\x00b"},
      {"DotSyntax", "gpu-lower-to-xevm-pipeline{zebin-chip={a}\\N;\"}->{ x\"}",
       "target-chip={a}\\N;\"}->{ x\""},
  };
  for (const HostileCase &c : cases) {
    tool_tests::Captured build =
        tool_tests::runCommandLine({"build", "-q", "--format=dot", c.pipeline});
    ASSERT_EQ(build.status, 0) << c.name << ": " << build.err;
    Rendered rendered = renderSvg(build.out);
    EXPECT_EQ(rendered.status, 0) << c.name;
    EXPECT_EQ(rendered.complaints, "") << c.name;
    // The entities are read back first, since Graphviz writes the quotes and angle brackets of the
    // value as entities. The raw SVG is then searched for the escape byte itself, which must not
    // get through.
    EXPECT_NE(svgText(rendered.svg).find(c.shown), std::string::npos) << c.name;
    EXPECT_EQ(rendered.svg.find('\x1b'), std::string::npos) << c.name;

    // The same bytes in a diff's picture: the field lines and the titles.
    tool_tests::Captured diff = tool_tests::runCommandLine(
        {"diff", "-q", "--format=dot", c.pipeline, "gpu-lower-to-nvvm-pipeline"});
    // Each hostile pipeline differs from the plain one, so exactly 1 is required here, unlike the
    // range allowed for neighbouring configurations.
    ASSERT_EQ(diff.status, 1) << c.name << ": " << diff.err;
    Rendered drawn = renderSvg(diff.out);
    EXPECT_EQ(drawn.status, 0) << c.name;
    EXPECT_EQ(drawn.complaints, "") << c.name;
    EXPECT_EQ(drawn.svg.find('\x1b'), std::string::npos) << c.name;
  }
}

} // namespace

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

struct Rendered {
  int status = -1;
  std::string svg;
  std::string complaints;
};

std::string contentsOf(const std::string &path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

/// `dot -TFORMAT` over `dot`, in a directory of its own; the output is in
/// `svg` whatever the format.
Rendered render(const std::string &dot, const std::string &format = "svg") {
  char directory[] = "/tmp/vgp-dot-XXXXXX";
  Rendered rendered;
  if (!mkdtemp(directory))
    return rendered;
  std::string base = directory;
  std::ofstream(base + "/in.dot", std::ios::binary) << dot;
  std::string command = "dot -T" + format + " " + base + "/in.dot -o " + base + "/out.svg 2>" +
                        base + "/complaints";
  rendered.status = std::system(command.c_str());
  rendered.svg = contentsOf(base + "/out.svg");
  rendered.complaints = contentsOf(base + "/complaints");
  for (const char *file : {"/in.dot", "/out.svg", "/complaints"})
    unlink((base + file).c_str());
  rmdir(directory);
  return rendered;
}

/// The text of `svg` with every character reference read once, left to
/// right, as an XML reader reads them: `&amp;lt;` is `&lt;`.
std::string svgCharacters(const std::string &svg) {
  const std::pair<std::string, std::string> named[] = {
      {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}};
  std::string text;
  for (size_t at = 0; at < svg.size(); ++at) {
    const size_t end = svg[at] == '&' ? svg.find(';', at) : std::string::npos;
    if (end == std::string::npos) {
      text += svg[at];
      continue;
    }
    const std::string name = svg.substr(at + 1, end - at - 1);
    std::string replacement;
    for (const auto &[entity, character] : named)
      if (name == entity)
        replacement = character;
    if (replacement.empty() && name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x';
      const unsigned long code = std::strtoul(name.c_str() + (hex ? 2 : 1), nullptr, hex ? 16 : 10);
      // Graphviz writes a run of spaces with no-break spaces; the pictures
      // hold no other character beyond ASCII, and any would show as a mark
      // that no expected text holds.
      replacement = code == 160   ? std::string(" ")
                    : code < 0x80 ? std::string(1, static_cast<char>(code))
                                  : std::string("\\x{?}");
    }
    if (replacement.empty()) {
      text += svg[at];
      continue;
    }
    text += replacement;
    at = end;
  }
  return text;
}

/// The first byte of `text` below 0x20 other than a line end, or npos.
size_t controlByte(const std::string &text) {
  for (size_t at = 0; at < text.size(); ++at)
    if (static_cast<unsigned char>(text[at]) < 0x20 && text[at] != '\n')
      return at;
  return std::string::npos;
}

size_t countOf(const std::string &text, const std::string &part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

std::vector<std::string> everyConfiguration() {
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
    size_t steps = countOf(json.out, "\"constructor\":");
    size_t managers = countOf(json.out, "\"anchor\":");
    Rendered rendered = render(build.out);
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
  for (size_t i = 1; i < configurations.size(); ++i) {
    const std::string &a = configurations[i - 1], &b = configurations[i];
    tool_tests::Captured diff = tool_tests::runCommandLine({"diff", "-q", "--format=dot", a, b});
    ASSERT_LE(diff.status, 1) << a << " / " << b << ": " << diff.err;
    Rendered rendered = render(diff.out);
    EXPECT_EQ(rendered.status, 0) << a << " / " << b;
    EXPECT_EQ(rendered.complaints, "") << a << " / " << b;
    // Every box has a label, and so has the graph.
    size_t boxes = countOf(diff.out, " [label=\"") - 1;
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
    Rendered rendered = render(build.out);
    EXPECT_EQ(rendered.status, 0) << c.name;
    EXPECT_EQ(rendered.complaints, "") << c.name;
    EXPECT_NE(svgCharacters(rendered.svg).find(c.shown), std::string::npos) << c.name;
    EXPECT_EQ(rendered.svg.find('\x1b'), std::string::npos) << c.name;

    // The same bytes in a diff's picture: the field lines and the titles.
    tool_tests::Captured diff = tool_tests::runCommandLine(
        {"diff", "-q", "--format=dot", c.pipeline, "gpu-lower-to-nvvm-pipeline"});
    ASSERT_EQ(diff.status, 1) << c.name << ": " << diff.err;
    Rendered drawn = render(diff.out);
    EXPECT_EQ(drawn.status, 0) << c.name;
    EXPECT_EQ(drawn.complaints, "") << c.name;
    EXPECT_EQ(drawn.svg.find('\x1b'), std::string::npos) << c.name;
  }
}

struct EntityCase {
  const char *name;
  std::string pipeline;
  /// The text the picture must show, exactly: the value as pipeline text
  /// gives it, references and all.
  std::string shown;
  /// Whether the text is a step's field, which -Tplain lists too (a
  /// cluster's label is only in the SVG).
  bool inStepBox;
};

// Graphviz reads `&...;` in a label as a character reference: a value that
// looks like one must still show as the bytes it is, in the boxes, the
// clusters and the title, and never as the control byte it names.
TEST_F(DotRenderingTest, ValuesThatLookLikeCharacterReferencesShowAsTheirOwnText) {
  const EntityCase cases[] = {
      {"NamedReferences", "gpu-lower-to-nvvm-pipeline{cubin-chip=&amp;&lt;b&gt;}",
       "&amp;&lt;b&gt;", true},
      {"ReferencesToControls", "gpu-lower-to-nvvm-pipeline{cubin-chip=&#x1b;]0;pwned&#7;}",
       "&#x1b;]0;pwned&#7;", true},
      {"DecimalAndNul", "gpu-lower-to-rocdl-pipeline{chip=&#27;&#0;&#x9b;}", "&#27;&#0;&#x9b;",
       true},
      {"BareAmpersand", "gpu-lower-to-xevm-pipeline{zebin-chip=a&b&;}", "a&b&;", true},
      {"AnchorOfReferences", "cse,&lt;&amp;(cse)", "&lt;&amp;", false},
      // `#` starts a comment outside option text, so an anchor holds none.
      {"AnchorOfQuotes", "cse,&quot;&apos;&gt;(canonicalizer)", "&quot;&apos;&gt;", false},
  };
  for (const EntityCase &c : cases) {
    tool_tests::Captured build =
        tool_tests::runCommandLine({"build", "-q", "--format=dot", c.pipeline});
    ASSERT_EQ(build.status, 0) << c.name << ": " << build.err;
    tool_tests::Captured diff = tool_tests::runCommandLine(
        {"diff", "-q", "--format=dot", c.pipeline, "gpu-lower-to-nvvm-pipeline"});
    ASSERT_EQ(diff.status, 1) << c.name << ": " << diff.err;
    for (const auto &[command, dot] : {std::pair<std::string, std::string>{"build", build.out},
                                       std::pair<std::string, std::string>{"diff", diff.out}}) {
      Rendered svg = render(dot, "svg");
      ASSERT_EQ(svg.status, 0) << c.name << " " << command;
      EXPECT_EQ(svg.complaints, "") << c.name << " " << command;
      const std::string characters = svgCharacters(svg.svg);
      EXPECT_NE(characters.find(c.shown), std::string::npos) << c.name << " " << command;
      EXPECT_EQ(controlByte(characters), std::string::npos) << c.name << " " << command;
      EXPECT_EQ(controlByte(svg.svg), std::string::npos) << c.name << " " << command;
      // The title names the text given, so it is in every picture.
      EXPECT_NE(characters.find(c.pipeline), std::string::npos) << c.name << " " << command;

      Rendered plain = render(dot, "plain");
      ASSERT_EQ(plain.status, 0) << c.name << " " << command;
      EXPECT_EQ(plain.complaints, "") << c.name << " " << command;
      EXPECT_EQ(controlByte(plain.svg), std::string::npos) << c.name << " " << command;
      if (c.inStepBox) {
        EXPECT_NE(plain.svg.find(c.shown), std::string::npos) << c.name << " " << command;
      }
    }
  }
}

} // namespace

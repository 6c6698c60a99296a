//===- PipelineGrammarFuzzer.cpp - The full pipeline grammar both ways ----===//
//
// Input: pipeline text, with the listed pipelines registered and the example
// plugin's pipeline and pass (examples/plugin/, compiled in and registered
// as its loader would) among them. The reader and
// parsePassPipeline agree on every input: a refused text gives one error
// report, at an offset inside the text and at its line and column (named in
// the report for text of several lines), and leaves the manager empty. For
// an accepted text:
//   - its canonical form reads back and prints the same, and appends to the
//     manager that the text itself appends;
//   - the text printPassManager writes for that manager reads back into an
//     equal manager (the build-text law);
//   - comments and trailing commas put at places chosen from the input, into
//     the canonical form and into that text, change nothing;
//   - nested in forms `a(...)` up to the nesting limit, it still reads, and
//     its canonical form and printed manager read back (printing adds the
//     root's own form, which is no level); one level more is refused.
//
//===----------------------------------------------------------------------===//
#include "FuzzSupport.h"

#include "quor/raw_ostream.h"
#include "vorn/PassManagerPrinter.h"
#include "vorn/PipelineRegistry.h"
#include "vorn/PipelineText.h"
#include "vorn/Plugin.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using vgp_fuzz::check;

std::string printedManager(const vorn::OpPassManager &pm) {
  std::string text;
  quor::raw_string_ostream os(text);
  vorn::printPassManager(pm, os);
  os.flush();
  return text;
}

std::string canonicalForm(const vorn::PipelineText &tree) {
  std::string text;
  quor::raw_string_ostream os(text);
  vorn::printPipelineText(tree, os);
  os.flush();
  return text;
}

/// Comments and trailing commas put into `text`, pipeline text that reads,
/// at places where the grammar drops them: a comment at any boundary of
/// tokens outside option text, a comma after the last element of a list.
/// `random` chooses which places get one, and which comment.
std::string decorated(const std::string &text, std::minstd_rand &random) {
  static const char *const kComments[] = {"# note\n", "#\n", "# ) , ( { } ' \"\n", "\t# x\r\n",
                                          "#cse,\n"};
  std::vector<std::pair<size_t, std::string>> insertions;
  auto maybe = [&](size_t at, std::string what) {
    if (random() % 2)
      insertions.emplace_back(at, std::move(what));
  };
  auto comment = [&](size_t at) {
    maybe(at, std::string(" ") + kComments[random() % std::size(kComments)]);
  };
  // Whether the list that a ')' at `at` closes has a last element with no
  // comma after it yet.
  auto needsComma = [&](size_t at) {
    size_t before = at;
    while (before > 0 && (text[before - 1] == ' ' || text[before - 1] == '\n'))
      --before;
    return before > 0 && text[before - 1] != '(' && text[before - 1] != ',';
  };
  comment(0);
  for (size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '{') {
      comment(at);
      // Past the option text: groups nest, quotes run to the same quote.
      size_t depth = 1;
      while (depth > 0 && ++at < text.size()) {
        const char inner = text[at];
        if (inner == '\'' || inner == '"') {
          at = text.find(inner, at + 1);
          check(at != std::string::npos, "no quote stays open in text that reads", text);
        } else if (inner == '{')
          ++depth;
        else if (inner == '}')
          --depth;
      }
      comment(at + 1);
    } else if (c == '(' || c == ',') {
      comment(at);
      comment(at + 1);
    } else if (c == ')') {
      if (needsComma(at))
        maybe(at, ",");
      comment(at);
      comment(at + 1);
    }
  }
  if (needsComma(text.size()))
    maybe(text.size(), ",");
  maybe(text.size(), " # the end, without a line end");
  std::string result;
  size_t copied = 0;
  for (const auto &[at, what] : insertions) {
    result.append(text, copied, at - copied);
    result += what;
    copied = at;
  }
  result.append(text, copied, std::string::npos);
  return result;
}

vorn::OpPassManager appended(const vorn::PipelineText &tree) {
  vorn::OpPassManager pm("builtin.module");
  vorn::PipelineTextError error;
  check(quor::succeeded(vorn::appendPipelineText(tree, pm, error)),
        "a tree that reads appends (every pipeline here has a typed path)", error.message);
  return pm;
}

size_t nestedLevels(const vorn::OpPassManager &manager) {
  size_t deepest = 0;
  for (const vorn::OpPassManager::Entry &entry : manager.getEntries())
    if (const vorn::OpPassManager *nested = entry.getNested())
      deepest = std::max(deepest, 1 + nestedLevels(*nested));
  return deepest;
}

/// The canonical form `builtin.module(ELEMENTS)` with its elements nested in
/// `levels` forms `a(...)`.
std::string nestedDeeper(const std::string &canonical, size_t levels) {
  const size_t open = canonical.find('(');
  std::string text = canonical.substr(0, open + 1);
  for (size_t i = 0; i < levels; ++i)
    text += "a(";
  text += canonical.substr(open + 1, canonical.size() - open - 2);
  return text + std::string(levels, ')') + ")";
}

/// The print laws where they are tightest: `parsed`, the manager of an
/// accepted text with canonical form `canonical`, pushed to the nesting
/// limit and one level past it.
void checkAtTheNestingLimit(const vorn::OpPassManager &parsed, const std::string &canonical) {
  const size_t levels = nestedLevels(parsed);
  check(levels <= vorn::kMaxPipelineNesting, "an accepted text nests within the limit", canonical);
  const size_t room = vorn::kMaxPipelineNesting - levels;
  const std::string atTheLimit = nestedDeeper(canonical, room);
  vorn::PipelineText tree;
  vorn::PipelineTextError error;
  check(quor::succeeded(vorn::readPipelineText(atTheLimit, "builtin.module", tree, error)),
        "text nested up to the limit reads", atTheLimit + "\n" + error.message);
  const std::string canonicalAtTheLimit = canonicalForm(tree);
  vorn::PipelineText reread;
  check(
      quor::succeeded(vorn::readPipelineText(canonicalAtTheLimit, "builtin.module", reread, error)),
      "the canonical form at the nesting limit reads back",
      canonicalAtTheLimit + "\n" + error.message);
  check(canonicalForm(reread) == canonicalAtTheLimit,
        "the canonical form at the nesting limit reads back to itself", canonicalAtTheLimit);
  const vorn::OpPassManager manager = appended(tree);
  // Without a pass, every added level is an empty nesting, which is none.
  const size_t expectedLevels = parsed.empty() ? 0 : vorn::kMaxPipelineNesting;
  check(nestedLevels(manager) == expectedLevels,
        "text nested up to the limit nests as deep as the limit, or not at all without a pass",
        atTheLimit);
  const std::string printed = printedManager(manager);
  vorn::OpPassManager fromPrinted("builtin.module");
  std::string errors;
  quor::raw_string_ostream errorStream(errors);
  check(quor::succeeded(vorn::parsePassPipeline(printed, fromPrinted, errorStream)),
        "the printed manager at the nesting limit reads back", printed + "\n" + errors);
  check(fromPrinted == manager, "the printed manager at the nesting limit reads back equal",
        printed);

  const std::string pastTheLimit = nestedDeeper(canonical, room + 1);
  check(quor::failed(vorn::readPipelineText(pastTheLimit, "builtin.module", tree, error)) &&
            error.message.find("nests deeper than") != std::string::npos,
        "one level past the nesting limit is refused as too deep", pastTheLimit);
}

} // namespace

// The example plugin's entry point, compiled into this target.
VORN_PLUGIN_EXPORT const VornPluginDescriptor *vornGetPluginDescriptor();

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  vgp_fuzz::registerListedPipelines();
  check(vornGetPluginDescriptor()->registerPlugin(), "the example plugin registers");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  // The places of comments and commas follow from the input, so a finding
  // replays.
  uint32_t seed = 2166136261u;
  for (size_t i = 0; i < size; ++i)
    seed = (seed ^ data[i]) * 16777619u;
  std::minstd_rand random(seed);

  vorn::PipelineText tree;
  vorn::PipelineTextError error;
  const bool read = quor::succeeded(vorn::readPipelineText(text, "builtin.module", tree, error));

  vorn::OpPassManager parsed("builtin.module");
  std::string report;
  quor::raw_string_ostream reportStream(report);
  const bool accepted = quor::succeeded(vorn::parsePassPipeline(text, parsed, reportStream));
  reportStream.flush();
  check(read == accepted, "the reader and parsePassPipeline accept the same texts", text);

  if (!accepted) {
    check(parsed.empty() && tree.elements.empty(), "a refused text appends nothing");
    check(error.offset <= text.size(), "the error points inside the text", error.message);
    check(!error.message.empty() && error.message.find('\n') == std::string::npos,
          "the error message is one line", error.message);
    size_t line = 1, lineStart = 0;
    for (size_t i = 0; i < error.offset; ++i)
      if (text[i] == '\n') {
        ++line;
        lineStart = i + 1;
      }
    check(error.line == line && error.column >= 1 && error.column <= error.offset - lineStart + 1,
          "the error's line counts the line ends before it, its column at most the bytes",
          std::to_string(error.line) + ":" + std::to_string(error.column) + " at " +
              std::to_string(error.offset));
    vgp_fuzz::checkOneErrorReport(report, text);
    const std::string place =
        text.find('\n') == std::string::npos
            ? std::string()
            : std::to_string(error.line) + ":" + std::to_string(error.column) + ": ";
    check(vgp_fuzz::placeOf(report) == place,
          "text of several lines, and only that, is reported by line and column", report);
    return 0;
  }
  check(report.empty(), "an accepted text reports nothing", report);

  const vorn::OpPassManager fromTree = appended(tree);
  check(fromTree == parsed, "the tree appends what parsePassPipeline appends",
        printedManager(fromTree) + "\nagainst\n" + printedManager(parsed));

  const std::string canonical = canonicalForm(tree);
  vorn::PipelineText reread;
  check(quor::succeeded(vorn::readPipelineText(canonical, "builtin.module", reread, error)),
        "the canonical form reads back", canonical + "\n" + error.message);
  check(canonicalForm(reread) == canonical, "the canonical form reads back to itself", canonical);
  check(appended(reread) == parsed, "the canonical form appends the same manager", canonical);

  const std::string buildText = printedManager(parsed);
  vorn::OpPassManager fromBuildText("builtin.module");
  std::string buildTextErrors;
  quor::raw_string_ostream buildTextStream(buildTextErrors);
  check(quor::succeeded(vorn::parsePassPipeline(buildText, fromBuildText, buildTextStream)),
        "the printed manager reads back", buildText + "\n" + buildTextErrors);
  check(fromBuildText == parsed, "the printed manager reads back to an equal manager",
        buildText + "\nread back as\n" + printedManager(fromBuildText));

  checkAtTheNestingLimit(parsed, canonical);

  const std::string decoratedCanonical = decorated(canonical, random);
  vorn::PipelineText fromDecorated;
  check(quor::succeeded(
            vorn::readPipelineText(decoratedCanonical, "builtin.module", fromDecorated, error)),
        "the canonical form with comments and trailing commas reads",
        decoratedCanonical + "\n" + error.message);
  check(canonicalForm(fromDecorated) == canonical,
        "comments and trailing commas leave the canonical form as it was", decoratedCanonical);
  check(appended(fromDecorated) == parsed,
        "comments and trailing commas leave the appended manager as it was", decoratedCanonical);

  const std::string decoratedBuildText = decorated(buildText, random);
  vorn::OpPassManager fromDecoratedBuildText("builtin.module");
  check(quor::succeeded(
            vorn::parsePassPipeline(decoratedBuildText, fromDecoratedBuildText, buildTextStream)),
        "the printed manager with comments and trailing commas reads",
        decoratedBuildText + "\n" + buildTextErrors);
  check(fromDecoratedBuildText == parsed,
        "comments and trailing commas in the printed manager change nothing", decoratedBuildText);
  return 0;
}

//===- PipelineGrammarFuzzer.cpp - The full pipeline grammar both ways ----===//
//
// Input: pipeline text, with the listed pipelines registered. The reader and
// parsePassPipeline agree on every input: a refused text gives one error
// report, at an offset inside the text, and leaves the manager empty. For an
// accepted text:
//   - its canonical form reads back and prints the same, and appends to the
//     manager that the text itself appends;
//   - the text printPassManager writes for that manager reads back into an
//     equal manager (the build-text law).
//
//===----------------------------------------------------------------------===//
#include "FuzzSupport.h"

#include "quor/raw_ostream.h"
#include "vorn/PassManagerPrinter.h"
#include "vorn/PipelineRegistry.h"
#include "vorn/PipelineText.h"

#include <string>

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

vorn::OpPassManager appended(const vorn::PipelineText &tree) {
  vorn::OpPassManager pm("builtin.module");
  vorn::PipelineTextError error;
  check(quor::succeeded(vorn::appendPipelineText(tree, pm, error)),
        "a tree that reads appends (every pipeline here has a typed path)", error.message);
  return pm;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  vgp_fuzz::registerListedPipelines();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);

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
    vgp_fuzz::checkOneErrorReport(report, text);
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
  return 0;
}

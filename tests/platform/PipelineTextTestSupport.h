//===- PipelineTextTestSupport.h - Shared steps of the pipeline-text tests ===//
#ifndef TESTS_PLATFORM_PIPELINETEXTTESTSUPPORT_H
#define TESTS_PLATFORM_PIPELINETEXTTESTSUPPORT_H

#include "PipelineCatalogue.h"
#include "quor/raw_ostream.h"
#include "vorn/PassManager.h"
#include "vorn/PassManagerPrinter.h"
#include "vorn/PipelineRegistry.h"
#include "vorn/PipelineText.h"

#include <gtest/gtest.h>

#include <string>

namespace pipeline_text_tests {

/// The pipelines of the library, registered under their names.
inline void registerLibraryPipelines() { vgp_catalogue::registerAllPipelines(); }

class WithLibraryPipelines : public testing::Test {
protected:
  static void SetUpTestSuite() { registerLibraryPipelines(); }
};

inline std::string printedManager(const vorn::OpPassManager &manager) {
  std::string text;
  quor::raw_string_ostream os(text);
  vorn::printPassManager(manager, os);
  os.flush();
  return text;
}

inline std::string canonicalForm(const vorn::PipelineText &text) {
  std::string printed;
  quor::raw_string_ostream os(printed);
  vorn::printPipelineText(text, os);
  os.flush();
  return printed;
}

/// Reads `text` for a builtin.module manager and appends it to `manager`;
/// a failure of either step fails the test that called it.
inline testing::AssertionResult readAndAppend(const std::string &text,
                                              vorn::OpPassManager &manager) {
  vorn::PipelineText tree;
  vorn::PipelineTextError error;
  if (quor::failed(vorn::readPipelineText(text, "builtin.module", tree, error)))
    return testing::AssertionFailure()
           << "refused at " << error.offset << ": " << error.message << "\nin: " << text;
  if (quor::failed(vorn::appendPipelineText(tree, manager, error)))
    return testing::AssertionFailure() << "not appended: " << error.message;
  return testing::AssertionSuccess();
}

} // namespace pipeline_text_tests

#endif

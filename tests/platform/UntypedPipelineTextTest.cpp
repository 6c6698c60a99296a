//===- UntypedPipelineTextTest.cpp - Pipelines that only their builder reads ===//
//
// A pipeline registered with callbacks alone has no record to read option
// text into, so its text is read when the tree is appended. Appending is all
// or nothing even when such a builder appends passes before it fails.
//
//===----------------------------------------------------------------------===//
#include "vorn/PassLibrary.h"
#include "vorn/PassManager.h"
#include "vorn/PipelineRegistry.h"
#include "vorn/PipelineText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vorn::OpPassManager;

/// Appends a CSE pass, then refuses the option text "fail".
void registerHalfwayFailingPipeline() {
  vorn::registerPassPipeline(
      "untyped-test.halfway", "",
      [](OpPassManager &manager, quor::StringRef options,
         quor::function_ref<quor::LogicalResult(const quor::Twine &)> errorHandler) {
        manager.addPass(vorn::createCSEPass());
        if (options == "fail")
          return errorHandler("cannot build with 'fail'");
        return quor::success();
      },
      [](quor::function_ref<void(const vorn::detail::PassOptions &)>) {});
}

class UntypedPipelineText : public testing::Test {
protected:
  static void SetUpTestSuite() { registerHalfwayFailingPipeline(); }
};

TEST_F(UntypedPipelineText, PrintsItsOptionTextAsGivenAndAppendsWhenTheBuilderAccepts) {
  vorn::PipelineText tree;
  vorn::PipelineTextError error;
  ASSERT_TRUE(quor::succeeded(vorn::readPipelineText(
      "lower-affine, untyped-test.halfway{ any text }", "builtin.module", tree, error)));
  ASSERT_EQ(tree.elements.size(), 2u);
  EXPECT_EQ(tree.elements[1].options, nullptr);
  std::string canonical;
  quor::raw_string_ostream os(canonical);
  vorn::printPipelineText(tree, os);
  os.flush();
  EXPECT_EQ(canonical, "builtin.module(lower-affine,untyped-test.halfway{ any text })");

  OpPassManager manager;
  ASSERT_TRUE(quor::succeeded(vorn::appendPipelineText(tree, manager, error)));
  EXPECT_EQ(manager.getNumPasses(), 2u);
}

TEST_F(UntypedPipelineText, RefusalWhileAppendingLeavesTheManagerAsItWas) {
  const std::string text = "lower-affine, gpu.module(untyped-test.halfway{fail})";
  vorn::PipelineText tree;
  vorn::PipelineTextError error;
  ASSERT_TRUE(quor::succeeded(vorn::readPipelineText(text, "builtin.module", tree, error)));

  OpPassManager manager;
  manager.nest("gpu.module").addPass(vorn::createCanonicalizerPass());
  EXPECT_TRUE(quor::failed(vorn::appendPipelineText(tree, manager, error)));
  EXPECT_EQ(error.kind, vorn::PipelineTextError::Kind::BadOption);
  EXPECT_EQ(error.offset, text.find("untyped-test"));
  EXPECT_EQ(error.message, "cannot build with 'fail'");
  ASSERT_EQ(manager.getEntries().size(), 1u);
  EXPECT_EQ(manager.getNumPasses(), 1u);

  std::string report;
  quor::raw_string_ostream reportStream(report);
  EXPECT_TRUE(quor::failed(vorn::parsePassPipeline(text, manager, reportStream)));
  reportStream.flush();
  EXPECT_EQ(report, "error: cannot build with 'fail'\n  " + text + "\n  " +
                        std::string(text.find("untyped-test"), ' ') + "^\n");
  EXPECT_EQ(manager.getNumPasses(), 1u);
}

} // namespace

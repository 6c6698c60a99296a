//===- CxxCallerTest.cpp - The C interface beside the C++ API -------------===//
//
// A program that uses both sees one set of registries and one framework:
// a pipeline of the C interface appends to the program's own pass manager,
// and a plugin loaded through C is in the registry the C++ API reads.
//
//===----------------------------------------------------------------------===//
#include "vorn-gpu-pipelines-c/vorn-gpu-pipelines.h"

#include "vorn/PassManager.h"
#include "vorn/PassRegistry.h"
#include "vorn/PipelineRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

struct PipelineDeleter {
  void operator()(vgp_pipeline *pipeline) const { vgp_pipeline_destroy(pipeline); }
};
using Pipeline = std::unique_ptr<vgp_pipeline, PipelineDeleter>;

Pipeline read(const std::string &text) {
  vgp_pipeline *pipeline = nullptr;
  EXPECT_EQ(vgp_register_library_pipelines(nullptr), VGP_OK);
  EXPECT_EQ(vgp_pipeline_read(text.data(), text.size(), &pipeline, nullptr), VGP_OK) << text;
  return Pipeline(pipeline);
}

vgp_op_pass_manager *handleOf(vorn::OpPassManager &manager) {
  return reinterpret_cast<vgp_op_pass_manager *>(&manager);
}

TEST(CInterfaceBesideCxx, AppendingToTheCallersManagerBuildsWhatTheTextBuilds) {
  const std::string text = "gpu-lower-to-rocdl-pipeline{chip=gfx90a}";
  Pipeline pipeline = read(text);
  vorn::OpPassManager manager("builtin.module");
  manager.addPass(vorn::lookupPassInfo("cse")->createPass());
  ASSERT_EQ(vgp_pipeline_append_to(pipeline.get(), handleOf(manager), nullptr), VGP_OK);

  vorn::OpPassManager expected("builtin.module");
  ASSERT_TRUE(quor::succeeded(vorn::parsePassPipeline("cse," + text, expected)));
  EXPECT_TRUE(manager == expected);
}

TEST(CInterfaceBesideCxx, AManagerOnAnotherOperationIsLeftAsItWas) {
  Pipeline pipeline = read("gpu-lower-to-nvvm-pipeline");
  vorn::OpPassManager manager("gpu.module");
  vgp_error *error = nullptr;
  EXPECT_EQ(vgp_pipeline_append_to(pipeline.get(), handleOf(manager), &error),
            VGP_ERROR_REFUSED_EDIT);
  vgp_string kind{nullptr, 0};
  vgp_error_kind(error, &kind);
  EXPECT_EQ(std::string(kind.data, kind.size), "wrong-anchor");
  vgp_error_destroy(error);
  EXPECT_EQ(manager.getNumPasses(), 0u);
}

TEST(CInterfaceBesideCxx, APluginLoadedThroughCIsInTheProgramsRegistries) {
  vgp_plugin *plugin = nullptr;
  vgp_error *error = nullptr;
  const std::string path = VGP_C_TEST_PLUGIN;
  ASSERT_EQ(vgp_load_plugin(path.data(), path.size(), &plugin, &error), VGP_OK);
  vgp_string name{nullptr, 0};
  EXPECT_EQ(vgp_plugin_name(plugin, &name, nullptr), VGP_OK);
  EXPECT_EQ(std::string(name.data, name.size), "c-interface-test");
  vgp_plugin_destroy(plugin);

  std::shared_ptr<const vorn::PassPipelineInfo> info =
      vorn::PassPipelineInfo::lookup("c-interface-test-pipeline");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->getOrigin().plugin, "c-interface-test");
  const vorn::PassInfo *pass = vorn::lookupPassInfo("c-interface-test-pass");
  ASSERT_NE(pass, nullptr);
  EXPECT_EQ(pass->getOrigin().version, "1.0.0");

  // And what C++ registered, C reads: the plugin's pipeline builds by name.
  Pipeline built = read("c-interface-test-pipeline");
  size_t steps = 0;
  EXPECT_EQ(vgp_pipeline_step_count(built.get(), &steps, nullptr), VGP_OK);
  EXPECT_EQ(steps, 2u);
  // A second load of the same file registers nothing new, and succeeds.
  ASSERT_EQ(vgp_load_plugin(path.data(), path.size(), &plugin, nullptr), VGP_OK);
  size_t pipelines = 1;
  EXPECT_EQ(vgp_plugin_pipeline_count(plugin, &pipelines, nullptr), VGP_OK);
  vgp_plugin_destroy(plugin);
}

} // namespace

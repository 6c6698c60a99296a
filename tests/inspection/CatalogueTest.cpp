//===- CatalogueTest.cpp - The package's pipelines, registered once -------===//
#include "inspection/Catalogue.h"

#include "vorn/PipelineRegistry.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Registers the package's pipelines from eight threads at once, then checks the shared registry: a
// further call must leave the same entry object in place, and the names listed must be exactly the
// three pipelines, in that order.
TEST(Catalogue, RegistersEveryPipelineOnceFromManyThreads) {
  std::vector<std::thread> threads;
  threads.reserve(8);
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([] { vgp::registerGpuPipelines(); });
  for (std::thread &thread : threads)
    thread.join();
  // Holding this shared pointer keeps the first entry alive, so a replacement could not reuse its
  // address and compare equal below.
  std::shared_ptr<const vorn::PassPipelineInfo> first =
      vorn::PassPipelineInfo::lookup("gpu-lower-to-nvvm-pipeline");
  ASSERT_NE(first, nullptr);
  vgp::registerGpuPipelines();
  // A second registration would have replaced the entry.
  EXPECT_EQ(vorn::PassPipelineInfo::lookup("gpu-lower-to-nvvm-pipeline"), first);
  std::vector<std::string> names;
  for (const auto &info : vorn::PassPipelineInfo::getAll())
    names.push_back(info->getPassArgument().str());
  EXPECT_EQ(names,
            (std::vector<std::string>{"gpu-lower-to-nvvm-pipeline", "gpu-lower-to-rocdl-pipeline",
                                      "gpu-lower-to-xevm-pipeline"}));
}

} // namespace

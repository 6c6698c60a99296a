//===- LibraryRegistrationTest.cpp - Every pipeline, registered once ------===//
#include "gpu_pipelines/PipelineList.h"

#include "vorn/PipelineRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

// Eight threads register the whole library at once, and the registry must end up as if one call
// had done it. Each listed name must then be found, keep the same entry after another call, and
// appear in the registry in list order with nothing beside it.
TEST(LibraryRegistration, RegistersEveryPipelineOnceFromManyThreads) {
  std::vector<std::thread> threads;
  threads.reserve(8);
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([] { vorn::gpu::registerLibraryPipelines(); });
  for (std::thread &thread : threads)
    thread.join();
  // Holding the shared pointers keeps the first entries alive, so a replacement could not reuse an
  // old address and pass the pointer comparison below.
  std::vector<std::shared_ptr<const vorn::PassPipelineInfo>> first;
  std::vector<std::string> listed;
  for (const vorn::gpu::PipelineListing *pipeline : vorn::gpu::LibraryPipelines::listings) {
    listed.push_back(pipeline->name);
    first.push_back(vorn::PassPipelineInfo::lookup(pipeline->name));
    EXPECT_NE(first.back(), nullptr) << pipeline->name;
  }
  vorn::gpu::registerLibraryPipelines();
  // A second registration would have replaced the entries.
  for (size_t i = 0; i < listed.size(); ++i)
    EXPECT_EQ(vorn::PassPipelineInfo::lookup(listed[i]), first[i]) << listed[i];
  std::vector<std::string> names;
  for (const auto &info : vorn::PassPipelineInfo::getAll())
    names.push_back(info->getPassArgument().str());
  EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()))
      << "LibraryPipelines is sorted by name, the registry's order";
  EXPECT_EQ(names, listed) << "the registry holds exactly the listed pipelines, in list order";
  // Two empty lists would satisfy the comparisons above.
  EXPECT_FALSE(names.empty());
}

} // namespace

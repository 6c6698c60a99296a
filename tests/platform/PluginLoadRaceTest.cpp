//===- PluginLoadRaceTest.cpp - Reading the registries while a plugin loads ===//
//
// A plugin loads on one thread while others list, look up and read pipeline
// text through both registries. Readers must never see a registry torn: a
// listed pass is found by name, and a name found once stays found. Under
// ThreadSanitizer (scripts/test-tsan.sh) any unsynchronised access fails.
//
//===----------------------------------------------------------------------===//
#include "PipelineCatalogue.h"
#include "TestPlugins.h"

#include "vorn/PassManager.h"
#include "vorn/PassRegistry.h"
#include "vorn/PipelineRegistry.h"
#include "vorn/Plugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

/// What one reader found wrong, if anything.
struct ReaderLog {
  int tornListings = 0;
  int namesLost = 0;
  bool sawPluginPass = false;
  bool sawPluginPipeline = false;
};

void readRegistries(const std::atomic<bool> &loaded, ReaderLog &log) {
  // Rounds after the load is done, so that each reader reads the registries
  // as the load left them too.
  int roundsAfterLoad = 0;
  while (roundsAfterLoad < 50) {
    const bool loadWasDone = loaded.load();
    for (const vorn::PassInfo &pass : vorn::passInfos())
      if (vorn::lookupPassInfo(pass.getName()) != &pass)
        ++log.tornListings;
    for (const auto &pipeline : vorn::PassPipelineInfo::getAll())
      if (!vorn::PassPipelineInfo::lookup(pipeline->getPassArgument()))
        ++log.tornListings;
    vorn::OpPassManager manager("builtin.module");
    std::string errors;
    quor::raw_string_ostream os(errors);
    const bool readsPass = quor::succeeded(
        vorn::parsePassPipeline("builtin.module(cse,gpu.module(acme-fold{depth=3}))", manager, os));
    if (log.sawPluginPass && !readsPass)
      ++log.namesLost;
    log.sawPluginPass = log.sawPluginPass || readsPass;
    const bool findsPipeline = vorn::PassPipelineInfo::lookup("acme-nvvm-pipeline") != nullptr;
    if (log.sawPluginPipeline && !findsPipeline)
      ++log.namesLost;
    log.sawPluginPipeline = log.sawPluginPipeline || findsPipeline;
    if (loadWasDone)
      ++roundsAfterLoad;
  }
}

TEST(PluginLoadRace, ReadersSeeEachRegistryBeforeOrAfterTheLoadNeverBetween) {
  vgp_catalogue::registerAllPipelines();
  std::atomic<bool> loaded{false};
  std::vector<ReaderLog> logs(4);
  std::vector<std::thread> readers;
  readers.reserve(logs.size());
  for (ReaderLog &log : logs)
    readers.emplace_back(readRegistries, std::cref(loaded), std::ref(log));
  std::string error;
  const bool succeeded =
      quor::succeeded(vorn::loadPlugin(test_plugins::pluginPath("acme_plugin"), error));
  loaded.store(true);
  for (std::thread &reader : readers)
    reader.join();
  ASSERT_TRUE(succeeded) << error;
  for (const ReaderLog &log : logs) {
    EXPECT_EQ(log.tornListings, 0);
    EXPECT_EQ(log.namesLost, 0);
    EXPECT_TRUE(log.sawPluginPass);
    EXPECT_TRUE(log.sawPluginPipeline);
  }
}

} // namespace

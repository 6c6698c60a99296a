//===- RegistryReplacementTest.cpp - Replaced entries die outside the lock ===//
//
// An entry's callbacks may own state whose destructor uses the registry
// (looks a pipeline up, registers one). Replacing such an entry must not
// destroy it while the registry's lock is held, or the call never returns.
//
//===----------------------------------------------------------------------===//
#include "vorn/PipelineRegistry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>

namespace {

using quor::StringRef;

/// State owned by an entry's callback; its destructor reads the registry.
struct LooksUpWhenDestroyed {
  std::string name;
  std::shared_ptr<std::string> seenDescription;
  ~LooksUpWhenDestroyed() {
    if (auto info = vorn::PassPipelineInfo::lookup(name))
      *seenDescription = info->getPassDescription().str();
  }
};

vorn::PassRegistryFunction owning(std::shared_ptr<LooksUpWhenDestroyed> state) {
  return [state = std::move(state)](vorn::OpPassManager &, StringRef,
                                    quor::function_ref<quor::LogicalResult(const quor::Twine &)>) {
    return quor::success();
  };
}

vorn::PassRegistryFunction owningNothing() {
  return
      [](vorn::OpPassManager &, StringRef,
         quor::function_ref<quor::LogicalResult(const quor::Twine &)>) { return quor::success(); };
}

vorn::PassOptionsFunction noOptions() {
  return [](quor::function_ref<void(const vorn::detail::PassOptions &)>) {};
}

TEST(RegistryReplacement, AReplacedEntryWhoseStateUsesTheRegistryDoesNotDeadlock) {
  const std::string name = "registry-test.reentrant-destructor";
  auto seenDescription = std::make_shared<std::string>();
  vorn::registerPassPipeline(
      name, "first",
      owning(std::make_shared<LooksUpWhenDestroyed>(LooksUpWhenDestroyed{name, seenDescription})),
      noOptions());

  // Registered again on a thread of its own, so that a deadlock fails the
  // test instead of hanging it.
  std::promise<void> replaced;
  std::future<void> done = replaced.get_future();
  std::thread([&name, &replaced] {
    vorn::registerPassPipeline(name, "second", owningNothing(), noOptions());
    replaced.set_value();
  }).detach();
  if (done.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    // The stuck thread holds the registry's lock: no later test could run.
    std::fprintf(stderr, "registering a name again did not return within 30 s\n");
    std::abort();
  }
  // The old entry's state was destroyed after the replacement was in place.
  EXPECT_EQ(*seenDescription, "second");
  auto current = vorn::PassPipelineInfo::lookup(name);
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->getPassDescription(), "second");
}

} // namespace

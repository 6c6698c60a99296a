//===- ConcurrentPipelinesTest.cpp - Many threads, one registry -----------===//
//
// Sixteen threads build every pipeline at once, directly from records
// and through the registry, while some of them register the pipelines again
// and others look them up, list them and ask for their options. Every result
// must equal the one computed on a single thread beforehand. The test script
// also runs this binary under ThreadSanitizer, which reports any data race.
//
//===----------------------------------------------------------------------===//
#include "CataloguedPipeline.h"
#include "PrintedText.h"

#include "gpu_pipelines/PipelineList.h"
#include "quor/raw_ostream.h"
#include "vorn/PipelineRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace stress_tests {
namespace {

constexpr unsigned kThreads = 16;
constexpr unsigned kIterations = 1000;

using vgp_catalogue::CataloguedPipeline;
using vgp_catalogue::cataloguedPipelines;
using vgp_catalogue::printed;

struct Request {
  const char *pipeline;
  std::string options;
};

/// Each listed pipeline without options and with every option written out
/// at its initial value, then texts with values, flags and lists.
std::vector<Request> requests() {
  std::vector<Request> all;
  for (const CataloguedPipeline &pipeline : cataloguedPipelines()) {
    all.push_back({pipeline.name, ""});
    all.push_back({pipeline.name, printed(pipeline.makeRecord()->options())});
  }
  all.push_back({vorn::gpu::nvvmPipelineListing.name,
                 "cubin-chip=sm_90 opt-level=3 ptxas-cmd-options={-v -O3}"});
  all.push_back(
      {vorn::gpu::rocdlPipelineListing.name, "index-bitwidth=32 host-bare-ptr-calling-convention"});
  all.push_back({vorn::gpu::xevmPipelineListing.name,
                 "xegpu-op-level=lane unsupported-source-types={bf16,f16} "
                 "math-extend-extra-types={{x y}, z}"});
  return all;
}

/// Refused by the registry, with a report on the caller's stream.
const Request kUnknown = {"gpu-lower-to-cuda-pipeline", "chip=sm_90"};

std::string buildDirectly(const Request &request) {
  const CataloguedPipeline *pipeline = vgp_catalogue::findCataloguedPipeline(request.pipeline);
  if (!pipeline)
    return "not catalogued";
  std::unique_ptr<vgp_catalogue::AnyRecord> record = pipeline->makeRecord();
  std::string errors;
  quor::raw_string_ostream errorStream(errors);
  if (quor::failed(record->options().parseFromString(request.options, errorStream)))
    return "refused: " + errors;
  vorn::OpPassManager pm("builtin.module");
  record->build(pm);
  return printed(pm);
}

quor::LogicalResult noHandler(const quor::Twine &) { return quor::failure(); }

std::string buildByName(const Request &request) {
  auto info = vorn::PassPipelineInfo::lookup(request.pipeline);
  if (!info)
    return "not registered";
  vorn::OpPassManager pm("builtin.module");
  if (quor::failed(info->addToPipeline(pm, request.options, noHandler)))
    return "refused";
  return printed(pm);
}

std::string buildFromPipelineText(const Request &request) {
  const std::string text = std::string(request.pipeline) + "{" + request.options + "}";
  vorn::OpPassManager pm("builtin.module");
  std::string errors;
  quor::raw_string_ostream errorStream(errors);
  if (quor::failed(vorn::parsePassPipeline(text, pm, errorStream)))
    return "refused: " + errors;
  return printed(pm);
}

std::string defaultOptions(const char *pipeline) {
  auto info = vorn::PassPipelineInfo::lookup(pipeline);
  if (!info)
    return "not registered";
  std::string text;
  info->withOptions([&](const vorn::detail::PassOptions &record) {
    quor::raw_string_ostream os(text);
    record.print(os);
  });
  return text;
}

std::string registeredNames() {
  std::string names;
  for (const auto &info : vorn::PassPipelineInfo::getAll())
    names += info->getPassArgument().str() + ":" + info->getPassDescription().str() + "\n";
  return names;
}

/// What every thread must see, computed before any thread starts.
struct Expected {
  std::vector<Request> requests;
  std::vector<std::string> pipelines;
  std::vector<std::string> defaults;
  std::string names;
  std::string unknown;
};

/// What one thread saw that it should not have, and how much it checked.
struct ThreadLog {
  unsigned comparisons = 0;
  unsigned mismatches = 0;
  std::string firstMismatch;

  void compare(const std::string &actual, const std::string &expected, const char *what) {
    ++comparisons;
    if (actual == expected)
      return;
    if (mismatches++ == 0)
      firstMismatch = std::string(what) + ":\n" + actual + "\nexpected:\n" + expected;
  }
};

/// Holds every thread until all of them are ready, so that they run at once.
class StartLine {
public:
  explicit StartLine(unsigned count) : waiting(count) {}
  void arriveAndWait() {
    std::unique_lock<std::mutex> lock(mutex);
    if (--waiting == 0)
      released.notify_all();
    else
      released.wait(lock, [this] { return waiting == 0; });
  }

private:
  std::mutex mutex;
  std::condition_variable released;
  unsigned waiting;
};

void work(unsigned thread, const Expected &expected, StartLine &start, ThreadLog &log) {
  start.arriveAndWait();
  for (unsigned i = 0; i < kIterations; ++i) {
    const size_t which = (thread + i) % expected.requests.size();
    const Request &request = expected.requests[which];
    const std::string &pipeline = expected.pipelines[which];
    log.compare(buildDirectly(request), pipeline, "direct build");
    log.compare(buildByName(request), pipeline, "build by name");
    log.compare(buildFromPipelineText(request), pipeline, "build from pipeline text");
    // A quarter of the threads register again while the others look up;
    // every entry is replaced by an equal one, so no result may change.
    if (thread % 4 == 0)
      vgp_catalogue::registerAllPipelines();
    const size_t p = (thread + i) % cataloguedPipelines().size();
    log.compare(defaultOptions(cataloguedPipelines()[p].name), expected.defaults[p],
                "default options");
    log.compare(registeredNames(), expected.names, "registered pipelines");
    log.compare(buildFromPipelineText(kUnknown), expected.unknown, "unknown pipeline");
  }
}

TEST(ConcurrentPipelines, ThreadsBuildingAndRegisteringAtOnceGetTheSingleThreadedResults) {
  vgp_catalogue::registerAllPipelines();
  Expected expected;
  expected.requests = requests();
  for (const Request &request : expected.requests) {
    std::string direct = buildDirectly(request);
    ASSERT_NE(direct.rfind("refused", 0), 0u) << direct;
    ASSERT_EQ(buildByName(request), direct);
    ASSERT_EQ(buildFromPipelineText(request), direct);
    expected.pipelines.push_back(direct);
  }
  for (const CataloguedPipeline &pipeline : cataloguedPipelines())
    expected.defaults.push_back(defaultOptions(pipeline.name));
  expected.names = registeredNames();
  expected.unknown = buildFromPipelineText(kUnknown);
  ASSERT_EQ(expected.unknown.rfind("refused: error: unknown pass or pipeline", 0), 0u);
  ASSERT_EQ(vorn::PassPipelineInfo::getAll().size(), cataloguedPipelines().size());

  StartLine start(kThreads);
  std::vector<ThreadLog> logs(kThreads);
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < kThreads; ++t)
    threads.emplace_back(work, t, std::cref(expected), std::ref(start), std::ref(logs[t]));
  for (std::thread &thread : threads)
    thread.join();

  for (unsigned t = 0; t < kThreads; ++t) {
    EXPECT_EQ(logs[t].comparisons, kIterations * 6) << "thread " << t;
    EXPECT_EQ(logs[t].mismatches, 0u) << "thread " << t << ", first: " << logs[t].firstMismatch;
  }
}

} // namespace
} // namespace stress_tests

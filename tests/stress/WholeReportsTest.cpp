//===- WholeReportsTest.cpp - Error reports from many threads at once -----===//
//
// Sixteen threads have option text refused at the same time, the reports
// going to one stream: the standard error stream that the registered
// pipelines write to, or a stream the caller gives. Every report must arrive
// whole, as one piece, never mixed with another.
//
//===----------------------------------------------------------------------===//
#include "PipelineCatalogue.h"
#include "quor/raw_ostream.h"
#include "vorn/PipelineRegistry.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace stress_tests {
namespace {

constexpr unsigned kThreads = 16;
constexpr unsigned kIterations = 200;

struct Refusal {
  const char *pipeline;
  const char *options;
};

/// Reports of different lengths and shapes, so that a mixed one shows.
const Refusal kRefusals[] = {
    {"gpu-lower-to-nvvm-pipeline", "cubin-chip=sm_90 opt-level=abc"},
    {"gpu-lower-to-nvvm-pipeline", "cubin-chipp=sm_90"},
    {"gpu-lower-to-rocdl-pipeline", "chip=gfx90a wave64=maybe index-bitwidth=32"},
    {"gpu-lower-to-rocdl-pipeline", "features={+xnack"},
    {"gpu-lower-to-xevm-pipeline", "opt-level=-1"},
    {"gpu-lower-to-xevm-pipeline",
     "xegpu-op-level=lane zebin-chip=pvc unsupported-source-types={bf16,f16} opt-level=0x"},
};
constexpr size_t kNumRefusals = sizeof(kRefusals) / sizeof(kRefusals[0]);

/// The report one refusal gives, read on this thread alone.
std::string reportOf(const Refusal &refusal) {
  auto info = vorn::PassPipelineInfo::lookup(refusal.pipeline);
  std::string report;
  quor::raw_string_ostream os(report);
  vorn::OpPassManager pm("builtin.module");
  if (!info || quor::succeeded(info->addToPipeline(pm, refusal.options, os)))
    return std::string();
  return report;
}

void registerAll() { vgp_catalogue::registerAllPipelines(); }

std::set<std::string> expectedReports() {
  std::set<std::string> reports;
  for (const Refusal &refusal : kRefusals) {
    std::string report = reportOf(refusal);
    EXPECT_EQ(report.rfind("error: ", 0), 0u) << refusal.options;
    reports.insert(report);
  }
  EXPECT_EQ(reports.size(), kNumRefusals);
  return reports;
}

template <typename Work> void onEveryThread(Work work) {
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < kThreads; ++t)
    threads.emplace_back(work, t);
  for (std::thread &thread : threads)
    thread.join();
}

/// Counts how many of `written` are whole expected reports, in order; stops
/// at the first stretch that is not one.
size_t wholeReportsIn(const std::string &written, const std::set<std::string> &reports,
                      std::string &firstBroken) {
  size_t count = 0;
  size_t pos = 0;
  while (pos < written.size()) {
    bool matched = false;
    for (const std::string &report : reports) {
      if (written.compare(pos, report.size(), report) == 0) {
        pos += report.size();
        ++count;
        matched = true;
        break;
      }
    }
    if (!matched) {
      firstBroken = written.substr(pos, 300);
      break;
    }
  }
  return count;
}

/// Sends standard error to a temporary file while it lives.
class StandardErrorCapture {
public:
  StandardErrorCapture() : file(std::tmpfile()) {
    std::fflush(stderr);
    saved = dup(STDERR_FILENO);
    if (file && saved >= 0)
      redirected = dup2(fileno(file), STDERR_FILENO) >= 0;
  }
  ~StandardErrorCapture() {
    restore();
    if (file)
      std::fclose(file);
  }
  bool active() const { return redirected; }

  /// Puts standard error back and returns what was written meanwhile.
  std::string finish() {
    restore();
    std::string written;
    if (!file)
      return written;
    std::fseek(file, 0, SEEK_SET);
    char buffer[4096];
    size_t read;
    while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
      written.append(buffer, read);
    return written;
  }

private:
  void restore() {
    if (!redirected)
      return;
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    redirected = false;
  }

  std::FILE *file;
  int saved = -1;
  bool redirected = false;
};

TEST(WholeReports, TheRegisteredPipelinesWriteEachReportToStandardErrorWhole) {
  registerAll();
  const std::set<std::string> reports = expectedReports();

  StandardErrorCapture capture;
  ASSERT_TRUE(capture.active());
  onEveryThread([](unsigned thread) {
    for (unsigned i = 0; i < kIterations; ++i) {
      const Refusal &refusal = kRefusals[(thread + i) % kNumRefusals];
      auto info = vorn::PassPipelineInfo::lookup(refusal.pipeline);
      vorn::OpPassManager pm("builtin.module");
      // The callback the registration hands over writes to quor::errs().
      if (info)
        (void)info->addToPipeline(pm, refusal.options,
                                  [](const quor::Twine &) { return quor::failure(); });
    }
  });
  const std::string written = capture.finish();

  std::string firstBroken;
  EXPECT_EQ(wholeReportsIn(written, reports, firstBroken), size_t(kThreads) * kIterations)
      << "first stretch that is not a whole report:\n"
      << firstBroken;
}

/// A stream that several threads share; it keeps every write apart.
class PieceRecorder final : public quor::raw_ostream {
public:
  std::vector<std::string> pieces() {
    std::lock_guard<std::mutex> lock(mutex);
    return written;
  }

private:
  void writeImpl(const char *data, size_t size) override {
    std::lock_guard<std::mutex> lock(mutex);
    written.emplace_back(data, size);
  }

  std::mutex mutex;
  std::vector<std::string> written;
};

TEST(WholeReports, EachReportReachesAGivenStreamInOneWrite) {
  registerAll();
  const std::set<std::string> reports = expectedReports();

  PieceRecorder stream;
  onEveryThread([&stream](unsigned thread) {
    for (unsigned i = 0; i < kIterations; ++i) {
      const Refusal &refusal = kRefusals[(thread + i) % kNumRefusals];
      auto info = vorn::PassPipelineInfo::lookup(refusal.pipeline);
      if (!info)
        continue;
      vorn::OpPassManager pm("builtin.module");
      if (i % 2)
        (void)info->addToPipeline(pm, refusal.options, stream);
      else if (auto record = info->createDefaultOptions())
        (void)record->parseFromString(refusal.options, stream);
    }
  });

  const std::vector<std::string> pieces = stream.pieces();
  EXPECT_EQ(pieces.size(), size_t(kThreads) * kIterations);
  size_t whole = 0;
  for (const std::string &piece : pieces)
    whole += reports.count(piece);
  EXPECT_EQ(whole, pieces.size());
}

} // namespace
} // namespace stress_tests

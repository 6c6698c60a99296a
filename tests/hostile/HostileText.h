//===- HostileText.h - Records, texts and checks for hostile input --------===//
#ifndef VORN_GPU_PIPELINES_TESTS_HOSTILE_HOSTILETEXT_H
#define VORN_GPU_PIPELINES_TESTS_HOSTILE_HOSTILETEXT_H

#include "CataloguedPipeline.h"
#include "PrintedText.h"

#include "gpu_pipelines/PipelineList.h"
#include "quor/StringRef.h"
#include "vorn/PassManager.h"
#include "vorn/PassOptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace hostile_tests {

/// A pipeline that a table's case is written for, by its listing; its
/// catalogue entry is looked up when a test runs.
class Target {
public:
  constexpr explicit Target(const vorn::gpu::PipelineListing &listing) : listing(&listing) {}
  const vgp_catalogue::CataloguedPipeline *operator->() const {
    return vgp_catalogue::findCataloguedPipeline(listing->name);
  }

private:
  const vorn::gpu::PipelineListing *listing;
};
inline constexpr Target kNVVM{vorn::gpu::nvvmPipelineListing};
inline constexpr Target kROCDL{vorn::gpu::rocdlPipelineListing};
inline constexpr Target kXeVM{vorn::gpu::xevmPipelineListing};

using vgp_catalogue::AnyRecord;
using vgp_catalogue::printed;
using vgp_catalogue::printedOption;

/// Text in a heap block of exactly its size with no terminating NUL, so that
/// a read past its end is caught by AddressSanitizer.
class ExactText {
public:
  explicit ExactText(const std::string &text) : bytes(new char[text.size()]), size(text.size()) {
    std::memcpy(bytes.get(), text.data(), size);
  }
  quor::StringRef ref() const { return quor::StringRef(bytes.get(), size); }

private:
  std::unique_ptr<char[]> bytes;
  size_t size;
};

/// All of a string literal, NUL bytes included, but not its terminator.
template <size_t N> std::string bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

std::string repeated(const std::string &piece, size_t count);
/// `count` opening braces, `inner`, `count` closing braces.
std::string nested(size_t count, const std::string &inner);

/// Equal texts; on a difference, says where and how long each is instead of
/// printing texts that may be megabytes long.
testing::AssertionResult sameText(const std::string &actual, const std::string &expected);

/// One error report, readable whatever the text held: "error: ..." and two
/// more lines (the text or a window of it, then the caret), each short and
/// free of control bytes. `message` is part of the first line.
testing::AssertionResult isOneReadableReport(const std::string &report, const char *message);

/// Standard error while `run` runs.
std::string capturedStderr(const std::function<void()> &run);

/// Registers the pipelines once for the suites that need them.
class RegisteredPipelines : public testing::Test {
protected:
  static void SetUpTestSuite();
};

} // namespace hostile_tests

#endif

//===- CapturedCommand.h - Run a tool command in-process, streams captured ===//
#ifndef VORN_GPU_PIPELINES_TESTS_TOOL_CAPTUREDCOMMAND_H
#define VORN_GPU_PIPELINES_TESTS_TOOL_CAPTUREDCOMMAND_H

#include "gpu_pipelines/Pipelines.h"
#include "quor/raw_ostream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace tool_tests {

struct Captured {
  int status;
  std::string out;
  std::string err;
};

/// Runs `command` with standard output and standard error captured.
inline Captured capture(const std::function<int()> &command) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  int status = command();
  quor::outs().flush();
  quor::errs().flush();
  std::fflush(stdout);
  std::fflush(stderr);
  Captured captured{status, "", ""};
  captured.out = testing::internal::GetCapturedStdout();
  captured.err = testing::internal::GetCapturedStderr();
  return captured;
}

/// The three pipelines in the registry, as the tool's main() puts them.
class RegisteredPipelinesTest : public testing::Test {
protected:
  static void SetUpTestSuite() {
    vorn::gpu::registerGPUToNVVMPipeline();
    vorn::gpu::registerGPUToROCDLPipeline();
    vorn::gpu::registerGPUToXeVMPipeline();
  }
};

} // namespace tool_tests

#endif

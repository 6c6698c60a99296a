//===- SharedHandlesTest.cpp - Threads on one handle of the C interface ---===//
//
// The headers promise that any number of threads may read one handle at
// once and make handles at the same time: here several threads write every
// output of one pipeline, edit it and compare it, and each must see what a
// single thread sees. Built into the stress binary, which the
// ThreadSanitizer run builds.
//
//===----------------------------------------------------------------------===//
#include "vorn-gpu-pipelines-c/vorn-gpu-pipelines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

/// Everything one thread reads of `pipeline` and of an edit of it.
std::string everything(const vgp_pipeline *pipeline) {
  std::string seen;
  using Writer = vgp_status (*)(const vgp_pipeline *, char **, size_t *, vgp_error **);
  for (Writer write : {vgp_pipeline_print, vgp_pipeline_dump, vgp_pipeline_fingerprint,
                       vgp_pipeline_canonical_text}) {
    char *out = nullptr;
    size_t size = 0;
    if (write(pipeline, &out, &size, nullptr) != VGP_OK)
      return "a write failed";
    seen.append(out, size);
    vgp_string_free(out);
  }
  char *json = nullptr;
  size_t size = 0;
  if (vgp_pipeline_json(pipeline, VGP_DOCUMENT_BUILD, &json, &size, nullptr) != VGP_OK)
    return "no JSON";
  seen.append(json, size);
  vgp_string_free(json);
  const vgp_selector first{nullptr, 0, 1};
  vgp_pipeline *edited = nullptr;
  if (vgp_pipeline_without(pipeline, &first, 1, &edited, nullptr) != VGP_OK)
    return "no edit";
  vgp_diff *diff = nullptr;
  if (vgp_diff_create(pipeline, edited, &diff, nullptr) == VGP_OK &&
      vgp_diff_json(diff, &json, &size, nullptr) == VGP_OK) {
    seen.append(json, size);
    vgp_string_free(json);
  }
  vgp_diff_destroy(diff);
  vgp_pipeline_destroy(edited);
  vgp_string anchor{nullptr, 0}, pass{nullptr, 0}, constructor{nullptr, 0}, record{nullptr, 0};
  if (vgp_pipeline_step(pipeline, 1, &anchor, &pass, &constructor, &record, nullptr) != VGP_OK)
    return "no step";
  seen.append(pass.data, pass.size);
  return seen;
}

TEST(CInterfaceThreads, ThreadsReadingOneHandleSeeWhatOneThreadSees) {
  ASSERT_EQ(vgp_register_library_pipelines(nullptr), VGP_OK);
  const char text[] = "gpu-lower-to-xevm-pipeline{xegpu-op-level=subgroup}";
  vgp_pipeline *pipeline = nullptr;
  ASSERT_EQ(vgp_pipeline_read(text, std::strlen(text), &pipeline, nullptr), VGP_OK);
  const std::string expected = everything(pipeline);

  constexpr size_t kThreads = 4;
  std::vector<std::string> seen(kThreads);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      // Registering again, and reading text anew, beside the readers.
      vgp_register_library_pipelines(nullptr);
      vgp_pipeline *own = nullptr;
      if (vgp_pipeline_read(text, std::strlen(text), &own, nullptr) == VGP_OK)
        vgp_pipeline_destroy(own);
      seen[i] = everything(pipeline);
    });
  for (std::thread &thread : threads)
    thread.join();
  for (const std::string &one : seen)
    EXPECT_EQ(one, expected);
  vgp_pipeline_destroy(pipeline);
}

} // namespace

//===- InvokeOnce.cpp - One registry invocation, for instruction counts ---===//
//
// Registers the library's pipelines, invokes one by name once to warm up
// (whatever is built on first use is built then), and then once more inside
// invokeOnce, the function to count. With --read-printed after the text, it
// counts instead, in readPrintedOnce, the reading back of the built
// pipeline's printed text (after one reading to warm up):
//
//   valgrind --tool=callgrind --toggle-collect=invokeOnce
//     build/bench/bench/vgp_invoke_once gpu-lower-to-nvvm-pipeline
//     'cubin-chip=sm_90 cubin-features=+ptx80 opt-level=3'
//
// (one command line).
//
// Exit status 1 when the pipeline is unknown or the text does not parse.
//
//===----------------------------------------------------------------------===//
#include "gpu_pipelines/PipelineList.h"
#include "vorn/PassManager.h"
#include "vorn/PassManagerPrinter.h"
#include "vorn/PipelineRegistry.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

quor::LogicalResult rejectAll(const quor::Twine &) { return quor::failure(); }

/// The invocation that callgrind counts: record, parse, build, and the
/// destruction of the filled manager.
extern "C" __attribute__((noinline)) bool invokeOnce(const vorn::PassPipelineInfo &info,
                                                     const char *text) {
  vorn::OpPassManager manager;
  return quor::succeeded(info.addToPipeline(manager, text, rejectAll));
}

bool warmUp(const vorn::PassPipelineInfo &info, const char *text) {
  vorn::OpPassManager manager;
  return quor::succeeded(info.addToPipeline(manager, text, rejectAll));
}

/// The reading that callgrind counts with --read-printed: reader, pass
/// registry, the filled manager and its destruction.
extern "C" __attribute__((noinline)) bool readPrintedOnce(const std::string &printed) {
  vorn::OpPassManager manager;
  return quor::succeeded(vorn::parsePassPipeline(printed, manager, quor::errs()));
}

bool readPrinted(const vorn::PassPipelineInfo &info, const char *text) {
  vorn::OpPassManager built;
  if (quor::failed(info.addToPipeline(built, text, rejectAll)))
    return false;
  std::string printed;
  quor::raw_string_ostream os(printed);
  vorn::printPassManager(built, os);
  os.flush();
  vorn::OpPassManager warm;
  return quor::succeeded(vorn::parsePassPipeline(printed, warm, quor::errs())) &&
         readPrintedOnce(printed);
}

} // namespace

int main(int argc, char **argv) {
  const bool read = argc == 4 && std::strcmp(argv[3], "--read-printed") == 0;
  if (argc != 3 && !read) {
    std::fprintf(stderr, "usage: %s PIPELINE OPTION-TEXT [--read-printed]\n", argv[0]);
    return 2;
  }
  vorn::gpu::registerLibraryPipelines();
  std::shared_ptr<const vorn::PassPipelineInfo> info = vorn::PassPipelineInfo::lookup(argv[1]);
  if (!info || !warmUp(*info, argv[2]) ||
      !(read ? readPrinted(*info, argv[2]) : invokeOnce(*info, argv[2]))) {
    std::fprintf(stderr, "error: cannot invoke '%s' with '%s'\n", argv[1], argv[2]);
    return 1;
  }
  return 0;
}

//===- main.cpp - Writes a completion script or the man page of the tool --===//
//
// Run at build time: vorn-gpu-pipelines-generate bash|zsh|man OUTPUT. The
// pipelines are registered first, so their names and options are in.
//
//===----------------------------------------------------------------------===//
#include "ShellFiles.h"

#include "gpu_pipelines/PipelineList.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s bash|zsh|man OUTPUT\n", argv[0]);
    return 2;
  }
  vorn::gpu::registerLibraryPipelines();
  const std::string kind = argv[1];
  std::string text;
  if (kind == "bash")
    text = vgp::tool::bashCompletion();
  else if (kind == "zsh")
    text = vgp::tool::zshCompletion();
  else if (kind == "man")
    text = vgp::tool::manPage();
  else {
    std::fprintf(stderr, "error: unknown kind '%s'; bash, zsh or man\n", kind.c_str());
    return 2;
  }
  std::ofstream file(argv[2], std::ios::binary);
  file << text;
  file.close();
  if (!file) {
    std::fprintf(stderr, "error: cannot write %s\n", argv[2]);
    return 4;
  }
  return 0;
}

//===- PipelineNames.cpp - Pipeline text as the module reads it -----------===//
#include "PipelineNames.h"

#include "inspection/TextFormat.h"

#include "vorn/PassRegistry.h"
#include "vorn/PipelineRegistry.h"

#include <pybind11/pybind11.h>

#include <vector>

namespace vgp::python {

bool readPipelineUnlocked(const std::string &text, ReadPipeline &read,
                          PipelineTextFailure &failure) {
  // Taken back when `release` goes out of scope, on an exception too; `text` must not change
  // meanwhile.
  pybind11::gil_scoped_release release;
  return readPipeline(text, read, failure);
}

PipelineTextFailure notAPipelineName(const std::string &text) {
  std::vector<std::string> names;
  {
    pybind11::gil_scoped_release release;
    // The names are copied as C++ strings, which needs no Python object and so no GIL.
    for (const auto &info : vorn::PassPipelineInfo::getAll())
      names.push_back(info->getPassArgument().str());
  }
  PipelineTextFailure failure;
  failure.text = text;
  failure.column = 0;
  failure.message = "unknown pipeline " + quotedText(text) + didYouMean(text, names);
  failure.unknownName = true;
  return failure;
}

bool isPassName(const std::string &text) { return vorn::lookupPassInfo(text) != nullptr; }

bool isBarePipelineName(const std::string &text) {
  // A test of form only, with no look at the registry: `a-b` passes, while `a{b=1}`, `a,b` and `a
  // b` do not.
  return !text.empty() && text.find_first_of("{}(),='\" \t\n\r") == std::string::npos;
}

} // namespace vgp::python

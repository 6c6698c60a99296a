//===- PipelineNames.cpp - Text that should name a registered pipeline ----===//
#include "PipelineNames.h"

#include <pybind11/pybind11.h>

namespace vgp::python {

PipelineTextFailure notAPipelineName(const std::string &text) {
  PipelineTextFailure failure;
  ReadPipeline read;
  bool reads;
  {
    pybind11::gil_scoped_release release;
    reads = readPipeline(text, read, failure);
  }
  if (!reads)
    return failure;
  failure.text = text;
  failure.column = 0;
  failure.message = "unknown pipeline '" + text + "'";
  failure.unknownName = true;
  return failure;
}

bool isBarePipelineName(const std::string &text) {
  return !text.empty() && text.find_first_of("{}(),='\" \t\n\r") == std::string::npos;
}

} // namespace vgp::python

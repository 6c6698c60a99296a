//===- PipelineNames.cpp - Pipeline text as the module reads it -----------===//
#include "PipelineNames.h"

#include "inspection/TextFormat.h"

#include <pybind11/pybind11.h>

namespace vgp::python {

// Reads pipeline text with the interpreter lock released, and builds on that read to explain why a
// text names no pipeline; the bare-name test looks at characters alone.
bool readPipelineUnlocked(const std::string &text, ReadPipeline &read,
                          PipelineTextFailure &failure) {
  // The destructor takes the lock back on leaving the scope, also when the reader throws.
  pybind11::gil_scoped_release release;
  return readPipeline(text, read, failure);
}

PipelineTextFailure notAPipelineName(const std::string &text) {
  PipelineTextFailure failure;
  ReadPipeline read;
  if (!readPipelineUnlocked(text, read, failure))
    return failure;
  // Reached when the text reads, so the failure is filled in by hand.
  failure.text = text;
  failure.column = 0;
  failure.message = "unknown pipeline " + quotedText(text);
  failure.unknownName = true;
  return failure;
}

bool isBarePipelineName(const std::string &text) {
  return !text.empty() && text.find_first_of("{}(),='\" \t\n\r") == std::string::npos;
}

} // namespace vgp::python

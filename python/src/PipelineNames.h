//===- PipelineNames.h - Pipeline text as the module reads it -------------===//
#ifndef VGP_PYTHON_PIPELINENAMES_H
#define VGP_PYTHON_PIPELINENAMES_H

#include "inspection/PipelineReading.h"

#include <string>

namespace vgp::python {

/// readPipeline, with the interpreter's lock released while it reads and
/// builds, so that other threads run meanwhile.
bool readPipelineUnlocked(const std::string &text, ReadPipeline &read,
                          PipelineTextFailure &failure);

/// Why `text` names no registered pipeline, as the tool's `options` words
/// it: "unknown pipeline 'TEXT'" with the "did you mean" of the registered
/// pipelines' names, pointing at its start, the text quoted as the tool
/// quotes it: escaped, and cut short when long.
PipelineTextFailure notAPipelineName(const std::string &text);

/// True for the name of a pass of the pass library.
bool isPassName(const std::string &text);

/// True for text that could be a name alone: not empty, and without the
/// characters of braces, nesting, lists, option text, quotes or white space.
bool isBarePipelineName(const std::string &text);

} // namespace vgp::python

#endif

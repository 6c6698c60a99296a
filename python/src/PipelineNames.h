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

/// Why `text` names no registered pipeline: the reader's failure when the
/// text does not read (worded as the tool words it, with its "did you
/// mean"), else "unknown pipeline 'TEXT'" pointing at its start (text that
/// reads, a pass say, still names no pipeline), the text quoted as the
/// tool quotes it: escaped, and cut short when long.
PipelineTextFailure notAPipelineName(const std::string &text);

/// True for text that could be a name alone: not empty, and without the
/// characters of braces, nesting, lists, option text, quotes or white space.
bool isBarePipelineName(const std::string &text);

} // namespace vgp::python

#endif

//===- PipelineNames.h - Text that should name a registered pipeline ------===//
#ifndef VGP_PYTHON_PIPELINENAMES_H
#define VGP_PYTHON_PIPELINENAMES_H

#include "inspection/PipelineReading.h"

#include <string>

namespace vgp::python {

/// Why `text` names no registered pipeline: the reader's failure when the
/// text does not read (worded as the tool words it, with its "did you
/// mean"), else "unknown pipeline 'TEXT'" pointing at its start (text that
/// reads, a pass say, still names no pipeline).
PipelineTextFailure notAPipelineName(const std::string &text);

/// True for text that could be a name alone: not empty, and without the
/// characters of braces, nesting, lists, option text, quotes or white space.
bool isBarePipelineName(const std::string &text);

} // namespace vgp::python

#endif

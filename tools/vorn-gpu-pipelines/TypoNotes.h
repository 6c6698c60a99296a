//===- TypoNotes.h - Notes on option values that are likely typos ---------===//
//
// Some option values are accepted by the builders without a word, though
// they are almost certainly mistakes. The tool, never the library, points
// them out on standard error; the exit status stays what it would be.
//
//===----------------------------------------------------------------------===//
#ifndef VORN_GPU_PIPELINES_TOOL_TYPONOTES_H
#define VORN_GPU_PIPELINES_TOOL_TYPONOTES_H

#include "quor/StringRef.h"
#include "quor/raw_ostream.h"
#include "vorn/PassOptions.h"

namespace vgp {

/// Writes one "note: ..." line to `os` for each likely typo in `record`, the
/// options of the pipeline `pipelineName` after its option text was read.
void writeTypoNotes(quor::StringRef pipelineName, const vorn::detail::PassOptions &record,
                    quor::raw_ostream &os);

} // namespace vgp

#endif

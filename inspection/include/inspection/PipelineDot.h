//===- PipelineDot.h - A built pipeline as a Graphviz picture -------------===//
//
// The picture of a pipeline is a graph in the DOT language: every pass
// manager a cluster labelled with its anchor, nested as the managers are;
// every pass a box "N pass-name" (N its step, from 1 in execution order)
// with one line per field its record sets, `field=value` as option text
// writes it; arrows in execution order. Every label holds only printable text: quotes and
// backslashes are escaped for DOT, and a byte a terminal could act on or that is not UTF-8 shows as
// \xNN.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_PIPELINEDOT_H
#define VGP_INSPECTION_PIPELINEDOT_H

#include "inspection/Export.h"
#include "inspection/PipelineDiff.h"
#include "inspection/PipelineSteps.h"

#include "vorn/PassManager.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vgp {

/// The picture of `manager`, with `title` (say, the pipeline text) above it.
VGP_INSPECTION_API std::string pipelineDot(const vorn::OpPassManager &manager,
                                           std::string_view title);

/// The picture of a diff (diffPipelines) of the pipelines whose steps are
/// `a` and `b`: their steps aligned as the diff aligns them, in clusters by
/// anchor; a step both run alike in grey, and marked in colour a step only A
/// runs ("- A7", red), one only B runs ("+ B7", green) and one both run with
/// other values ("~ A15 B7", amber, with a line per difference as the text
/// form writes it). The titles name the two sides; a third title line says
/// when only the grouping into nested managers differs.
VGP_INSPECTION_API std::string diffDot(const PipelineDiffResult &diff,
                                       const std::vector<PipelineStep> &a,
                                       const std::vector<PipelineStep> &b, std::string_view titleA,
                                       std::string_view titleB);

/// pipelineDot and diffDot, written to `out` as they are drawn.
VGP_INSPECTION_API void writePipelineDot(std::ostream &out, const vorn::OpPassManager &manager,
                                         std::string_view title);
VGP_INSPECTION_API void writeDiffDot(std::ostream &out, const PipelineDiffResult &diff,
                                     const std::vector<PipelineStep> &a,
                                     const std::vector<PipelineStep> &b, std::string_view titleA,
                                     std::string_view titleB);
/// The same picture of a comparison, drawn as it walks the pipelines.
VGP_INSPECTION_API void writeDiffDot(std::ostream &out, const PipelineComparison &diff,
                                     std::string_view titleA, std::string_view titleB);

/// `text` as the inside of a DOT string: printable, quotes and backslashes
/// escaped, and `&` written `&amp;` so that Graphviz shows it as it is.
VGP_INSPECTION_API std::string dotEscaped(std::string_view text);

} // namespace vgp

#endif

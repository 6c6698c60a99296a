//===- PipelineReading.h - Pipeline text into a built pass manager --------===//
//
// The single entry for reading the pipeline text a user gives: `NAME` or
// `NAME{option text}`, white space allowed around it. The text is read once,
// through the registry's typed path, and nothing is written anywhere: a
// failure comes back as data, with the column it points at.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_PIPELINEREADING_H
#define VGP_INSPECTION_PIPELINEREADING_H

#include "inspection/Export.h"

#include "vorn/PassManager.h"
#include "vorn/PassOptions.h"
#include "vorn/PassRegistry.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace vgp {

/// Why a pipeline text was refused.
struct PipelineTextFailure {
  /// The whole pipeline text as given.
  std::string text;
  /// 0-based byte index into `text` that the message points at.
  size_t column = 0;
  /// One line, without "error: ", e.g. "unknown pipeline 'x'". Bytes taken
  /// from the text are quoted (escaped) already.
  std::string message;
  /// The failure is an unknown pipeline or pass name (a usage error for a
  /// tool) rather than text that does not read.
  bool unknownName = false;

  /// The message as a tool prints it: "error: <message>\n", then the text
  /// (escaped, a window around the column when long) and a caret line.
  VGP_INSPECTION_API std::string report() const;
};

struct ReadPipeline {
  /// The built passes, anchored on "builtin.module".
  std::unique_ptr<vorn::OpPassManager> manager;
  /// NAME when the text is one named pipeline, else the text.
  std::string pipeline;
  /// Its option text as given ("" when none, or not one named pipeline).
  std::string options;
  /// The registry entry of the named pipeline; null when the text is not one
  /// named pipeline.
  std::shared_ptr<const vorn::PassPipelineInfo> info;
  /// The options record the pipeline was built from (null likewise).
  vorn::OwnedPassOptions record;
};

/// Reads pipeline text and builds it. One parse; nothing written anywhere.
/// On failure `result` is left as it was.
VGP_INSPECTION_API bool readPipeline(std::string_view text, ReadPipeline &result,
                                     PipelineTextFailure &failure);

/// Reads the option text of a named pipeline into a fresh record of `info`.
/// `text` is the whole pipeline text and `optionsOffset` where the option
/// text starts in it, so that a failure points into the whole text.
VGP_INSPECTION_API vorn::OwnedPassOptions
readPipelineOptions(const vorn::PassPipelineInfo &info, std::string_view text,
                    size_t optionsOffset, std::string_view options, PipelineTextFailure &failure);

/// What a tool's `print` writes for a pipeline text (no trailing newline):
/// `NAME{...}` with every option as its record prints it.
VGP_INSPECTION_API bool printPipeline(std::string_view text, std::string &printed,
                                      PipelineTextFailure &failure);

/// printPipeline of a record read already: `NAME{...}`.
VGP_INSPECTION_API std::string printPipelineRecord(std::string_view name,
                                                   const vorn::detail::PassOptions &record);

} // namespace vgp

#endif

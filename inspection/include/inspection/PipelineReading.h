//===- PipelineReading.h - Pipeline text into a built pass manager --------===//
//
// The single entry for reading the pipeline text a user gives, in the whole
// pipeline grammar (vorn/PipelineText.h): passes, registered pipelines,
// nested managers, anchored on "builtin.module". The text is read once and
// nothing is written anywhere: a failure comes back as data, with the column
// it points at.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_PIPELINEREADING_H
#define VGP_INSPECTION_PIPELINEREADING_H

#include "inspection/Export.h"
#include "inspection/OptionsRecord.h"

#include "quor/CommandLine.h"

#include "vorn/PassManager.h"
#include "vorn/PassOptions.h"
#include "vorn/PipelineRegistry.h"
#include "vorn/PipelineText.h"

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
  /// Where `column` stands as people count it: the 1-based line, and the
  /// 1-based column in characters on that line.
  quor::cl::TextPosition place;
  /// One line, without "error: ", e.g. "unknown pass or pipeline 'x'". Bytes taken
  /// from the text are quoted (escaped) already.
  std::string message;
  /// The failure is an unknown pipeline or pass name (a usage error for a
  /// tool) rather than text that does not read.
  bool unknownName = false;
  /// Where the text came from, for the report: a file's path or "<stdin>";
  /// empty for text given directly. The reading functions leave it as it
  /// was; the caller that read the text sets it.
  std::string source;

  /// The message as a tool prints it: "error: <message>\n", then the text
  /// (escaped, a window around the column when long) and a caret line. Text
  /// of several lines, or with a source, is reported by its place instead:
  /// "[SOURCE:]LINE:COLUMN: error: <message>", the line as it stands and the
  /// caret (quor::cl::printErrorAtPlace).
  VGP_INSPECTION_API std::string report() const;
};

struct ReadPipeline {
  /// The built passes, anchored on "builtin.module"; null when read for its
  /// text only (PipelineNeed::Text).
  std::unique_ptr<vorn::OpPassManager> manager;
  /// NAME when the text is one named pipeline, else the text.
  std::string pipeline;
  /// Its option text as given ("" when none, or not one named pipeline).
  std::string options;
  /// The registry entry of the named pipeline; null when the text is not one
  /// named pipeline.
  std::shared_ptr<const vorn::PassPipelineInfo> info;
  /// The options record the pipeline was built from (null likewise, and for
  /// a pipeline registered without a typed path).
  std::shared_ptr<const OptionsRecord> record;
  /// The text as read: its elements, unexpanded.
  vorn::PipelineText text;
};

/// Reads pipeline text and builds it. One parse; nothing written anywhere.
/// On failure `result` is left as it was.
VGP_INSPECTION_API bool readPipeline(std::string_view text, ReadPipeline &result,
                                     PipelineTextFailure &failure);

/// What a reader of pipeline text goes on to use of it.
enum class PipelineNeed {
  /// The built passes (ReadPipeline::manager).
  Passes,
  /// Only the text as read: the passes are built only to see that they
  /// build, where building can fail, and `manager` is left null. Nothing is
  /// refused that readPipeline would accept, or accepted that it refuses.
  Text,
};

/// readPipeline of what `need` says is used.
VGP_INSPECTION_API bool readPipeline(std::string_view text, PipelineNeed need, ReadPipeline &result,
                                     PipelineTextFailure &failure);

/// What readPipeline gives for `NAME{optionText}`, built from `record`
/// instead: a record of `info`'s pipeline whose options were set as typed
/// values (setOptionValue, OptionValues.h). No text is read: `optionText` is
/// only reported, as ReadPipeline::options, so it is the text those values
/// stand for.
VGP_INSPECTION_API ReadPipeline
buildNamedPipeline(std::shared_ptr<const vorn::PassPipelineInfo> info,
                   std::shared_ptr<const OptionsRecord> record, std::string optionText);

/// What a tool's `print` writes for a pipeline text (no trailing newline):
/// for one named pipeline `NAME{...}` with every option as its record prints
/// it, else the canonical form of the whole text (every element explicit,
/// unexpanded).
VGP_INSPECTION_API bool printPipeline(std::string_view text, std::string &printed,
                                      PipelineTextFailure &failure);

/// printPipeline of a pipeline read already (readPipeline).
VGP_INSPECTION_API std::string printedPipeline(const ReadPipeline &pipeline);

/// `NAME{...}` with every option of `record` as it prints itself.
VGP_INSPECTION_API std::string printPipelineRecord(std::string_view name,
                                                   const OptionsRecord &record);

} // namespace vgp

#endif

//===- Notes.h - Option values a pipeline accepts but likely did not mean -===//
//
// The pipelines hand over hints as data (vorn::OptionHint); here each hint
// is checked against a record that was read, giving notes as data. Nothing
// here knows a pipeline or an option by name. TextFormat.h words a note for
// people, NotesJson.h writes it as JSON.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_NOTES_H
#define VGP_INSPECTION_NOTES_H

#include "inspection/Export.h"
#include "inspection/OptionValues.h"
#include "inspection/OptionsRecord.h"
#include "inspection/PipelineReading.h"

#include "vorn/PassOptions.h"
#include "vorn/PipelineRegistry.h"

#include <string>
#include <vector>

namespace vgp {

struct OptionNote {
  enum class Kind {
    /// A value none of the values the builder tells apart.
    NotOneOf,
    /// An empty value for an option the builder needs.
    MissingRequired,
    /// A value the builder narrows to 32 bits.
    Narrowed,
    /// A value none of those the option is known to take.
    Unknown,
  };
  Kind kind;
  std::string pipeline;
  std::string option;
  /// The option's kind and its value as read.
  OptionKind valueKind = OptionKind::String;
  OptionValue value;
  /// NotOneOf: the values the builder tells apart. Unknown: the known
  /// values, then the patterns of known families.
  std::vector<std::string> expected;
  /// NotOneOf, Unknown: the one expected value close to `value`, or empty.
  std::string suggestion;
  /// Narrowed: the value the fields receive, in decimal.
  std::string received;
  /// The hint's consequence; Unknown: what the known values are ("NVIDIA
  /// chip"), possibly empty.
  std::string consequence;
};

/// The notes on `record`, a record of the pipeline `info` after its option
/// text was read, in the order of the pipeline's hints.
VGP_INSPECTION_API std::vector<OptionNote> optionNotes(const vorn::PassPipelineInfo &info,
                                                       const OptionsRecord &record);

/// The notes on a pipeline read from text: optionNotes of its record, none
/// when the text is not one named pipeline.
VGP_INSPECTION_API std::vector<OptionNote> pipelineNotes(const ReadPipeline &pipeline);

} // namespace vgp

#endif

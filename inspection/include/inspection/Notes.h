//===- Notes.h - Option values a pipeline accepts but likely did not mean -===//
//
// The pipelines hand over hints as data (vorn::OptionHint); here each hint
// is checked against a record that was read, giving notes as data. Nothing
// here knows a pipeline or an option by name. TextFormat.h words a note for
// people, NotesJson.h writes it as JSON.
//
// Every named pipeline of a text is checked, wherever it stands:
// `cse,NAME{...}`, `builtin.module(NAME{...})`, nested deeper. A note on a
// pipeline that is not the whole text carries the place of the pipeline's
// name, so that a reader can tell which of several it is about.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_NOTES_H
#define VGP_INSPECTION_NOTES_H

#include "inspection/Export.h"
#include "inspection/OptionValues.h"
#include "inspection/OptionsRecord.h"
#include "inspection/PipelineReading.h"

#include "quor/CommandLine.h"
#include "vorn/PassOptions.h"
#include "vorn/PipelineRegistry.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vgp {

/// Where a named pipeline stands in the text it was read from.
struct NotePlace {
  /// 0-based byte index of the pipeline's name in the whole text.
  size_t offset = 0;
  /// The same place as people count it: the 1-based line, and the 1-based
  /// column in characters on that line (quor::cl::positionInText).
  quor::cl::TextPosition position;
};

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
  /// Where the pipeline stands when the text holds more than it; empty for
  /// a pipeline that is the whole text.
  std::optional<NotePlace> place;
};

/// The notes on `record`, a record of the pipeline `info` after its option
/// text was read, in the order of the pipeline's hints.
VGP_INSPECTION_API std::vector<OptionNote> optionNotes(const vorn::PassPipelineInfo &info,
                                                       const OptionsRecord &record);

/// The notes on a pipeline read from text: for one named pipeline
/// optionNotes of its record; else those of every named pipeline in the
/// text, in the order they stand there, each with its place.
VGP_INSPECTION_API std::vector<OptionNote> pipelineNotes(const ReadPipeline &pipeline);

} // namespace vgp

#endif

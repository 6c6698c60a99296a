//===- Explain.h - What one option of a pipeline reaches ------------------===//
//
// The option's reach is measured, not looked up: the pipeline is built once
// as given and again with the option at other values (trial values chosen by
// the option's kind and the values its pipeline knows it to take, each
// inside the kind's range, set on a copy of the record through the typed
// option), all else equal. Steps that come and go
// show that the option chooses passes; paired steps whose fields differ show
// the fields it reaches, with the values those fields receive.
//
// The result is data (OptionExplanation); ExplainJson.h and TextFormat.h
// write it.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_EXPLAIN_H
#define VGP_INSPECTION_EXPLAIN_H

#include "inspection/Export.h"
#include "inspection/Notes.h"
#include "inspection/OptionValues.h"
#include "inspection/PipelineReading.h"
#include "inspection/PipelineSteps.h"
#include "inspection/RecordFields.h"
#include "inspection/TrialValues.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vgp {

/// The option explained, as the pipeline text set it.
struct ExplainedOption {
  std::string name;
  OptionKind kind = OptionKind::Bool;
  OptionValue value;
  std::string description;
};

/// A step that a trial build runs and the first build lacks.
struct AddedStep {
  /// The number of the first build's step it follows (0: before every step).
  size_t after = 0;
  /// Its number in the trial build.
  size_t step = 0;
  std::string anchorPath;
  std::string pass;

  friend bool operator==(const AddedStep &a, const AddedStep &b) {
    return a.after == b.after && a.step == b.step && a.anchorPath == b.anchorPath &&
           a.pass == b.pass;
  }
  friend bool operator!=(const AddedStep &a, const AddedStep &b) { return !(a == b); }
};

/// One more build, with the option at another value.
struct ExplainTrial {
  OptionValue value;
  /// How many steps this build runs.
  size_t steps = 0;
  /// The first build's steps that this build lacks, ascending.
  std::vector<size_t> withoutSteps;
  std::vector<AddedStep> addedSteps;

  bool samePasses() const { return withoutSteps.empty() && addedSteps.empty(); }
};

/// What a reached field receives in one trial that changes it.
struct FieldTrial {
  /// The option's value in that trial.
  OptionValue value;
  FieldValue fieldValue;
};

/// A record field of a step of the first build that some trial changes.
struct ReachedField {
  size_t step = 0;
  std::string anchorPath;
  std::string pass;
  std::string record;
  /// The field's option name, as RecordField names it: `target-chip`.
  std::string field;
  /// What the field holds in the first build.
  FieldValue value;
  /// The trials that change it, in the order they were built.
  std::vector<FieldTrial> trials;
};

struct OptionExplanation {
  /// As ReadPipeline gives them: the pipeline's name and its option text.
  std::string pipeline;
  std::string options;
  ExplainedOption option;
  /// How many steps the first build runs.
  size_t steps = 0;
  std::vector<ExplainTrial> trials;
  /// In the order of the first build's steps, and of each step's fields.
  std::vector<ReachedField> fields;
  /// The notes on the pipeline as given (pipelineNotes).
  std::vector<OptionNote> notes;

  /// The trial that set the option to `value`, or null.
  const ExplainTrial *findTrial(const OptionValue &value) const {
    for (const ExplainTrial &trial : trials)
      if (trial.value == value)
        return &trial;
    return nullptr;
  }

  /// Some trial runs other passes than the first build.
  bool changesPasses() const {
    for (const ExplainTrial &trial : trials)
      if (!trial.samePasses())
        return true;
    return false;
  }
};

/// What one option of one named pipeline (text `NAME` or `NAME{...}`)
/// reaches. False, with `failure` set, when the text does not read, is not
/// one named pipeline, or names no such option.
VGP_INSPECTION_API bool explainOption(std::string_view pipelineText, std::string_view option,
                                      OptionExplanation &result, PipelineTextFailure &failure);

/// The same for a pipeline read already (readPipeline), for callers that
/// also want its notes without reading the text twice.
VGP_INSPECTION_API bool explainOption(const ReadPipeline &pipeline, std::string_view option,
                                      OptionExplanation &result, PipelineTextFailure &failure);

/// The same for a pipeline the caller is done with but for its name and
/// text: its passes and record, and the record and option text its text's
/// elements hold (each a copy of a long option value), go as soon as the
/// explanation no longer needs them; the elements keep their names and
/// places. Refused, the pipeline is left as it was.
VGP_INSPECTION_API bool explainOptionReleasing(ReadPipeline &pipeline, std::string_view option,
                                               OptionExplanation &result,
                                               PipelineTextFailure &failure);

/// A value as explain reports it: option text (formatOptionValue), but ""
/// for the empty string and the bytes as they are when no option text can
/// hold them.
VGP_INSPECTION_API std::string reportedValue(OptionKind kind, const OptionValue &value);

} // namespace vgp

#endif

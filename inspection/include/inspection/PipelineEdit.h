//===- PipelineEdit.h - A built pipeline as a value that edits return -----===//
//
// An EditablePipeline is a built pass manager held as an immutable value:
// copies share it, two values are equal when their managers are (so equal
// values have one fingerprint), and every edit returns a new value or an
// error, never changing the value it was asked of. Registered pipelines are
// expanded into their passes when text is read, so the steps of a value are
// the steps of its manager, numbered from 1 depth-first (collectSteps).
//
// A selector picks steps: one by its number, or every step of one pass by
// the pass's name. Selected steps can be removed, have pipeline text
// inserted before or after them or put in their place, or have fields of
// their records set. Inserted text is read with the whole grammar in the
// step's nesting: for a step inside `gpu.module(...)` it is read for a
// gpu.module manager, where a registered pipeline builds as it would there.
// Fields are set through the pass registry, with the checks and messages of
// `name{field=value}` text.
//
// An edit rebuilds the manager as OpPassManager::nest builds one: nestings
// on one operation that an edit brings together become one, and a nesting
// without passes is dropped, as reading drops one. An edit that would nest
// managers deeper than text may (vorn::kMaxPipelineNesting) is refused as
// reading refuses such text, BadText "pipeline text nests deeper than 200
// levels", so that every value prints and reads back. An edit costs a copy
// of every pass, whatever it changes.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_PIPELINEEDIT_H
#define VGP_INSPECTION_PIPELINEEDIT_H

#include "inspection/Export.h"
#include "inspection/OptionValues.h"

#include "quor/CommandLine.h"

#include "vorn/Pass.h"
#include "vorn/PassManager.h"
#include "vorn/PipelineText.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vgp {

/// Why an edit was refused.
struct PipelineEditError {
  enum class Kind {
    /// A step number outside the steps of the pipeline.
    StepOutOfRange,
    /// A pass name that no step of the pipeline runs.
    UnknownPass,
    /// Pipeline text that does not read; `offset` points into it.
    BadText,
    /// A field that the selected pass's record does not have.
    UnknownField,
    /// A value that the field refuses, or that option text cannot hold.
    BadFieldValue,
    /// A value of another type than the field's: a string for a bool field.
    WrongValueType,
    /// A pass that the pass registry does not know, so it has no typed fields.
    UnregisteredPass,
    /// A manager on another operation than the pipeline's.
    WrongAnchor,
  };
  Kind kind = Kind::BadText;
  /// One line, without "error: ". Bytes taken from names and values are
  /// quoted (escaped) already.
  std::string message;
  /// BadText: the byte offset into the text given that the message points at.
  size_t offset = 0;
  /// BadText: where `offset` stands as people count it (quor::cl::positionInText).
  quor::cl::TextPosition place;
};

/// The kind as every surface names it: "step-out-of-range", "unknown-pass",
/// "bad-text", "unknown-field", "bad-field-value", "wrong-value-type",
/// "unregistered-pass" or "wrong-anchor".
VGP_INSPECTION_API const char *editErrorKindName(PipelineEditError::Kind kind);

/// A value, or the error that refused it.
template <typename T> class EditResult {
public:
  // Implicit, so that an edit returns either alternative as it is.
  EditResult(T value) : outcome(std::in_place_index<0>, std::move(value)) {}
  EditResult(PipelineEditError error) : outcome(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return outcome.index() == 0; }
  explicit operator bool() const { return ok(); }

  /// The value; call only when ok().
  const T &value() const & { return *std::get_if<0>(&outcome); }
  T &&value() && { return std::move(*std::get_if<0>(&outcome)); }
  /// The error; call only when !ok().
  const PipelineEditError &error() const { return *std::get_if<1>(&outcome); }

private:
  std::variant<T, PipelineEditError> outcome;
};

/// Picks steps of a pipeline: one by its number, or every step of a pass.
class VGP_INSPECTION_API StepSelector {
public:
  /// The step numbered `number`, counted from 1 as collectSteps counts.
  static StepSelector step(size_t number) { return StepSelector(number); }
  /// Every step of the pass named `name`, as pipeline text names it.
  static StepSelector pass(std::string name) { return StepSelector(std::move(name)); }

  bool picksByNumber() const { return selected.index() == 0; }
  /// Call only when picksByNumber().
  size_t number() const { return *std::get_if<0>(&selected); }
  /// Call only when !picksByNumber().
  const std::string &passName() const { return *std::get_if<1>(&selected); }

private:
  explicit StepSelector(size_t number) : selected(std::in_place_index<0>, number) {}
  explicit StepSelector(std::string name) : selected(std::in_place_index<1>, std::move(name)) {}

  std::variant<size_t, std::string> selected;
};

/// One field to set, by the name pipeline text gives it.
struct FieldSetting {
  /// In kebab case: `target-chip`.
  std::string name;
  /// A bool for a bool field, either integer alternative for an int32 or
  /// uint32 field (whose range the field's reader checks, as in text), a
  /// string for a string field, a list for a list field (its elements
  /// replace the record's).
  OptionValue value;
};

/// A copy of `pass` with `settings` set, in order, and every other field as
/// it is. The settings are read as the pass registry reads
/// `name{field=value ...}`: the same refusals with the same messages (an
/// unknown field with "did you mean", a value out of range, a scalar field
/// set twice).
VGP_INSPECTION_API EditResult<std::shared_ptr<const vorn::Pass>>
withPassFields(const vorn::Pass &pass, const std::vector<FieldSetting> &settings);

/// A built pipeline as an immutable value; see the top of this file.
class VGP_INSPECTION_API EditablePipeline {
public:
  /// No passes, on "builtin.module".
  EditablePipeline();
  /// Takes `manager` over; null gives an empty pipeline on "builtin.module".
  explicit EditablePipeline(std::unique_ptr<vorn::OpPassManager> manager);
  /// A value holding copies of the passes of `manager`.
  static EditablePipeline copyOf(const vorn::OpPassManager &manager);
  /// Reads and builds pipeline text as readPipeline does, on
  /// "builtin.module"; text that is one anchored form on another operation,
  /// `gpu.module(...)`, as print() writes a value on it, is read for a
  /// manager on that operation. A refusal is BadText, with readPipeline's
  /// column.
  static EditResult<EditablePipeline> read(std::string_view text);

  /// The built manager; it lives as long as any value that shares it.
  const vorn::OpPassManager &manager() const { return *built; }
  /// Every step, in every nesting.
  size_t passCount() const { return built->getNumPasses(); }

  /// Without the steps that any of `selectors` picks.
  EditResult<EditablePipeline> without(const std::vector<StepSelector> &selectors) const;
  /// With `text` read and inserted before each step that `selector` picks.
  EditResult<EditablePipeline> insertBefore(const StepSelector &selector,
                                            std::string_view text) const;
  /// With `text` read and inserted after each step that `selector` picks.
  EditResult<EditablePipeline> insertAfter(const StepSelector &selector,
                                           std::string_view text) const;
  /// With each step that `selector` picks replaced by `text`, read.
  EditResult<EditablePipeline> replace(const StepSelector &selector, std::string_view text) const;
  /// With `settings` set on each step that `selector` picks (withPassFields).
  EditResult<EditablePipeline> withFields(const StepSelector &selector,
                                          const std::vector<FieldSetting> &settings) const;

  /// The pipeline as a tree of pipeline text: nestings and passes, sharing
  /// this value's passes, with no pipeline left unexpanded.
  vorn::PipelineText text() const;
  /// The canonical pipeline text of text(), as printPipelineText writes it.
  /// It reads back (read) to an equal value: every value that reading and
  /// the edits make nests at most kMaxPipelineNesting levels deep, as text
  /// may. A value adopted from a manager (the constructor, copyOf) reads
  /// back when pipeline text can describe that manager: operation names
  /// that are names of the grammar, registered passes, at most
  /// kMaxPipelineNesting levels.
  std::string print() const;
  /// Appends copies of the passes to `manager`, as reading print() into it
  /// would. WrongAnchor, with `manager` unchanged, when it runs on another
  /// operation than this pipeline.
  std::optional<PipelineEditError> appendTo(vorn::OpPassManager &manager) const;

  friend bool operator==(const EditablePipeline &lhs, const EditablePipeline &rhs) {
    return lhs.built == rhs.built || *lhs.built == *rhs.built;
  }
  friend bool operator!=(const EditablePipeline &lhs, const EditablePipeline &rhs) {
    return !(lhs == rhs);
  }

private:
  /// Never null.
  std::shared_ptr<const vorn::OpPassManager> built;
};

} // namespace vgp

#endif

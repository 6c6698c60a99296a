//===- PipelineRegistry.h - Pipelines registered by name ------------------===//
//
// The process-wide registry of pipelines. A pipeline is registered with two
// callbacks: one that fills a pass manager from option text, one that hands
// out a default options record so its options can be listed. The registry is
// safe to use from several threads; a program registering a name again
// replaces its entry, and callers that looked up the old entry keep a valid
// copy of it. Inside a plugin's registration (Plugin.h) a name that is taken,
// by a pipeline or a pass, fails the plugin's load instead.
//
//===----------------------------------------------------------------------===//
#ifndef VORN_PIPELINEREGISTRY_H
#define VORN_PIPELINEREGISTRY_H

#include "quor/ArrayRef.h"
#include "quor/LogicalResult.h"
#include "quor/StringRef.h"
#include "quor/Twine.h"
#include "quor/function_ref.h"
#include "quor/raw_ostream.h"
#include "vorn/Export.h"
#include "vorn/PassManager.h"
#include "vorn/PassOptions.h"
#include "vorn/RegistrationOrigin.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vorn {

using PassRegistryFunction = std::function<quor::LogicalResult(
    OpPassManager &, quor::StringRef options,
    quor::function_ref<quor::LogicalResult(const quor::Twine &)> errorHandler)>;
using PassOptionsFunction =
    std::function<void(quor::function_ref<void(const detail::PassOptions &)>)>;

/// An options record owned through its framework base.
using OwnedPassOptions = std::unique_ptr<detail::PassOptions>;

/// What a pipeline's builder makes of one option's value, handed over as data
/// for tools that point out likely mistakes. Neither the framework nor the
/// pipelines word a message from it; a tool does.
struct OptionHint {
  enum class Kind {
    /// The builder tells `values` apart and treats any other value as
    /// `consequence` says.
    OneOf,
    /// An empty value is accepted, though the option is needed; `consequence`
    /// says what the builder does without it.
    Required,
    /// The value reaches 32-bit signed record fields as its low 32 bits.
    NarrowedToInt32,
    /// The values the option is known to take: `values` and every value
    /// that one of `patterns` matches. Any other value still passes
    /// through unchanged; it is only likely a mistake.
    Known,
  };
  Kind kind;
  /// The option's textual name.
  std::string option;
  /// OneOf: the values the builder tells apart, in the order to show them.
  /// Known: values the option is known to take, in the order to show them.
  /// Either way they are the option's known values.
  std::vector<std::string> values;
  /// OneOf, Required: what the builder does with a value the hint warns
  /// about, e.g. "the XeVM builder takes the lane path". NarrowedToInt32:
  /// which fields receive the value, e.g. "the index bit-width fields".
  /// Known: what the values are, for a note on any other value, e.g.
  /// "NVIDIA chip"; empty to say nothing of them.
  std::string consequence;
  /// Known: families of values, each a pattern in which `N` stands for one
  /// decimal digit and every other character for itself: "sm_NN" matches
  /// sm_75 and sm_90, not sm_9 or sm_100.
  std::vector<std::string> patterns;

  // One maker per kind, so that a pipeline's list of hints reads as what
  // each hint says.
  static OptionHint oneOf(std::string option, std::vector<std::string> values,
                          std::string consequence) {
    return {Kind::OneOf, std::move(option), std::move(values), std::move(consequence), {}};
  }
  static OptionHint required(std::string option, std::string consequence) {
    return {Kind::Required, std::move(option), {}, std::move(consequence), {}};
  }
  static OptionHint narrowedToInt32(std::string option, std::string fields) {
    return {Kind::NarrowedToInt32, std::move(option), {}, std::move(fields), {}};
  }
  static OptionHint known(std::string option, std::string what, std::vector<std::string> values,
                          std::vector<std::string> patterns = {}) {
    return {Kind::Known, std::move(option), std::move(values), std::move(what),
            std::move(patterns)};
  }
};

/// The typed side of a registered pipeline, beside the two callbacks: how to
/// make its options record and how to build from one. With it a caller reads
/// option text once, into a record it owns, with errors where it chooses.
struct TypedPipeline {
  /// A fresh record with every option at its initial value.
  std::function<OwnedPassOptions()> createOptions;
  /// Appends the pipeline built from `options`, a record made by
  /// createOptions.
  std::function<void(OpPassManager &, const detail::PassOptions &)> build;
  std::vector<OptionHint> hints;
};

class PassPipelineInfo;

namespace detail {
void setPipelineOrigin(PassPipelineInfo &info, const RegistrationOrigin &origin);
} // namespace detail

/// One registered pipeline.
class VORN_API PassPipelineInfo {
public:
  PassPipelineInfo(quor::StringRef argument, quor::StringRef description,
                   const PassRegistryFunction &builder, PassOptionsFunction optionsHandler,
                   TypedPipeline typed = TypedPipeline());

  quor::StringRef getPassArgument() const { return argument; }
  quor::StringRef getPassDescription() const { return description; }

  /// Reads `options` and appends the pipeline to `manager`. On failure the
  /// manager is unchanged.
  quor::LogicalResult
  addToPipeline(OpPassManager &manager, quor::StringRef options,
                quor::function_ref<quor::LogicalResult(const quor::Twine &)> errorHandler) const;

  /// Calls `handler` with a default options record of the pipeline.
  void withOptions(quor::function_ref<void(const detail::PassOptions &)> handler) const;

  // The typed path. Entries registered without one (registerPassPipeline
  // with four arguments) have only the callbacks above.

  bool hasTypedPath() const { return static_cast<bool>(typed.createOptions); }

  /// A fresh record with every option at its initial value; null without a
  /// typed path.
  OwnedPassOptions createDefaultOptions() const;

  /// Reads `options` into a fresh record, errors to `errorStream`. Null when
  /// the text does not parse (or without a typed path, after an error).
  OwnedPassOptions parseOptions(quor::StringRef options, quor::raw_ostream &errorStream) const;

  /// Appends the pipeline built from `record`, made by this entry.
  void buildFromOptions(OpPassManager &manager, const detail::PassOptions &record) const;

  /// Reads `options` and appends the pipeline to `manager`, with errors to
  /// `errorStream`; on failure the manager is unchanged. Without a typed path
  /// this is addToPipeline, whose callback reports where it chooses.
  quor::LogicalResult addToPipeline(OpPassManager &manager, quor::StringRef options,
                                    quor::raw_ostream &errorStream) const;

  /// Data on option values that the builder accepts but likely did not mean.
  quor::ArrayRef<OptionHint> getOptionHints() const {
    return quor::ArrayRef<OptionHint>(typed.hints);
  }

  /// Built in, or the plugin that registered the pipeline.
  const RegistrationOrigin &getOrigin() const { return origin; }

  /// The entry registered under `name`, or null.
  static std::shared_ptr<const PassPipelineInfo> lookup(quor::StringRef name);
  /// Every entry, ordered by name.
  static std::vector<std::shared_ptr<const PassPipelineInfo>> getAll();

private:
  std::string argument;
  std::string description;
  PassRegistryFunction builder;
  PassOptionsFunction optionsHandler;
  TypedPipeline typed;
  RegistrationOrigin origin;

  friend void detail::setPipelineOrigin(PassPipelineInfo &info, const RegistrationOrigin &origin);
};

/// Registers a pipeline under `argument`, replacing an entry of that name.
/// While a plugin loads, the pipeline is staged with the plugin's other
/// registrations, and a name that is taken fails the load.
VORN_API void registerPassPipeline(quor::StringRef argument, quor::StringRef description,
                                   const PassRegistryFunction &function,
                                   PassOptionsFunction optionsHandler);
/// The same, with the typed side of the pipeline.
VORN_API void registerPassPipeline(quor::StringRef argument, quor::StringRef description,
                                   const PassRegistryFunction &function,
                                   PassOptionsFunction optionsHandler, TypedPipeline typed);

/// Splits pipeline text, `NAME` or `NAME{option text}` with white space and
/// comments (`#` to the end of the line, outside the option text) allowed
/// around it, into the name and the option text. A name ends where pipeline
/// text ends one (at white space, `#`, `,`, `(`, `)`, `{` or `}`). Fails,
/// after writing an error to `errorStream`, on an empty name, unbalanced
/// braces, an unterminated quote, or text after the closing brace.
VORN_API quor::LogicalResult splitPipelineText(quor::StringRef text, quor::StringRef &name,
                                               quor::StringRef &options,
                                               quor::raw_ostream &errorStream);

/// Reads pipeline text (the grammar of PipelineText.h: passes, pipelines
/// and nested managers; `NAME{option text}` among them) and appends it to
/// `manager`. A refused text leaves the manager unchanged and writes one
/// report to `errorStream` in a single write: for text of one line the
/// message with a caret under its column in the whole text, for text of
/// several lines "LINE:COLUMN: error: ..." and the line with the caret
/// (quor::cl::printErrorAtPlace).
VORN_API quor::LogicalResult parsePassPipeline(quor::StringRef text, OpPassManager &manager,
                                               quor::raw_ostream &errorStream = quor::errs());

} // namespace vorn

#endif

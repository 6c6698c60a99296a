//===- PassPipelineRegistration.h - Register a typed pipeline builder -----===//
#ifndef PASS_OPTIONS_PASSPIPELINEREGISTRATION_H
#define PASS_OPTIONS_PASSPIPELINEREGISTRATION_H

#include "quor/LogicalResult.h"
#include "quor/StringRef.h"
#include "quor/Twine.h"
#include "quor/function_ref.h"
#include "quor/raw_ostream.h"
#include "vorn/PassManager.h"
#include "vorn/PipelineRegistry.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vorn {

/// Registers a builder that takes a typed options record under a name.
/// Constructing one performs the registration; the object holds nothing and
/// may be discarded at once.
///
/// Each run by name builds a fresh default record, reads the option text into
/// it (errors go to quor::errs()), and on success calls the builder. On
/// failure nothing is added and the registry's error handler is not used:
/// the parser has already reported the error.
template <typename Options> struct PassPipelineRegistration {
  using Builder = std::function<void(OpPassManager &, const Options &)>;

  PassPipelineRegistration(quor::StringRef name, quor::StringRef description, Builder builder)
      : PassPipelineRegistration(name, description, std::move(builder), {}) {}

  /// The same, with data on option values that the builder accepts but likely
  /// did not mean (see OptionHint).
  PassPipelineRegistration(quor::StringRef name, quor::StringRef description, Builder builder,
                           std::vector<OptionHint> hints) {
    PassRegistryFunction pipeline =
        [builder](
            OpPassManager &manager, quor::StringRef optionText,
            quor::function_ref<quor::LogicalResult(const quor::Twine &)>) -> quor::LogicalResult {
      Options options;
      if (quor::failed(options.parseFreshFromString(optionText, quor::errs())))
        return quor::failure();
      builder(manager, options);
      return quor::success();
    };
    PassOptionsFunction listing =
        [](quor::function_ref<void(const detail::PassOptions &)> handler) {
          Options options;
          handler(options);
        };
    TypedPipeline typed;
    typed.createOptions = []() -> OwnedPassOptions { return std::make_unique<Options>(); };
    typed.build = [builder](OpPassManager &manager, const detail::PassOptions &record) {
      // PassOptions is a virtual base: only a dynamic cast reaches the record.
      builder(manager, dynamic_cast<const Options &>(record));
    };
    typed.hints = std::move(hints);
    registerPassPipeline(name, description, pipeline, std::move(listing), std::move(typed));
  }
};

} // namespace vorn

#endif

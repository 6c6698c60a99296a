//===- PassPipelineRegistration.h - Register a typed pipeline builder -----===//
#ifndef PASS_OPTIONS_PASSPIPELINEREGISTRATION_H
#define PASS_OPTIONS_PASSPIPELINEREGISTRATION_H

#include "quor/LogicalResult.h"
#include "quor/StringRef.h"
#include "quor/Twine.h"
#include "quor/function_ref.h"
#include "quor/raw_ostream.h"
#include "vorn/PassManager.h"
#include "vorn/PassRegistry.h"

#include <functional>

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

  PassPipelineRegistration(quor::StringRef name, quor::StringRef description, Builder builder) {
    PassRegistryFunction pipeline =
        [builder](
            OpPassManager &manager, quor::StringRef optionText,
            quor::function_ref<quor::LogicalResult(const quor::Twine &)>) -> quor::LogicalResult {
      Options options;
      if (quor::failed(options.parseFromString(optionText, quor::errs())))
        return quor::failure();
      builder(manager, options);
      return quor::success();
    };
    PassOptionsFunction listing =
        [](quor::function_ref<void(const detail::PassOptions &)> handler) {
          Options options;
          handler(options);
        };
    registerPassPipeline(name, description, pipeline, std::move(listing));
  }
};

} // namespace vorn

#endif

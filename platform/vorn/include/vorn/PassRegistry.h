//===- PassRegistry.h - Pipelines registered by name ----------------------===//
//
// The process-wide registry of pipelines. A pipeline is registered with two
// callbacks: one that fills a pass manager from option text, one that hands
// out a default options record so its options can be listed. The registry is
// safe to use from several threads; registering a name again replaces its
// entry, and callers that looked up the old entry keep a valid copy of it.
//
//===----------------------------------------------------------------------===//
#ifndef VORN_PASSREGISTRY_H
#define VORN_PASSREGISTRY_H

#include "quor/LogicalResult.h"
#include "quor/StringRef.h"
#include "quor/Twine.h"
#include "quor/function_ref.h"
#include "quor/raw_ostream.h"
#include "vorn/Export.h"
#include "vorn/PassManager.h"
#include "vorn/PassOptions.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorn {

using PassRegistryFunction = std::function<quor::LogicalResult(
    OpPassManager &, quor::StringRef options,
    quor::function_ref<quor::LogicalResult(const quor::Twine &)> errorHandler)>;
using PassOptionsFunction =
    std::function<void(quor::function_ref<void(const detail::PassOptions &)>)>;

/// One registered pipeline.
class VORN_API PassPipelineInfo {
public:
  PassPipelineInfo(quor::StringRef argument, quor::StringRef description,
                   const PassRegistryFunction &builder, PassOptionsFunction optionsHandler);

  quor::StringRef getPassArgument() const { return argument; }
  quor::StringRef getPassDescription() const { return description; }

  /// Reads `options` and appends the pipeline to `manager`. On failure the
  /// manager is unchanged.
  quor::LogicalResult
  addToPipeline(OpPassManager &manager, quor::StringRef options,
                quor::function_ref<quor::LogicalResult(const quor::Twine &)> errorHandler) const;

  /// Calls `handler` with a default options record of the pipeline.
  void withOptions(quor::function_ref<void(const detail::PassOptions &)> handler) const;

  /// The entry registered under `name`, or null.
  static std::shared_ptr<const PassPipelineInfo> lookup(quor::StringRef name);
  /// Every entry, ordered by name.
  static std::vector<std::shared_ptr<const PassPipelineInfo>> getAll();

private:
  std::string argument;
  std::string description;
  PassRegistryFunction builder;
  PassOptionsFunction optionsHandler;
};

/// Registers a pipeline under `argument`, replacing an entry of that name.
VORN_API void registerPassPipeline(quor::StringRef argument, quor::StringRef description,
                                   const PassRegistryFunction &function,
                                   PassOptionsFunction optionsHandler);

/// Splits pipeline text, `NAME` or `NAME{option text}` with white space
/// allowed around it, into the name and the option text. Fails, after
/// writing an error to `errorStream`, on an empty name, unbalanced braces, an
/// unterminated quote, or text after the closing brace.
VORN_API quor::LogicalResult splitPipelineText(quor::StringRef text, quor::StringRef &name,
                                               quor::StringRef &options,
                                               quor::raw_ostream &errorStream);

/// Splits `text`, looks the pipeline up and appends it to `manager`. Errors
/// go to `errorStream`; on failure the manager is unchanged.
VORN_API quor::LogicalResult parsePassPipeline(quor::StringRef text, OpPassManager &manager,
                                               quor::raw_ostream &errorStream = quor::errs());

} // namespace vorn

#endif

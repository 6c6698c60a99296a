//===- RegistrationStage.h - Registrations held back while a plugin loads -===//
//
// While a plugin's registration function runs, the passes and pipelines it
// registers go to a stage of the loading thread, not to the registries. The
// loader commits the stage (every entry or none) once the function has
// returned true, or drops it.
//
//===----------------------------------------------------------------------===//
#ifndef VORN_LIB_REGISTRATIONSTAGE_H
#define VORN_LIB_REGISTRATIONSTAGE_H

#include "quor/LogicalResult.h"
#include "quor/StringRef.h"
#include "quor/function_ref.h"
#include "vorn/PipelineRegistry.h"
#include "vorn/RegistrationOrigin.h"

#include <memory>
#include <string>
#include <vector>

namespace vorn {
namespace detail {

/// A pass registered at run time: its definition and the entry made of it.
struct RuntimePass;

struct RegistrationStage {
  explicit RegistrationStage(RegistrationOrigin origin);
  ~RegistrationStage();
  RegistrationStage(const RegistrationStage &) = delete;
  RegistrationStage &operator=(const RegistrationStage &) = delete;

  RegistrationOrigin origin;
  std::vector<std::unique_ptr<RuntimePass>> passes;
  std::vector<std::shared_ptr<const PassPipelineInfo>> pipelines;
  /// The first registration refused while staging; the load fails with it.
  std::string error;

  bool hasPass(quor::StringRef name) const;
  bool hasPipeline(quor::StringRef name) const;
};

/// The names of the passes `stage` holds, in the order staged.
std::vector<std::string> stagedPassNames(const RegistrationStage &stage);

/// The stage of the calling thread, or null when nothing is staging.
RegistrationStage *currentStage();
/// Makes `stage` (or null) the calling thread's stage.
void setCurrentStage(RegistrationStage *stage);

/// "built in" or "plugin NAME VERSION".
std::string describeOrigin(const RegistrationOrigin &origin);

/// Finds a registered pipeline by name, or null.
using PipelineFinder =
    quor::function_ref<std::shared_ptr<const PassPipelineInfo>(quor::StringRef name)>;

/// Why `name`, wanted for a pipeline of `origin`, is taken (by a pass, by a
/// pipeline `pipelineNamed` finds, or by an entry of `stage`), or empty. For
/// the pipeline registry with its lock held: passes are looked up in the
/// pass registry's current entries, without its lock.
std::string describeTakenForPipeline(quor::StringRef name, const RegistrationOrigin &origin,
                                     PipelineFinder pipelineNamed, const RegistrationStage *stage);

/// Commits every entry of `stage` or, refused with `error` set, none: a
/// name taken in the meantime is refused. Entries registered by other
/// threads while the stage was filled count as taken.
quor::LogicalResult commitStage(RegistrationStage &stage, std::string &error);

/// With the pipeline registry locked: calls `check` with a test of whether a
/// pipeline name is registered and, when it succeeds, adds `pipelines`.
quor::LogicalResult
commitPipelines(const std::vector<std::shared_ptr<const PassPipelineInfo>> &pipelines,
                quor::function_ref<quor::LogicalResult(PipelineFinder registered)> check);

/// The origin of a pipeline made for `stage` (null: built in).
void setPipelineOrigin(PassPipelineInfo &info, const RegistrationOrigin &origin);

} // namespace detail
} // namespace vorn

#endif

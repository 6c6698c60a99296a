//===- PassPlacement.h - Where a builder puts each pass -------------------===//
//
// Shared by the builders, internal to the library.
//
// How records reach their passes, in every builder: a record that holds
// strings is filled by a small function and returned straight into its
// constructor's by-value parameter, where it is built in place, so its
// strings move once, into the pass, not twice. Records of plain numbers and
// flags are filled inline and moved in the same way.
//
//===----------------------------------------------------------------------===//
#ifndef GPU_PIPELINES_LIB_PASSPLACEMENT_H
#define GPU_PIPELINES_LIB_PASSPLACEMENT_H

#include "quor/StringRef.h"
#include "vorn/Pass.h"
#include "vorn/PassManager.h"

#include <memory>

namespace vorn {
namespace gpu {

/// Adds an already created pass to the manager of the nested operations
/// named `operationName`, through a nest call of its own: the builders keep
/// none of the managers that nest returns.
inline void addNested(OpPassManager &pm, quor::StringRef operationName,
                      std::unique_ptr<Pass> pass) {
  pm.nest(operationName).addPass(std::move(pass));
}

/// Adds a device pass: one run on each gpu.module operation.
inline void addOnGpuModule(OpPassManager &pm, std::unique_ptr<Pass> pass) {
  addNested(pm, "gpu.module", std::move(pass));
}

} // namespace gpu
} // namespace vorn

#endif

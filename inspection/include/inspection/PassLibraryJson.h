//===- PassLibraryJson.h - The pass library as JSON -----------------------===//
//
// The passes that pipeline text can name (vorn/PassRegistry.h), as the
// `passes --format=json` documents:
//
//   {"format": "vorn-gpu-pipelines/passes/1",
//    "passes": [{"name": "gpu-kernel-outlining", "summary": ...,
//                "constructor": "createGpuKernelOutliningPass", "record": null}]}
//
//   {"format": "vorn-gpu-pipelines/pass/1",
//    "name": ..., "summary": ..., "constructor": ..., "record": ...,
//    "fields": [{"name": "target-chip", "type": "string", "default": "sm_75"}]}
//
// "record" is null for a pass without a record, which has no fields. "type"
// is the field type's name (bool, int32, uint32, string, list<string>) and
// "default" the record's default, typed as the field is.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_PASSLIBRARYJSON_H
#define VGP_INSPECTION_PASSLIBRARYJSON_H

#include "inspection/Export.h"

#include "vorn/PassRegistry.h"

#include <nlohmann/json.hpp>

namespace vgp {

/// Every pass, ordered by name, without its fields.
VGP_INSPECTION_API nlohmann::ordered_json passLibraryJson();

/// One pass with its fields in declaration order.
VGP_INSPECTION_API nlohmann::ordered_json passInfoJson(const vorn::PassInfo &pass);

} // namespace vgp

#endif

//===- PassLibraryJson.h - The pass library as JSON -----------------------===//
//
// The passes that pipeline text can name (vorn/PassRegistry.h), as the
// `passes --format=json` objects:
//
//   {"passes": [{"pass": "gpu-kernel-outlining", "summary": ...,
//                "constructor": "createGpuKernelOutliningPass", "record": ...}]}
//
//   {"pass": ..., "summary": ..., "constructor": ..., "record": ...,
//    "fields": [{"name": "target-chip", "type": "string", "default": "sm_75"}]}
//
// "record" is "" for a pass without a record, which has no fields. "type" is
// the field type's name (bool, int32, uint32, string, list<string>) and
// "default" the record's default as option text writes it after `name=`.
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

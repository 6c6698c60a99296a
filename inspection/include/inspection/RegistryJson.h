//===- RegistryJson.h - The registered pipelines and their options, as JSON ===//
//
// The `list --format=json` and `options --format=json` documents:
//
//   {"format": "vorn-gpu-pipelines/list/1",
//    "pipelines": [{"name": ..., "description": ...,
//                   "origin": {"plugin": "acme-gpu", "version": "1.2.0"}}]}
//
//   {"format": "vorn-gpu-pipelines/options/1", "pipeline": NAME,
//    "options": [{"name": "cubin-chip", "type": "string", "default": "sm_75",
//                 "description": ..., "knownValues": [...],
//                 "knownPatterns": ["sm_NN", ...]}]}
//
// "origin" says where a pipeline comes from: the plugin's name and version,
// both null for one built in (originJson). "type" is optionTypeName; "default" is typed as the option is, null for an
// option declared without one; "knownValues" and "knownPatterns" are the
// option's KnownValues (empty arrays when the pipeline knows none).
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_REGISTRYJSON_H
#define VGP_INSPECTION_REGISTRYJSON_H

#include "inspection/Export.h"
#include "inspection/OptionValues.h"

#include "vorn/PipelineRegistry.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string_view>
#include <vector>

namespace vgp {

/// Where a pipeline or pass comes from: {"plugin": NAME, "version": VERSION},
/// both null for one built in.
VGP_INSPECTION_API nlohmann::ordered_json originJson(const vorn::RegistrationOrigin &origin);

VGP_INSPECTION_API nlohmann::ordered_json
pipelineListJson(const std::vector<std::shared_ptr<const vorn::PassPipelineInfo>> &pipelines);

/// One option: "name", "type", "default", "description", "knownValues",
/// "knownPatterns".
VGP_INSPECTION_API nlohmann::ordered_json optionInfoJson(const OptionInfo &option);

VGP_INSPECTION_API nlohmann::ordered_json
pipelineOptionsJson(std::string_view pipeline, const std::vector<OptionInfo> &options);

} // namespace vgp

#endif

//===- PipelineRequest.h - A pipeline named on the command line -----------===//
//
// Every command that takes PIPELINE text (`NAME` or `NAME{option text}`)
// goes through here: split the text, look the name up in the registry, read
// the option text into a fresh record or build the pipeline from it. Errors
// are written to standard error once, by the part that finds them.
//
//===----------------------------------------------------------------------===//
#ifndef VORN_GPU_PIPELINES_TOOL_PIPELINEREQUEST_H
#define VORN_GPU_PIPELINES_TOOL_PIPELINEREQUEST_H

#include "quor/StringRef.h"
#include "quor/function_ref.h"
#include "quor/raw_ostream.h"
#include "vorn/PassManager.h"
#include "vorn/PassOptions.h"
#include "vorn/PassRegistry.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace vgp {

/// Writes `value` to standard output, indented, with a final newline.
/// Strings may hold any bytes: invalid UTF-8 is replaced so that the output
/// is always valid JSON.
void printJson(const nlohmann::ordered_json &value);

/// The registry entry for `name`; null, after an error on standard error,
/// when there is none.
std::shared_ptr<const vorn::PassPipelineInfo> findPipeline(quor::StringRef name);

/// A pipeline named on the command line, split into name and option text.
/// `name` and `options` point into the text given to resolvePipeline.
struct PipelineRequest {
  quor::StringRef name;
  quor::StringRef options;
  std::shared_ptr<const vorn::PassPipelineInfo> info;
  /// kSuccess, kRejectedInput (text that does not split) or kUsageError
  /// (unknown pipeline name).
  int failure = 0;
};

/// Splits and looks up `text`, which must outlive the result.
PipelineRequest resolvePipeline(const std::string &text);

/// Reads `options` into a fresh record of `info` and calls `use` with it.
/// False, after a message on `errorStream`, when the text does not parse;
/// `use` is then not called.
bool withParsedOptions(const vorn::PassPipelineInfo &info, quor::StringRef options,
                       quor::raw_ostream &errorStream,
                       quor::function_ref<void(const vorn::detail::PassOptions &)> use);

/// Builds the pipeline of a resolved request into `manager` (anchored on
/// "builtin.module"). False when the option text does not parse; the
/// parser's message is then on standard error and `manager` is unchanged.
bool buildRequest(const PipelineRequest &request, vorn::OpPassManager &manager);

/// Builds `info` from `options` without writing anything; false when the
/// text does not parse.
bool buildSilently(const vorn::PassPipelineInfo &info, quor::StringRef options,
                   vorn::OpPassManager &manager);

/// Writes the notes on likely typos in the options of a resolved request to
/// standard error (nothing when its text does not parse).
void noteLikelyTypos(const PipelineRequest &request);

} // namespace vgp

#endif

//===- FingerprintCommand.cpp - fingerprint: a stable key for a pipeline --===//
#include "Fingerprint.h"
#include "PipelineRequest.h"
#include "ToolCommands.h"

#include "quor/raw_ostream.h"

using nlohmann::ordered_json;

namespace vgp {

int fingerprintPipeline(const std::string &pipeline, OutputFormat format, FingerprintOutput output,
                        Notes notes) {
  PipelineRequest request = resolvePipeline(pipeline);
  if (request.failure != kSuccess)
    return request.failure;
  vorn::OpPassManager manager("builtin.module");
  if (!buildRequest(request, manager))
    return kRejectedInput;
  if (notes == Notes::Show)
    noteLikelyTypos(request);
  if (output == FingerprintOutput::CanonicalForm) {
    // Exactly the bytes that are digested, so that `| sha256sum` agrees.
    quor::outs() << canonicalForm(manager);
    quor::outs().flush();
    return kSuccess;
  }
  std::string digest = fingerprint(manager);
  if (digest.empty()) {
    quor::errs() << "error: the SHA-256 digest could not be computed\n";
    quor::errs().flush();
    return kUsageError;
  }
  if (format == OutputFormat::Json) {
    printJson({{"pipeline", request.name.str()},
               {"options", request.options.str()},
               {"algorithm", "sha256"},
               {"fingerprint", digest}});
    return kSuccess;
  }
  quor::outs() << digest << '\n';
  quor::outs().flush();
  return kSuccess;
}

} // namespace vgp

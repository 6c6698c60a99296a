//===- FingerprintCommand.cpp - fingerprint: a stable key for a pipeline --===//
#include "Command.h"
#include "CommandSupport.h"
#include "PipelineInput.h"

#include "inspection/Fingerprint.h"
#include "inspection/PipelineJson.h"

namespace vgp {
namespace tool {

// Reads the one pipeline of the request and writes either its canonical form or the digest of that
// form, the digest as a bare line or inside a JSON document. Notes go to the error stream, apart
// from the result.
Outcome runFingerprint(const Request &request, std::ostream &out, std::ostream &err) {
  ReadPipeline pipeline;
  PipelineTextFailure failure;
  if (!readPipelineArgument(request, 0, pipeline, failure))
    return reportFailure(request, failure, out, err);
  writeNotes(request, 0, pipeline, err);
  // Tested before the format, so a canonical request ignores --format=json and computes no digest.
  if (request.canonical) {
    // Exactly the bytes that are digested, so that `| sha256sum` agrees.
    writeCanonicalForm(*pipeline.manager, out);
    return Outcome::Success;
  }
  std::string digest = fingerprint(*pipeline.manager);
  // An empty digest means failure, so it is refused before either form of output.
  if (digest.empty())
    return refuse(request,
                  {Refusal::Kind::Internal, "the SHA-256 digest could not be computed",
                   request.pipelines.at(0), 0},
                  Outcome::ToolFailure, out, err);
  if (request.format == OutputFormat::Json) {
    writeJson(out, fingerprintJson(pipeline, digest));
    return Outcome::Success;
  }
  out << digest << '\n';
  return Outcome::Success;
}

} // namespace tool
} // namespace vgp

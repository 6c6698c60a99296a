//===- PassesCommand.cpp - passes: the pass library -----------------------===//
#include "Command.h"
#include "CommandSupport.h"

#include "inspection/PassLibraryJson.h"
#include "inspection/TextFormat.h"

#include "vorn/PassRegistry.h"

namespace vgp {
namespace tool {

int runPasses(const Request &request, std::ostream &out, std::ostream &err) {
  const bool json = request.format == OutputFormat::Json;
  if (request.pass.empty()) {
    if (json)
      writeJson(out, passLibraryJson());
    else
      out << passLibraryText(vorn::passInfos());
    return kSuccess;
  }
  const vorn::PassInfo *pass = vorn::lookupPassInfo(request.pass);
  if (!pass)
    return refuse(
        request,
        {Refusal::Kind::UnknownName,
         "unknown pass " + quotedText(request.pass) + "; 'vorn-gpu-pipelines passes' lists them",
         request.pass, 0},
        kUsageError, out, err);
  if (json)
    writeJson(out, passInfoJson(*pass));
  else
    out << passInfoText(*pass);
  return kSuccess;
}

} // namespace tool
} // namespace vgp

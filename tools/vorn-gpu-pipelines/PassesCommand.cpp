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
    nlohmann::ordered_json library = passLibraryJson();
    if (json)
      writeJson(out, library);
    else
      out << passLibraryText(library);
    return kSuccess;
  }
  const vorn::PassInfo *pass = vorn::lookupPassInfo(request.pass);
  if (!pass) {
    err << "error: unknown pass " << quotedText(request.pass)
        << "; 'vorn-gpu-pipelines passes' lists them\n";
    return kUsageError;
  }
  nlohmann::ordered_json info = passInfoJson(*pass);
  if (json)
    writeJson(out, info);
  else
    out << passInfoText(info);
  return kSuccess;
}

} // namespace tool
} // namespace vgp

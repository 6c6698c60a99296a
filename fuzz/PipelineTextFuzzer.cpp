//===- PipelineTextFuzzer.cpp - NAME{option text} through the registry ----===//
//
// Input: pipeline text, as the tool takes it from its command line, with the
// listed pipelines registered. The registry's answer is checked against the
// parts done by hand for the form NAME{option text}: a name that is neither
// a pipeline nor a pass is refused with one error report on the given
// stream, and any refused text gives one report; otherwise the registry
// accepts exactly the option text that the pipeline's record accepts when
// read directly, and builds the same passes. A refused text leaves the pass
// manager empty. With the tool's JSON library, the JSON of every built
// pipeline is valid whatever bytes the option text holds.
//
// Errors in the option text come back on the given stream too, as one
// report; nothing is expected on standard error, which the runs close
// (-close_fd_mask=2) all the same.
//
//===----------------------------------------------------------------------===//
#include "FuzzSupport.h"

#include "quor/raw_ostream.h"
#include "vorn/PassManagerPrinter.h"
#include "vorn/PassRegistry.h"
#include "vorn/PipelineRegistry.h"

#ifdef VGP_FUZZ_WITH_JSON
#include "inspection/PipelineJson.h"
#endif

#include <string>

namespace {

using vgp_fuzz::check;

std::string printed(const vorn::OpPassManager &pm) {
  std::string text;
  quor::raw_string_ostream os(text);
  vorn::printPassManager(pm, os);
  return text;
}

struct DirectBuild {
  bool accepted = false;
  std::string pipeline;
};

template <typename Pipeline> DirectBuild buildDirectly(quor::StringRef options) {
  DirectBuild result;
  typename Pipeline::Record record;
  std::string errors;
  quor::raw_string_ostream errorStream(errors);
  if (quor::failed(record.parseFromString(options, errorStream)))
    return result;
  vorn::OpPassManager pm("builtin.module");
  Pipeline::build(pm, record);
  result.accepted = true;
  result.pipeline = printed(pm);
  return result;
}

DirectBuild buildDirectly(quor::StringRef name, quor::StringRef options) {
  DirectBuild result;
  bool found = false;
  vorn::gpu::forEachPipeline([&](auto pipeline) {
    using Pipeline = decltype(pipeline);
    if (name == Pipeline::listing.name) {
      found = true;
      result = buildDirectly<Pipeline>(options);
    }
  });
  check(found, "only listed pipelines are registered", name.str());
  return result;
}

void checkJson(const vorn::OpPassManager &pm) {
#ifdef VGP_FUZZ_WITH_JSON
  std::string json =
      vgp::passManagerJson(pm).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  check(nlohmann::json::accept(json), "the JSON of a built pipeline is valid", json);
#else
  (void)pm;
#endif
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  vgp_fuzz::registerListedPipelines();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const quor::StringRef text(reinterpret_cast<const char *>(data), size);
  vorn::OpPassManager pm("builtin.module");
  std::string errors;
  quor::raw_string_ostream errorStream(errors);
  const bool accepted = quor::succeeded(vorn::parsePassPipeline(text, pm, errorStream));
  check(accepted || pm.empty(), "a refused pipeline text leaves the pass manager empty");

  // This target checks the oldest form, NAME{option text} naming a
  // pipeline, against the record read directly; every other form of the
  // grammar (passes, lists, nesting, comments) is the grammar target's.
  quor::StringRef name, options;
  std::string splitErrors;
  quor::raw_string_ostream splitStream(splitErrors);
  if (quor::failed(vorn::splitPipelineText(text, name, options, splitStream)) ||
      name.find_first_of(",()#") != quor::StringRef::npos || vorn::lookupPassInfo(name)) {
    if (!accepted)
      vgp_fuzz::checkOneErrorReport(errors, text.str());
    return 0;
  }
  if (!vorn::PassPipelineInfo::lookup(name)) {
    check(!accepted, "an unknown pipeline name is refused");
    vgp_fuzz::checkOneErrorReport(errors, text.str());
    return 0;
  }
  if (accepted)
    check(errors.empty(), "an accepted text reports nothing", errors);

  DirectBuild direct = buildDirectly(name, options);
  check(accepted == direct.accepted,
        "the registry accepts exactly what the pipeline's record accepts", options.str());
  if (!accepted) {
    vgp_fuzz::checkOneErrorReport(errors, text.str());
    return 0;
  }
  check(errors.empty(), "accepted text reports nothing", errors);
  check(printed(pm) == direct.pipeline, "the registry builds what the record builds");
  checkJson(pm);
  return 0;
}

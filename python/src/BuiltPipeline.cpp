//===- BuiltPipeline.cpp - A read pipeline text, held for Python ----------===//
#include "BuiltPipeline.h"

#include "inspection/Fingerprint.h"
#include "inspection/PipelineJson.h"

#include "quor/raw_ostream.h"
#include "vorn/PassManagerPrinter.h"

namespace vgp::python {

std::string BuiltPipeline::text() const {
  std::string printed;
  quor::raw_string_ostream os(printed);
  vorn::printPassManager(manager(), os);
  return printed;
}

std::string BuiltPipeline::json() const { return dumpJson(pipelineJson(read())); }

std::string BuiltPipeline::fingerprint() const { return vgp::fingerprint(manager()); }

std::string BuiltPipeline::canonicalForm() const { return vgp::canonicalForm(manager()); }

} // namespace vgp::python

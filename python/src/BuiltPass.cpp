//===- BuiltPass.cpp - One pass of a built pipeline, held for Python ------===//
#include "BuiltPass.h"

#include "quor/raw_ostream.h"
#include "vorn/PassManagerPrinter.h"

namespace vgp::python {

std::string BuiltPass::text() const {
  std::string text = held->getArgument().str();
  if (!held->hasRecord())
    return text;
  quor::raw_string_ostream os(text);
  os << '{';
  vorn::printPassFields(*held, os);
  os << '}';
  os.flush();
  return text;
}

} // namespace vgp::python

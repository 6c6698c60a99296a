//===- Pass.cpp - A pass and the fields of its option record --------------===//
#include "vorn/Pass.h"

namespace vorn {

PassFieldVisitor::~PassFieldVisitor() = default;
void Pass::walkFields(PassFieldVisitor &) const {}

} // namespace vorn

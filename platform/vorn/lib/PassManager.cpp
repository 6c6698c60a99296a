//===- PassManager.cpp - An ordered, nestable list of passes --------------===//
#include "vorn/PassManager.h"

namespace vorn {

OpPassManager::OpPassManager(quor::StringRef operationName)
    : operationName(operationName.str()) {}
OpPassManager::OpPassManager(OpPassManager &&) noexcept = default;
OpPassManager &OpPassManager::operator=(OpPassManager &&) noexcept = default;
OpPassManager::~OpPassManager() = default;

void OpPassManager::addPass(std::unique_ptr<Pass> pass) { entries.emplace_back(std::move(pass)); }

OpPassManager &OpPassManager::nest(quor::StringRef nestedName) {
  ++nestRequests;
  if (!entries.empty() && entries.back().nested &&
      quor::StringRef(entries.back().nested->operationName) == nestedName)
    return *entries.back().nested;
  entries.emplace_back(std::make_unique<OpPassManager>(nestedName));
  return *entries.back().nested;
}

size_t OpPassManager::getNumPasses() const {
  size_t count = 0;
  for (const Entry &entry : entries)
    count += entry.nested ? entry.nested->getNumPasses() : 1;
  return count;
}

} // namespace vorn

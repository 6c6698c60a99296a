//===- PassManager.cpp - An ordered, nestable list of passes --------------===//
#include "vorn/PassManager.h"

namespace vorn {

namespace {

/// Pipelines hold tens of entries per manager. Making room for this many on
/// the first append gives a manager one allocation of entry storage, where
/// growing from empty would reallocate, and move every entry, log2(n) times.
constexpr size_t kFirstEntryCapacity = 32;

void reserveOnFirstAppend(std::vector<OpPassManager::Entry> &entries) {
  if (entries.capacity() == 0)
    entries.reserve(kFirstEntryCapacity);
}

} // namespace

OpPassManager::OpPassManager(quor::StringRef operationName) : operationName(operationName.str()) {}
OpPassManager::OpPassManager(OpPassManager &&) noexcept = default;
OpPassManager &OpPassManager::operator=(OpPassManager &&) noexcept = default;
OpPassManager::~OpPassManager() = default;

void OpPassManager::addPass(std::unique_ptr<Pass> pass) {
  reserveOnFirstAppend(entries);
  entries.emplace_back(std::move(pass));
}

OpPassManager &OpPassManager::nest(quor::StringRef nestedName) {
  ++nestRequests;
  if (!entries.empty() && entries.back().nested &&
      quor::StringRef(entries.back().nested->operationName) == nestedName)
    return *entries.back().nested;
  reserveOnFirstAppend(entries);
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

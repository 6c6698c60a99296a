//===- PassManager.cpp - An ordered, nestable list of passes --------------===//
#include "vorn/PassManager.h"

#include "vorn/ShortText.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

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

/// Whether `name` is `nestedName`. Builders nest once per nested pass, almost
/// always on the name of the manager they nested on last: this comparison
/// runs once for each such pass.
bool sameOperationName(const std::string &name, quor::StringRef nestedName) {
  return detail::sameShortText(name, nestedName);
}

/// nest()'s rare path, kept out of its common one so that a nest on the
/// name of the last nested manager saves no registers.
[[gnu::noinline]] OpPassManager &appendNested(std::vector<OpPassManager::Entry> &entries,
                                              quor::StringRef nestedName) {
  reserveOnFirstAppend(entries);
  auto nested = std::make_unique<OpPassManager>(nestedName);
  OpPassManager &appended = *nested;
  entries.emplace_back(std::move(nested));
  return appended;
}

/// addPass's rare path: the first entry, or a manager that is full.
[[gnu::noinline]] void appendMakingRoom(std::vector<OpPassManager::Entry> &entries,
                                        std::unique_ptr<Pass> pass) {
  reserveOnFirstAppend(entries);
  entries.emplace_back(std::move(pass));
}

} // namespace

OpPassManager::OpPassManager(quor::StringRef operationName) : operationName(operationName.str()) {}
OpPassManager::OpPassManager(OpPassManager &&) noexcept = default;
OpPassManager &OpPassManager::operator=(OpPassManager &&) noexcept = default;
OpPassManager::~OpPassManager() = default;

void OpPassManager::addPass(std::unique_ptr<Pass> pass) {
  // Builders add tens of passes to a manager with room for them: the common
  // path stores the entry and saves no registers.
  if (entries.size() != entries.capacity()) {
    entries.emplace_back(std::move(pass));
    return;
  }
  appendMakingRoom(entries, std::move(pass));
}

OpPassManager &OpPassManager::nest(quor::StringRef nestedName) {
  ++nestRequests;
  if (!entries.empty() && entries.back().nested &&
      sameOperationName(entries.back().nested->operationName, nestedName))
    return *entries.back().nested;
  return appendNested(entries, nestedName);
}

void OpPassManager::dropEmptyLastNesting() {
  if (!entries.empty() && entries.back().nested && entries.back().nested->entries.empty())
    entries.pop_back();
}

void OpPassManager::releaseSpareRoom(size_t first, size_t last) {
  for (size_t i = first; i < last && i < entries.size(); ++i)
    if (OpPassManager *nested = entries[i].nested.get()) {
      nested->entries.shrink_to_fit();
      nested->releaseSpareRoom(0, nested->entries.size());
    }
}

void OpPassManager::append(OpPassManager &&other) {
  nestRequests += other.nestRequests;
  other.nestRequests = 0;
  if (entries.empty()) {
    entries = std::move(other.entries);
    other.entries.clear();
    return;
  }
  size_t first = 0;
  if (!other.entries.empty() && other.entries.front().nested && entries.back().nested &&
      entries.back().nested->operationName == other.entries.front().nested->operationName) {
    entries.back().nested->append(std::move(*other.entries.front().nested));
    first = 1;
  }
  for (size_t i = first; i < other.entries.size(); ++i)
    entries.push_back(std::move(other.entries[i]));
  other.entries.clear();
}

size_t OpPassManager::getNumPasses() const {
  size_t count = 0;
  for (const Entry &entry : entries)
    count += entry.nested ? entry.nested->getNumPasses() : 1;
  return count;
}

bool equalPasses(const Pass &lhs, const Pass &rhs) {
  return lhs.getArgument() == rhs.getArgument() &&
         lhs.getConstructorName() == rhs.getConstructorName() &&
         lhs.getRecordName() == rhs.getRecordName() &&
         collectPassFields(lhs) == collectPassFields(rhs);
}

bool operator==(const OpPassManager &lhs, const OpPassManager &rhs) {
  if (lhs.getOpName() != rhs.getOpName())
    return false;
  quor::ArrayRef<OpPassManager::Entry> left = lhs.getEntries();
  quor::ArrayRef<OpPassManager::Entry> right = rhs.getEntries();
  if (left.size() != right.size())
    return false;
  for (size_t i = 0; i < left.size(); ++i) {
    const OpPassManager *leftNested = left[i].getNested();
    const OpPassManager *rightNested = right[i].getNested();
    if ((leftNested == nullptr) != (rightNested == nullptr))
      return false;
    if (leftNested ? *leftNested != *rightNested
                   : !equalPasses(*left[i].getPass(), *right[i].getPass()))
      return false;
  }
  return true;
}

} // namespace vorn

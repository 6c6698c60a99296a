//===- PassManager.h - An ordered, nestable list of passes ----------------===//
#ifndef VORN_PASSMANAGER_H
#define VORN_PASSMANAGER_H

#include "quor/ArrayRef.h"
#include "quor/StringRef.h"
#include "vorn/Export.h"
#include "vorn/Pass.h"

#include <memory>
#include <string>
#include <vector>

namespace vorn {

/// The passes to run on one kind of operation, in the order they were added.
/// An entry is either a pass or a nested manager for the operations of one
/// name inside this one.
class VORN_API OpPassManager {
public:
  class Entry {
  public:
    explicit Entry(std::unique_ptr<Pass> owned) : pass(std::move(owned)) {}
    explicit Entry(std::unique_ptr<OpPassManager> manager) : nested(std::move(manager)) {}

    /// The pass of this entry, or null for a nested manager.
    const Pass *getPass() const { return pass.get(); }
    /// The nested manager of this entry, or null for a pass.
    const OpPassManager *getNested() const { return nested.get(); }

  private:
    friend class OpPassManager;
    std::unique_ptr<Pass> pass;
    std::unique_ptr<OpPassManager> nested;
  };

  explicit OpPassManager(quor::StringRef operationName = "builtin.module");
  OpPassManager(OpPassManager &&) noexcept;
  OpPassManager &operator=(OpPassManager &&) noexcept;
  OpPassManager(const OpPassManager &) = delete;
  OpPassManager &operator=(const OpPassManager &) = delete;
  ~OpPassManager();

  /// Appends `pass` and takes ownership of it.
  void addPass(std::unique_ptr<Pass> pass);

  /// The manager of the passes run on each nested operation named
  /// `operationName`. Consecutive calls with one name, with no pass added to
  /// this manager in between, return the same nested manager; otherwise a
  /// new one is appended, so execution order is always the order of adding.
  OpPassManager &nest(quor::StringRef operationName);

  quor::StringRef getOpName() const { return operationName; }
  quor::ArrayRef<Entry> getEntries() const { return quor::ArrayRef<Entry>(entries); }
  bool empty() const { return entries.empty(); }
  /// The number of passes here and in every nested manager.
  size_t getNumPasses() const;
  /// Removes every entry.
  void clear() { entries.clear(); }

  /// Moves every entry of `other`, a manager on the same operation, to the
  /// end of this one, as if each had been added here: a leading nested
  /// manager of `other` joins this manager's last one when both nest on the
  /// same operation, as nest() would have it. Leaves `other` empty.
  void append(OpPassManager &&other);

  /// Gives back the room that the nested managers of the entries in
  /// [first, last) hold beyond their entries, at every depth. Meant for
  /// managers that are complete, such as those before the last entry, which
  /// no later nest() joins: each made room for many entries on its first.
  void releaseSpareRoom(size_t first, size_t last);

  /// How many times nest() has been called on this manager, whether or not
  /// the call appended a new nested manager. Shows how a builder asked for
  /// its nestings, which the grouping of entries does not.
  size_t getNumNestRequests() const { return nestRequests; }

private:
  std::string operationName;
  size_t nestRequests = 0;
  std::vector<Entry> entries;
};

/// True when both passes have the same name, constructor, record and field
/// values.
VORN_API bool equalPasses(const Pass &lhs, const Pass &rhs);

/// True when both managers run on the same operation and hold the same
/// entries in the same order: equal passes, and nested managers that are
/// equal in turn. How often nest() was called does not matter.
VORN_API bool operator==(const OpPassManager &lhs, const OpPassManager &rhs);
inline bool operator!=(const OpPassManager &lhs, const OpPassManager &rhs) { return !(lhs == rhs); }

} // namespace vorn

#endif

//===- StepAlignment.h - What the alignment of steps reads ----------------===//
//
// The alignment alignSteps promises, over what it compares of the steps:
// each step's key (anchor path and pass), and its content (constructor,
// record and fields), as numbers. Steps with equal content hold the same
// number, so a step costs two numbers however many fields it has; each
// distinct field is held once. The steps come from PipelineStep values
// (their fields are read where they are) or straight from built passes
// (their fields are read, and kept only when no step before had them).
//
//===----------------------------------------------------------------------===//
#ifndef VGP_INSPECTION_LIB_STEPALIGNMENT_H
#define VGP_INSPECTION_LIB_STEPALIGNMENT_H

#include "inspection/PipelineSteps.h"
#include "inspection/RecordFields.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

namespace vgp {
namespace detail {

/// How many of [p, pEnd) (ascending) [q, qEnd) (ascending) holds.
inline uint32_t sharedFields(const uint32_t *p, const uint32_t *pEnd, const uint32_t *q,
                             const uint32_t *qEnd) {
  uint32_t points = 0;
  while (p < pEnd && q < qEnd) {
    if (*p < *q) {
      ++p;
    } else if (*q < *p) {
      ++q;
    } else {
      ++points;
      ++p; // A may hold the same field twice; each counts.
    }
  }
  return points;
}

class ComparedSteps {
public:
  enum Side { A, B };

  ComparedSteps();
  ~ComparedSteps();
  ComparedSteps(const ComparedSteps &) = delete;
  ComparedSteps &operator=(const ComparedSteps &) = delete;

  /// The number of an anchor path, which the steps added under it name.
  /// The path is kept.
  uint32_t pathNumber(const AnchorPath &path);

  /// Room for `steps` steps of `side`.
  void reserve(Side side, size_t steps);

  /// The next step of `side`, its fields read where they are: they must
  /// outlive this object, as must the names.
  void addStep(Side side, uint32_t path, const PipelineStep &step);
  /// The next step of `side`, read from a built pass that outlives this
  /// object.
  void addPass(Side side, uint32_t path, const vorn::Pass &pass);

  size_t size(Side side) const { return (side == A ? sideA : sideB).key.size(); }

  bool sameKey(size_t i, size_t j) const { return sideA.key[i] == sideB.key[j]; }
  /// The same key, constructor, record and fields, in the same order.
  bool identical(size_t i, size_t j) const {
    return sameKey(i, j) && sideA.content[i] == sideB.content[j];
  }
  /// One point for the same constructor and record, and one for each
  /// field of A's step whose value B's step has under that field's name
  /// (the first field of that name, as findField finds it).
  uint32_t likeness(size_t i, size_t j) const {
    const uint32_t a = sideA.content[i], b = sideB.content[j];
    if (!likenessTable.empty())
      return likenessTable[a * contents.size() + b];
    return contentLikeness(a, b);
  }

  /// What the sweeps read of each cell, as plain arrays.
  struct Cells {
    const uint32_t *keyA, *keyB, *contentA, *contentB;
    /// The likeness table (prepare) and its row length; null without one.
    const uint32_t *likeness;
    size_t contents;
  };
  Cells cells() const {
    return {sideA.key.data(),
            sideB.key.data(),
            sideA.content.data(),
            sideB.content.data(),
            likenessTable.empty() ? nullptr : likenessTable.data(),
            contents.size()};
  }

  /// Once every step is added: where the steps hold few distinct contents,
  /// the likeness of each two of them is worked out at once.
  void prepare();

private:
  uint32_t contentLikeness(uint32_t a, uint32_t b) const {
    const Content &x = contents[a];
    if (a == b)
      return x.selfLikeness;
    const Content &y = contents[b];
    const uint32_t *flat = flatFields.data();
    return (x.origin == y.origin) +
           sharedFields(flat + x.fields, flat + x.firstFields, flat + y.firstFields, flat + y.end);
  }

  struct Numbers;
  struct Content {
    uint32_t origin;
    /// Its field numbers, ascending, in `flatFields`: all of them from
    /// `fields`, and the first field of each name (what a step of B offers
    /// the likeness of a step of A) from `firstFields`, each up to the next.
    size_t fields, firstFields, end;
    /// The likeness of two steps of this content.
    uint32_t selfLikeness;
  };

  struct Steps {
    std::vector<uint32_t> key;
    std::vector<uint32_t> content;
  };
  void add(Side side, uint32_t path, std::string_view pass, std::string_view constructor,
           std::string_view record, const std::vector<RecordField> &fields,
           std::vector<RecordField> *movable);

  Steps sideA, sideB;
  std::vector<Content> contents;
  std::vector<uint32_t> flatFields;
  /// The likeness of contents a and b at a * contents.size() + b; empty
  /// where they are too many.
  std::vector<uint32_t> likenessTable;
  std::unique_ptr<Numbers> numbers;
};

/// Where alignSteps's path goes: each step of A and of B once, in order.
class AlignmentSink {
public:
  /// No step on that side.
  static constexpr size_t kNone = SIZE_MAX;
  /// Both set: a pair; one kNone: a step only the other side runs.
  virtual void step(size_t a, size_t b) = 0;

protected:
  ~AlignmentSink() = default;
};

/// The alignment of alignSteps, of the steps `compared` holds.
/// Prepares `compared` (ComparedSteps::prepare) first.
void alignCompared(ComparedSteps &compared, size_t cellBudget, AlignmentSink &sink);

} // namespace detail
} // namespace vgp

#endif

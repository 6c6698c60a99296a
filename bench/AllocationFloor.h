//===- AllocationFloor.h - The heap blocks a built pipeline needs ---------===//
//
// The allocation floor of a filled pass manager: the heap blocks that the
// result itself owns and that no implementation of it can do without.
//
//   - one block per pass, of the size of the pass object with its record;
//   - one per nested manager, plus its entry storage;
//   - the entry storage of the top-level manager (the manager object itself
//     belongs to the caller);
//   - one per owned string longer than the small-string buffer, in a record
//     field, a list element or a manager's operation name;
//   - one per record list whose elements do not fit its inline storage
//     (the records' lists keep one element inline, so a one-element list
//     needs no block).
//
// The floor twin allocates exactly these blocks, with their sizes and in the
// order a build makes them, then frees them in the order the manager's
// destruction does, and does nothing else. A build that does more work or
// makes more allocations than its result needs shows up against it.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_BENCH_ALLOCATIONFLOOR_H
#define VGP_BENCH_ALLOCATIONFLOOR_H

#include "vorn/PassManager.h"

#include <cstddef>
#include <vector>

namespace vgp_bench {

class AllocationFloor {
public:
  /// What the blocks are, by kind; they add up to size().
  struct Breakdown {
    std::size_t passes = 0;
    std::size_t nestedManagers = 0;
    std::size_t entryStorage = 0;
    std::size_t strings = 0;
    std::size_t lists = 0;
  };

  /// The floor of `manager`, a top-level manager that a build has filled.
  static AllocationFloor of(const vorn::OpPassManager &manager);

  /// F: the number of blocks.
  std::size_t size() const { return blockSizes.size(); }
  const Breakdown &breakdown() const { return kinds; }

  /// The twin's work: allocates every block, then frees them all.
  void allocateAndFree();

private:
  friend class FloorBuilder;

  std::vector<std::size_t> blockSizes;   // in allocation order
  std::vector<std::size_t> destroyOrder; // indices into blockSizes
  std::vector<void *> blocks;
  Breakdown kinds;
};

} // namespace vgp_bench

#endif

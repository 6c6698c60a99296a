//===- AllocationCounter.h - Heap allocations of the calling thread -------===//
//
// The bench binary replaces the global operator new and delete (every form)
// with thin wrappers over malloc and free that count allocations per thread.
// The replacement is exported from the executable, so the shared libraries'
// allocations go through it as well.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_BENCH_ALLOCATIONCOUNTER_H
#define VGP_BENCH_ALLOCATIONCOUNTER_H

#include <cstddef>

namespace vgp_bench {

/// Allocations made by the calling thread since it started.
std::size_t allocationCount();

} // namespace vgp_bench

#endif

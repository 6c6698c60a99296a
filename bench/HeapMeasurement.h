//===- HeapMeasurement.h - What the memory benchmarks share -----*- C++ -*-===//
//
// The heap in use as glibc counts it, and the repeated texts the memory
// benchmarks read and write.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_BENCH_HEAPMEASUREMENT_H
#define VGP_BENCH_HEAPMEASUREMENT_H

#include <malloc.h>

#include <cstddef>
#include <string>

namespace vgp_bench {

/// The heap in use: the arenas' blocks in use and the blocks mapped on their
/// own (glibc).
inline std::size_t heapBytesInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

/// `element` repeated, joined by commas, to at most `size` bytes.
inline std::string repeatedToSize(const std::string &element, std::size_t size) {
  std::string text;
  text.reserve(size);
  while (text.size() + element.size() + 1 <= size) {
    if (!text.empty())
      text += ',';
    text += element;
  }
  return text;
}

} // namespace vgp_bench

#endif

//===- IndexBitwidth.h - The index-width option in 32-bit record fields ---===//
//
// Internal to the library.
//
//===----------------------------------------------------------------------===//
#ifndef GPU_PIPELINES_LIB_INDEXBITWIDTH_H
#define GPU_PIPELINES_LIB_INDEXBITWIDTH_H

#include <cstdint>

namespace vorn {
namespace gpu {

/// The 64-bit index-width option as the 32-bit record fields take it: its
/// low 32 bits, with no range check.
inline int32_t narrowIndexBitwidth(long indexBitwidth) {
  return static_cast<int32_t>(indexBitwidth);
}

} // namespace gpu
} // namespace vorn

#endif

//===- AllocationCounter.cpp - Counting operator new and delete -----------===//
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

// Default visibility: the project builds with hidden visibility, and a hidden
// replacement would serve this executable only, not the shared libraries.
#define VGP_REPLACEMENT __attribute__((visibility("default")))

namespace {

// Thread-local, constant-initialised: counting costs one add, no atomic.
thread_local std::size_t allocations = 0;

// Counts the attempt before calling malloc, so a failed request is counted too. Returns null on
// failure and leaves it to the caller whether that becomes an exception.
void *allocate(std::size_t size) {
  ++allocations;
  // malloc(0) may return null, which orThrow would take for exhausted memory. Asking for one byte
  // gives a zero-size request a real pointer of its own.
  return std::malloc(size == 0 ? 1 : size);
}

void *allocateAligned(std::size_t size, std::align_val_t alignment) {
  ++allocations;
  auto align = static_cast<std::size_t>(alignment);
  // posix_memalign accepts only powers of two that are multiples of the pointer size. With 8-byte
  // pointers, a requested alignment of 4 is raised to 8, which still satisfies the request.
  if (align < sizeof(void *))
    align = sizeof(void *);
  void *memory = nullptr;
  // The outcome is the return value, not errno. Null is passed on so that the throwing and nothrow
  // forms can share this function.
  if (posix_memalign(&memory, align, size == 0 ? 1 : size) != 0)
    return nullptr;
  return memory;
}

// Turns the null of the two helpers into the exception that the throwing forms of operator new
// must raise.
void *orThrow(void *memory) {
  if (!memory)
    throw std::bad_alloc();
  return memory;
}

} // namespace

// A running total that deletes do not lower. Callers take the difference of two readings, both on
// the thread that allocates.
std::size_t vgp_bench::allocationCount() { return allocations; }

VGP_REPLACEMENT void *operator new(std::size_t size) { return orThrow(allocate(size)); }
VGP_REPLACEMENT void *operator new[](std::size_t size) { return orThrow(allocate(size)); }
// The nothrow forms skip orThrow and hand null to the caller.
VGP_REPLACEMENT void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
  return allocate(size);
}
VGP_REPLACEMENT void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
  return allocate(size);
}
// Chosen by the language for types whose alignment exceeds the default one of operator new.
VGP_REPLACEMENT void *operator new(std::size_t size, std::align_val_t alignment) {
  return orThrow(allocateAligned(size, alignment));
}
VGP_REPLACEMENT void *operator new[](std::size_t size, std::align_val_t alignment) {
  return orThrow(allocateAligned(size, alignment));
}
VGP_REPLACEMENT void *operator new(std::size_t size, std::align_val_t alignment,
                                   const std::nothrow_t &) noexcept {
  return allocateAligned(size, alignment);
}
VGP_REPLACEMENT void *operator new[](std::size_t size, std::align_val_t alignment,
                                     const std::nothrow_t &) noexcept {
  return allocateAligned(size, alignment);
}

// Memory from malloc and from posix_memalign is both released with free, so the delete forms share
// one body and can ignore size and alignment. Null is a no-op.
VGP_REPLACEMENT void operator delete(void *memory) noexcept { std::free(memory); }
VGP_REPLACEMENT void operator delete[](void *memory) noexcept { std::free(memory); }
VGP_REPLACEMENT void operator delete(void *memory, std::size_t) noexcept { std::free(memory); }
VGP_REPLACEMENT void operator delete[](void *memory, std::size_t) noexcept { std::free(memory); }
VGP_REPLACEMENT void operator delete(void *memory, const std::nothrow_t &) noexcept {
  std::free(memory);
}
VGP_REPLACEMENT void operator delete[](void *memory, const std::nothrow_t &) noexcept {
  std::free(memory);
}
VGP_REPLACEMENT void operator delete(void *memory, std::align_val_t) noexcept { std::free(memory); }
VGP_REPLACEMENT void operator delete[](void *memory, std::align_val_t) noexcept {
  std::free(memory);
}
VGP_REPLACEMENT void operator delete(void *memory, std::size_t, std::align_val_t) noexcept {
  std::free(memory);
}
VGP_REPLACEMENT void operator delete[](void *memory, std::size_t, std::align_val_t) noexcept {
  std::free(memory);
}
VGP_REPLACEMENT void operator delete(void *memory, std::align_val_t,
                                     const std::nothrow_t &) noexcept {
  std::free(memory);
}
VGP_REPLACEMENT void operator delete[](void *memory, std::align_val_t,
                                       const std::nothrow_t &) noexcept {
  std::free(memory);
}

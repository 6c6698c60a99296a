//===- AllocationFloor.cpp - The heap blocks a built pipeline needs -------===//
#include "AllocationFloor.h"

#include "vorn/PassLibrary.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

using quor::StringRef;

namespace vgp_bench {

namespace {

/// The layout of a pass object: the base Pass, then the record the pass
/// library's generic pass class keeps.
struct PassShape {
  // Stands for the pointer to the virtual table that a polymorphic object carries.
  void *vtable;
  StringRef names[3];
};
// Block sizes are derived from this shape, so a change in the size of Pass stops the build instead
// of skewing the floor. Sizes alone are compared, not the order or types of members.
static_assert(sizeof(PassShape) == sizeof(vorn::Pass), "the pass layout has changed");

// Putting the record behind the base as a member lets the compiler add the padding that the
// record's alignment calls for.
template <typename Record> struct RecordPassShape {
  PassShape pass;
  Record record;
};

struct RecordSize {
  const char *name;
  std::size_t passSize;
};

// The name is passed separately from the type and must spell exactly what getRecordName() returns,
// since passObjectSize matches on it.
template <typename Record> constexpr RecordSize recordSize(const char *name) {
  return {name, sizeof(RecordPassShape<Record>)};
}

// A pass whose record has no row here makes passObjectSize abort, so a new record type in a
// pipeline needs a row as well.
constexpr RecordSize kRecordPassSizes[] = {
    recordSize<vorn::VectorTransferToSCFOptions>("VectorTransferToSCFOptions"),
    recordSize<vorn::ConvertIndexToQUORPassOptions>("ConvertIndexToQUORPassOptions"),
    recordSize<vorn::GpuToQUORConversionPassOptions>("GpuToQUORConversionPassOptions"),
    recordSize<vorn::GpuModuleToBinaryPassOptions>("GpuModuleToBinaryPassOptions"),
    recordSize<vorn::GpuNVVMAttachTargetOptions>("GpuNVVMAttachTargetOptions"),
    recordSize<vorn::ConvertGpuOpsToNVVMOpsOptions>("ConvertGpuOpsToNVVMOpsOptions"),
    recordSize<vorn::ConvertAMDGPUToROCDLPassOptions>("ConvertAMDGPUToROCDLPassOptions"),
    recordSize<vorn::GpuROCDLAttachTargetOptions>("GpuROCDLAttachTargetOptions"),
    recordSize<vorn::ConvertGpuOpsToROCDLOpsOptions>("ConvertGpuOpsToROCDLOpsOptions"),
    recordSize<vorn::GpuXeVMAttachTargetOptions>("GpuXeVMAttachTargetOptions"),
    recordSize<vorn::ConvertXeGPUToXeVMPassOptions>("ConvertXeGPUToXeVMPassOptions"),
    recordSize<vorn::ConvertGpuOpsToQUORSPVOpsOptions>("ConvertGpuOpsToQUORSPVOpsOptions"),
    recordSize<vorn::xegpu::XeGPUPropagateLayoutOptions>("XeGPUPropagateLayoutOptions"),
    recordSize<vorn::arith::ArithExpandOpsPassOptions>("ArithExpandOpsPassOptions"),
    recordSize<vorn::arith::ArithEmulateUnsupportedFloatsOptions>(
        "ArithEmulateUnsupportedFloatsOptions"),
    recordSize<vorn::math::MathExtendToSupportedTypesOptions>("MathExtendToSupportedTypesOptions"),
};

/// Elements a record's string list keeps without a heap block.
constexpr std::size_t kListInlineElements = 1;

// A pass without a record is just the base shape. Otherwise a linear search by record name finds
// the size, which is fast enough because it runs while the floor is laid out, not while it is
// timed.
std::size_t passObjectSize(const vorn::Pass &pass) {
  if (!pass.hasRecord())
    return sizeof(PassShape);
  for (const RecordSize &entry : kRecordPassSizes)
    if (pass.getRecordName() == entry.name)
      return entry.passSize;
  // The precision argument bounds the print, because a StringRef need not end in a null character.
  std::fprintf(stderr, "error: no size known for record '%.*s'\n",
               static_cast<int>(pass.getRecordName().size()), pass.getRecordName().data());
  // Guessing a size would give a wrong floor that looks valid, so the run ends here.
  std::abort();
}

// An empty string's capacity is its inline buffer, so this follows the standard library in use.
// With libstdc++ it is 15.
std::size_t smallStringCapacity() { return std::string().capacity(); }

} // namespace

/// Walks a built manager and lays out its blocks.
class FloorBuilder final : public vorn::PassFieldVisitor {
public:
  explicit FloorBuilder(AllocationFloor &floor) : floor(floor) {}

  void addManagerEntries(const vorn::OpPassManager &manager) {
    quor::ArrayRef<vorn::OpPassManager::Entry> entries = manager.getEntries();
    // A manager without entries contributes no storage block, and nothing is added to the destroy
    // order.
    if (entries.empty())
      return;
    // One block of the exact final size, with no regrowth. It is laid out before the entries' own
    // blocks, and its index is kept until they have been added to the destroy order.
    std::size_t storage =
        newBlock(entries.size() * sizeof(vorn::OpPassManager::Entry), floor.kinds.entryStorage);
    for (const vorn::OpPassManager::Entry &entry : entries) {
      if (const vorn::OpPassManager *nested = entry.getNested())
        addNestedManager(*nested);
      else
        addPass(*entry.getPass());
    }
    // Destruction frees the entries first, then their storage.
    floor.destroyOrder.push_back(storage);
  }

  // Scalar fields live inside the pass object, whose block already covers them.
  void visitField(StringRef, bool) override {}
  void visitField(StringRef, int32_t) override {}
  void visitField(StringRef, uint32_t) override {}
  void visitField(StringRef, StringRef value) override { addString(value); }
  void visitField(StringRef, quor::ArrayRef<std::string> value) override {
    // A list of two needs a block of two string objects, while a list of one stays inline. The
    // characters of long elements are separate blocks, added below.
    if (value.size() > kListInlineElements)
      destroyLater(newBlock(value.size() * sizeof(std::string), floor.kinds.lists));
    for (const std::string &element : value)
      addString(element);
  }

private:
  // Records the size, bumps the counter of its kind and returns the block's index, which is what
  // destroyOrder holds. Going through here keeps the breakdown adding up to size().
  std::size_t newBlock(std::size_t size, std::size_t &kindCount) {
    ++kindCount;
    floor.blockSizes.push_back(size);
    return floor.blockSizes.size() - 1;
  }
  void destroyLater(std::size_t block) { pending.push_back(block); }

  void addString(StringRef value) {
    // One extra byte holds the terminator. With an inline capacity of 15, a 15-character string
    // needs no block and a 16-character one needs 17 bytes.
    if (value.size() > smallStringCapacity())
      destroyLater(newBlock(value.size() + 1, floor.kinds.strings));
  }

  void addPass(const vorn::Pass &pass) {
    // The record's strings exist before the pass that takes them over; the
    // pass's destructor frees them before the pass itself is freed.
    pending.clear();
    // Calls back into the visitField overloads, which lay out the record's blocks and collect
    // their indices in pending.
    pass.walkFields(*this);
    std::size_t passBlock = newBlock(passObjectSize(pass), floor.kinds.passes);
    floor.destroyOrder.insert(floor.destroyOrder.end(), pending.begin(), pending.end());
    floor.destroyOrder.push_back(passBlock);
  }

  void addNestedManager(const vorn::OpPassManager &nested) {
    std::size_t managerBlock = newBlock(sizeof(vorn::OpPassManager), floor.kinds.nestedManagers);
    pending.clear();
    addString(nested.getOpName());
    // Copied because addManagerEntries reaches addPass, which clears pending. Without the copy the
    // name's block would be lost from the destroy order and leak on each run.
    std::vector<std::size_t> nameBlocks = pending;
    // Recurses, so the nested entries and their storage enter the destroy order before the name
    // and the manager object.
    addManagerEntries(nested);
    floor.destroyOrder.insert(floor.destroyOrder.end(), nameBlocks.begin(), nameBlocks.end());
    floor.destroyOrder.push_back(managerBlock);
  }

  AllocationFloor &floor;
  std::vector<std::size_t> pending;
};

AllocationFloor AllocationFloor::of(const vorn::OpPassManager &manager) {
  AllocationFloor floor;
  FloorBuilder(floor).addManagerEntries(manager);
  // Sized once here, so allocateAndFree makes no allocation of its own that would count against
  // the floor.
  floor.blocks.assign(floor.blockSizes.size(), nullptr);
  return floor;
}

// Can be run repeatedly, as the slots are overwritten on each run. For a manager holding one pass
// without heap fields, block 0 is the entry storage and block 1 the pass, and the destroy order is
// 1, 0.
void AllocationFloor::allocateAndFree() {
  const std::size_t count = blockSizes.size();
  void **slots = blocks.data();
  // Direct calls to operator new go through the counting replacement and, unlike new-expressions,
  // may not be elided by the compiler.
  for (std::size_t i = 0; i < count; ++i)
    slots[i] = ::operator new(blockSizes[i]);
  // Makes the compiler treat the stored pointers as observed before the blocks are freed.
  benchmark::ClobberMemory();
  // Each index occurs once in destroyOrder, so each block is freed exactly once.
  for (std::size_t index : destroyOrder)
    ::operator delete(slots[index]);
}

} // namespace vgp_bench

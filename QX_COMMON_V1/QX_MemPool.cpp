#include "QX_MemPool.h"

#include <windows.h>

namespace {

// Sixteen-byte steps up to 256 bytes, then four steps to each doubling.
const size_t kFineLimit = 256;
const size_t kSlabSize = 256 * 1024;

constexpr int HighBit(size_t value) {
  int bit = 0;
  while (value >>= 1) ++bit;
  return bit;
}

}  // namespace

constexpr int QX_MemPool::ClassOf(size_t size) {
  if (size <= kFineLimit) return size == 0 ? 0 : static_cast<int>((size - 1) / 16);
  // size lies in (2^k, 2^(k+1)]; its class is one of the four quarters.
  const int k = HighBit(size - 1);
  const size_t step = size_t(1) << (k - 2);
  const int quarter = static_cast<int>((size - 1) / step) - 4;
  return 16 + (k - 8) * 4 + quarter;
}

size_t QX_MemPool::ClassSize(size_t size) {
  if (size <= kFineLimit) return size == 0 ? 16 : (size + 15) & ~size_t(15);
  const size_t step = size_t(1) << (HighBit(size - 1) - 2);
  return (size + step - 1) & ~(step - 1);
}

void* QX_MemPool::Take(size_t size) {
  static_assert(ClassOf(kLargest) == kClasses - 1, "one class for each size up to the largest");
  Class& cls = mClasses[ClassOf(size)];
  if (char* block = cls.free) {
    cls.free = Link(block);
    return block;
  }
  const size_t bytes = ClassSize(size);
  if (static_cast<size_t>(cls.end - cls.next) < bytes) {
    // The slab's pages are touched only as blocks are carved from it.
    const size_t slab = bytes * 16 > kSlabSize ? bytes * 16 : kSlabSize;
    char* memory = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, slab));
    if (!memory) return nullptr;
    cls.next = memory;
    cls.end = memory + slab;
  }
  void* block = cls.next;
  cls.next += bytes;
  return block;
}

void QX_MemPool::Give(void* block, size_t size) {
  Class& cls = mClasses[ClassOf(size)];
  Link(static_cast<char*>(block)) = cls.free;
  cls.free = static_cast<char*>(block);
}

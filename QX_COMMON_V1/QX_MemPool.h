// Blocks of up to kLargest bytes, served from slabs by size class and kept
// on a free list per class once released; larger sizes are the caller's.
// The system heap under Wine searches one list of free blocks, so once a
// large document of small blocks is released around blocks that stay, each
// later allocation of a few kilobytes walks hundreds of thousands of
// fragments; a freed block here goes only to requests of its own class.
// Memory stays with its class until the process ends. A free block keeps
// its bytes but for one pointer, written at the link offset given at
// construction. Not synchronised: the tracked allocator calls it under its
// lock.
#pragma once
#include <cstddef>

class QX_MemPool {
 public:
  static constexpr size_t kLargest = 16384;

  // Constant: the tracked allocator may run before any constructor of the
  // process has.
  constexpr explicit QX_MemPool(size_t linkOffset) : mLinkOffset(linkOffset), mClasses{} {}

  // The bytes a block of that size really has (a multiple of 16); size must
  // not exceed kLargest.
  static size_t ClassSize(size_t size);
  // A block of ClassSize(size) bytes, 16-byte aligned, of unspecified
  // content; null when the system has no memory left.
  void* Take(size_t size);
  // Puts back a block that Take gave for the same size.
  void Give(void* block, size_t size);

 private:
  static constexpr int kClasses = 40;
  static constexpr int ClassOf(size_t size);

  struct Class {
    char* free = nullptr;
    char* next = nullptr;  // the unused rest of the class's newest slab
    char* end = nullptr;
  };
  char*& Link(char* block) const { return *reinterpret_cast<char**>(block + mLinkOffset); }

  size_t mLinkOffset;
  Class mClasses[kClasses];
};

// The small byte blocks a cache keeps by the hundred thousand (a table's
// keys, the records of a file), in slabs by size class: each in a heap
// block of its own cost the allocator's header, guards and class rounding
// besides (a key of 60 bytes took 112), and a block taken and given back at
// every insert. Classes go by kStep bytes up to kLargest; a freed place
// waits for the next block of its class, and the slabs go with Clear. Blocks
// whose sizes drift from class to class (records that grow at each change)
// leave freed places no later block fits: once the slabs hold more than
// twice what live blocks take, the owner empties its cache (Wasteful). Not
// locked: the cache's own lock covers it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class QX_DbBlockStore {
 public:
  static const uint32_t kStep = 8;
  // A record kept compact: 4096 bytes and its frame's four words.
  static const uint32_t kLargest = 4096 + 16;
  static const size_t kSlabBytes = 64 * 1024;
  // Slabs a store may hold however few of their places are live.
  static const size_t kWasteFloor = 16 * kSlabBytes;

  QX_DbBlockStore() = default;
  QX_DbBlockStore(const QX_DbBlockStore&) = delete;
  QX_DbBlockStore& operator=(const QX_DbBlockStore&) = delete;

  // What a block of that many bytes takes: the bytes of its class.
  static uint32_t Footprint(uint32_t length) { return ClassBytes(ClassOf(length)); }
  // A place for length bytes (at most kLargest), given back by Free with the
  // same length; null when no slab could be had.
  uint8_t* Take(uint32_t length);
  void Free(uint8_t* place, uint32_t length);
  // Gives back every place at once.
  void Clear();
  // The slabs' bytes, and whether they are past kWasteFloor and more than
  // twice what the live blocks take.
  size_t SlabBytes() const { return mSlabs.size() * kSlabBytes; }
  bool Wasteful() const { return SlabBytes() > kWasteFloor && SlabBytes() > 2 * mLiveBytes; }

 private:
  static uint32_t ClassOf(uint32_t length) { return length == 0 ? 0 : (length - 1) / kStep; }
  static uint32_t ClassBytes(uint32_t class_index) { return (class_index + 1) * kStep; }

  std::vector<std::unique_ptr<uint8_t[]>> mSlabs;
  // Unused bytes at the end of the newest slab.
  uint8_t* mFree = nullptr;
  size_t mFreeBytes = 0;
  // The class bytes of the places taken and not freed.
  size_t mLiveBytes = 0;
  // Freed places by class, each holding the next one's address.
  uint8_t* mFreed[kLargest / kStep] = {};
};

/*
 * Serves small blocks by size class, first from that class's chain of freed places, then from the
 * end of the newest slab.
 */
#include "QX_DbBlockStore.h"

#include "QX_Assert.h"

#include <cstring>
#include <new>
#include <utility>

uint8_t* QX_DbBlockStore::Take(uint32_t length) {
  QX_ASSERT(length <= kLargest);
  // A length of 60 falls in class 7, since 59 / 8 is 7, and takes 64 bytes.
  const uint32_t class_index = ClassOf(length);
  const size_t bytes = ClassBytes(class_index);
  if (uint8_t* reused = mFreed[class_index]) {
    memcpy(&mFreed[class_index], reused, sizeof(uint8_t*));
    mLiveBytes += bytes;
    return reused;
  }
  // The old slab's remaining tail, too short for this class, is left behind.
  if (mFreeBytes < bytes) {
    std::unique_ptr<uint8_t[]> slab(new (std::nothrow) uint8_t[kSlabBytes]);
    if (!slab) return nullptr;
    mSlabs.push_back(std::move(slab));
    mFree = mSlabs.back().get();
    mFreeBytes = kSlabBytes;
  }
  uint8_t* place = mFree;
  mFree += bytes;
  mFreeBytes -= bytes;
  mLiveBytes += bytes;
  return place;
}

void QX_DbBlockStore::Free(uint8_t* place, uint32_t length) {
  // Every class holds at least the eight bytes of the link.
  const uint32_t class_index = ClassOf(length);
  memcpy(place, &mFreed[class_index], sizeof(uint8_t*));
  mFreed[class_index] = place;
  mLiveBytes -= ClassBytes(class_index);
}

void QX_DbBlockStore::Clear() {
  mSlabs.clear();
  mFree = nullptr;
  mFreeBytes = 0;
  mLiveBytes = 0;
  for (uint8_t*& freed : mFreed) freed = nullptr;
}

/*
 * Checks how the pool rounds requests to size classes and how it reuses blocks given back. Take
 * and Give both receive a size, so a block comes back only if both round it to the same class. The
 * tests use ClassSize to tell which requests share a class and how much of a block may be written.
 */
#include "QX_MemPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

TEST(QX_MemPool, EverySizeGetsRoomWithAQuarterAtMostToSpare) {
  size_t previous = 0;
  for (size_t size = 1; size <= QX_MemPool::kLargest; ++size) {
    const size_t bytes = QX_MemPool::ClassSize(size);
    ASSERT_GE(bytes, size) << size;
    ASSERT_EQ(bytes % 16, 0u) << size;
    // Size 257 may get at most 257 + 64 + 15 = 336 bytes; the 15 lets size 1 round up to 16.
    ASSERT_LE(bytes, size + size / 4 + 15) << size;
    ASSERT_GE(bytes, previous) << size;
    previous = bytes;
  }
  EXPECT_EQ(QX_MemPool::ClassSize(QX_MemPool::kLargest), QX_MemPool::kLargest);
}

// A block given back is taken again by the next request of its own class,
// and by no request of another: a larger one would write past its end.
TEST(QX_MemPool, AGivenBlockGoesOnlyToItsOwnClass) {
  QX_MemPool pool(0);
  const size_t sizes[] = {1, 16, 17, 100, 256, 257, 320, 321, 500, 4096, 4097, 12289, QX_MemPool::kLargest};
  for (size_t size : sizes) {
    void* block = pool.Take(size);
    ASSERT_NE(block, nullptr) << size;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u) << size;
    pool.Give(block, size);
    for (size_t other : {size - 1, size + 1, size + 16, size * 2}) {
      if (other == 0 || other > QX_MemPool::kLargest) continue;
      if (QX_MemPool::ClassSize(other) == QX_MemPool::ClassSize(size)) continue;
      void* taken = pool.Take(other);
      EXPECT_NE(taken, block) << size << " went to " << other;
    }
    // The rounded size must fall in the same class again. The block is still waiting, since the
    // requests above were of other classes.
    EXPECT_EQ(pool.Take(QX_MemPool::ClassSize(size)), block) << size;
  }
}

TEST(QX_MemPool, BlocksTakenNeverOverlap) {
  QX_MemPool pool(0);
  struct Taken {
    unsigned char* block;
    size_t bytes;
    unsigned char mark;
  };
  std::vector<Taken> taken;
  // The + 1 keeps small sizes growing (1, 2, 3, 4, 6, 8); 1 * 5 / 4 alone would stay at 1.
  for (size_t size = 1; size <= QX_MemPool::kLargest; size = size * 5 / 4 + 1) {
    for (int copy = 0; copy < 3; ++copy) {
      Taken t{static_cast<unsigned char*>(pool.Take(size)), QX_MemPool::ClassSize(size),
              static_cast<unsigned char>(taken.size() % 251 + 1)};
      ASSERT_NE(t.block, nullptr);
      // Fills the whole class size, not just the request. Checking starts after the last fill, so
      // an overlap shows up as another block's mark.
      memset(t.block, t.mark, t.bytes);
      taken.push_back(t);
    }
  }
  for (const Taken& t : taken) {
    for (size_t i = 0; i < t.bytes; ++i) ASSERT_EQ(t.block[i], t.mark) << t.bytes << " at " << i;
  }
}

TEST(QX_MemPool, AGivenBlockKeepsItsBytesButTheLink) {
  const size_t kLink = 24;
  QX_MemPool pool(kLink);
  unsigned char* block = static_cast<unsigned char*>(pool.Take(64));
  memset(block, 0x5A, 64);
  pool.Give(block, 64);
  for (size_t i = 0; i < 64; ++i) {
    // Only one pointer's width may change: bytes 24 to 31 where pointers take 8 bytes.
    const bool link = i >= kLink && i < kLink + sizeof(void*);
    if (!link) {
      ASSERT_EQ(block[i], 0x5A) << i;
    }
  }
}

}  // namespace

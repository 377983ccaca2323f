#include "QX_Mutex.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Whether a thread other than this one can take the lock now (it lets go
// of it at once).
template <class V>
bool OtherThreadGetsIt(QX_Mutex<V>& lock) {
  bool got = false;
  std::thread([&] {
    got = lock.TryLock() != nullptr;
    if (got) lock.Unlock();
  }).join();
  return got;
}

TEST(QX_Mutex, TryLockFromAnotherThreadDoesNotBlock) {
  QX_Mutex<> lock;
  ASSERT_NE(lock.Lock(), nullptr);
  EXPECT_NE(lock.TryLock(), nullptr);  // re-entrant for the holder
  lock.Unlock();
  EXPECT_FALSE(OtherThreadGetsIt(lock));
  lock.Unlock();
  EXPECT_TRUE(OtherThreadGetsIt(lock));
}

// Threads that take the lock nested, by Lock and by TryLock, still exclude
// one another: a count changed in two steps under it loses no change, and
// the lock is free once every holder has let go of every level.
TEST(QX_Mutex, NestedHoldersOfManyThreadsExcludeOneAnother) {
  QX_Mutex<int> lock;
  const int kThreads = 4;
  const int kRounds = 20000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; t++) {
    threads.emplace_back([&lock, t] {
      for (int round = 0; round < kRounds; round++) {
        int* count = lock.Lock();
        int* again = (round + t) % 2 ? lock.Lock() : lock.TryLock();
        EXPECT_EQ(again, count);
        const int seen = *count;
        if (round % 64 == 0) std::this_thread::yield();
        *count = seen + 1;
        lock.Unlock();
        lock.Unlock();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(*lock.Lock(), kThreads * kRounds);
  lock.Unlock();
  EXPECT_TRUE(OtherThreadGetsIt(lock));
}

TEST(QX_Mutex, GuardedValueLivesAndDiesWithTheLock) {
  QX_MemStats before = QXU_MemGetStats();
  {
    QX_Mutex<int> state;
    *state.Lock() = 4;
    EXPECT_EQ(*state.Value(), 4);
    state.Unlock();
    EXPECT_EQ(QXU_MemGetStats().outstandingCount, before.outstandingCount + 1);
    QX_Mutex<> plain;
    EXPECT_TRUE(plain.Lock()->IsType("QX_Nothing"));
    plain.Unlock();
  }
  EXPECT_EQ(QXU_MemGetStats().outstandingCount, before.outstandingCount);
}

}  // namespace

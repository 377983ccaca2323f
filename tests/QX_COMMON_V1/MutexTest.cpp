#include "QX_Mutex.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(QX_Mutex, TryLockFromAnotherThreadDoesNotBlock) {
  QX_Mutex<> lock;
  ASSERT_NE(lock.Lock(), nullptr);
  EXPECT_NE(lock.TryLock(), nullptr);  // re-entrant for the holder
  lock.Unlock();
  bool otherGotIt = true;
  std::thread([&] {
    otherGotIt = lock.TryLock() != nullptr;
    if (otherGotIt) lock.Unlock();
  }).join();
  EXPECT_FALSE(otherGotIt);
  lock.Unlock();
  std::thread([&] {
    otherGotIt = lock.TryLock() != nullptr;
    if (otherGotIt) lock.Unlock();
  }).join();
  EXPECT_TRUE(otherGotIt);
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

/*
 * Checks that one AP_DbAccessGuard at a time holds the claim, which it takes when built and frees
 * at its end, first with nested guards and then with eight threads racing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "AP_DbAccessGuard.h"

TEST(AP_DbAccessGuard, OneHolderAtATimeAndARefusedClaimFreesNothing) {
  {
    AP_DbAccessGuard first;
    ASSERT_TRUE(first.Claimed());
    {
      AP_DbAccessGuard second;
      EXPECT_FALSE(second.Claimed());
    }
    EXPECT_TRUE(AP_DbAccessGuard::IsHeld()) << "the refused guard's end must not free the holder";
  }
  EXPECT_FALSE(AP_DbAccessGuard::IsHeld());
  AP_DbAccessGuard again;
  EXPECT_TRUE(again.Claimed());
}

TEST(AP_DbAccessGuard, ConcurrentClaimsGrantExactlyOne) {
  for (int round = 0; round < 50; ++round) {
    std::atomic<int> granted{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    // Kept outside the threads until the round ends: a winner that freed its claim early would let
    // a later thread be granted too.
    std::vector<std::unique_ptr<AP_DbAccessGuard>> guards(8);
    for (int i = 0; i < 8; ++i)
      threads.emplace_back([&, i] {
        while (!go) std::this_thread::yield();
        guards[i].reset(new AP_DbAccessGuard());
        if (guards[i]->Claimed()) ++granted;
      });
    go = true;
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(granted, 1) << "round " << round;
  }
}

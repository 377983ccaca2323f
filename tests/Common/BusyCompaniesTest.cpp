#include <gtest/gtest.h>

#include <thread>

#include "AP_BusyCompanies.h"

TEST(AP_BusyCompanies, OneClaimPerCompanyUntilReleasedFromAnyThread) {
  ASSERT_TRUE(AP_BusyCompanies::TryClaim(7001));
  EXPECT_FALSE(AP_BusyCompanies::TryClaim(7001));
  EXPECT_TRUE(AP_BusyCompanies::IsBusy(7001));
  // Another company is unaffected.
  ASSERT_TRUE(AP_BusyCompanies::TryClaim(7002));
  AP_BusyCompanies::Release(7002);

  // A claim taken on one thread is given up on another (batch chains).
  std::thread other([] { AP_BusyCompanies::Release(7001); });
  other.join();
  EXPECT_FALSE(AP_BusyCompanies::IsBusy(7001));
  EXPECT_TRUE(AP_BusyCompanies::TryClaim(7001));
  AP_BusyCompanies::Release(7001);
}

TEST(AP_BusyCompanies, AScopedClaimRefusedByAnotherHolderReleasesNothing) {
  {
    AP_BusyCompanyClaim first(7003);
    ASSERT_TRUE(first.Claimed());
    {
      AP_BusyCompanyClaim second(7003);
      EXPECT_FALSE(second.Claimed());
    }
    // The refused claim's end must not free the first holder's company.
    EXPECT_TRUE(AP_BusyCompanies::IsBusy(7003));
  }
  EXPECT_FALSE(AP_BusyCompanies::IsBusy(7003));
}

TEST(AP_BusyCompanies, ConcurrentClaimsOfOneCompanyGrantExactlyOne) {
  for (int round = 0; round < 50; ++round) {
    int granted = 0;
    std::thread threads[8];
    bool got[8] = {};
    for (int i = 0; i < 8; ++i) threads[i] = std::thread([&got, i] { got[i] = AP_BusyCompanies::TryClaim(7004); });
    for (auto& t : threads) t.join();
    for (bool g : got) granted += g ? 1 : 0;
    ASSERT_EQ(1, granted) << "round " << round;
    AP_BusyCompanies::Release(7004);
  }
}

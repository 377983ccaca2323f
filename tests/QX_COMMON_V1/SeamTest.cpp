// A seam's override lasts exactly its scope: what a test puts in must not
// leak into the next test, nested overrides unwind in order, and the seam is
// called, or read, as what it holds.
#include "QX_Seam.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

int Real(int x) { return x + 1; }
int Doubled(int x) { return 2 * x; }

QX_Seam<int (*)(int)> sStep(&Real);
QX_Seam<uint32_t> sWaitMs(500);

TEST(QX_Seam, AnOverrideLastsItsScopeAndOverridesNest) {
  EXPECT_EQ(sStep(10), 11);
  {
    QX_SeamOverride outer(sStep, &Doubled);
    EXPECT_EQ(sStep(10), 20);
    {
      QX_SeamOverride inner(sStep, [](int x) { return -x; });
      EXPECT_EQ(sStep(10), -10);
    }
    EXPECT_EQ(sStep(10), 20) << "the inner override gave back the outer one, not the real one";
  }
  EXPECT_EQ(sStep(10), 11);
}

TEST(QX_Seam, AValueSeamIsReadWithGet) {
  {
    QX_SeamOverride<uint32_t> wait(sWaitMs, 0);
    EXPECT_EQ(sWaitMs.Get(), 0u);
  }
  EXPECT_EQ(sWaitMs.Get(), 500u);
}

}  // namespace

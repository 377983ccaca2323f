// A seam's override lasts exactly its scope: what a test puts in must not
// leak into the next test, nested overrides unwind in order, and the seam is
// called, or read, as what it holds. Both kinds of seam, the plain one and
// the one threads read, behave the same under an override.
#include "QX_Seam.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

typedef int (*StepFn)(int);

int Real(int x) { return x + 1; }
int Doubled(int x) { return 2 * x; }

struct PlainSeams {
  static QX_Seam<StepFn> sStep;
  static QX_Seam<uint32_t> sWaitMs;
};
QX_Seam<StepFn> PlainSeams::sStep(&Real);
QX_Seam<uint32_t> PlainSeams::sWaitMs(500);

struct AtomicSeams {
  static QX_AtomicSeam<StepFn> sStep;
  static QX_AtomicSeam<uint32_t> sWaitMs;
};
QX_AtomicSeam<StepFn> AtomicSeams::sStep(&Real);
QX_AtomicSeam<uint32_t> AtomicSeams::sWaitMs(500);

template <typename Seams>
class QX_Seam : public ::testing::Test {};
typedef ::testing::Types<PlainSeams, AtomicSeams> SeamKinds;
TYPED_TEST_SUITE(QX_Seam, SeamKinds);

TYPED_TEST(QX_Seam, AnOverrideLastsItsScopeAndOverridesNest) {
  auto& step = TypeParam::sStep;
  EXPECT_EQ(step(10), 11);
  {
    QX_SeamOverride outer(step, &Doubled);
    EXPECT_EQ(step(10), 20);
    {
      QX_SeamOverride inner(step, [](int x) { return -x; });
      EXPECT_EQ(step(10), -10);
    }
    EXPECT_EQ(step(10), 20) << "the inner override gave back the outer one, not the real one";
  }
  EXPECT_EQ(step(10), 11);
}

TYPED_TEST(QX_Seam, AValueSeamIsReadWithGet) {
  auto& wait = TypeParam::sWaitMs;
  {
    QX_SeamOverride<uint32_t> zero(wait, 0);
    EXPECT_EQ(wait.Get(), 0u);
  }
  EXPECT_EQ(wait.Get(), 500u);
}

}  // namespace

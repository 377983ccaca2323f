/*
 * Checks that a failed QX_ASSERT reports its expression text and execution goes on, while a true
 * one reports nothing.
 */
#include "QX_Assert.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

namespace {

TEST(QX_ASSERT, FailureReachesTheHandlerAndTheRunGoesOn) {
  AssertCapture asserts;
  int value = 3;
  QX_ASSERT(value == 4);
  QX_ASSERT(value == 3);
  ASSERT_EQ(asserts.Count(), 1u);
  EXPECT_EQ(asserts.Expressions()[0], "value == 4");
}

}  // namespace

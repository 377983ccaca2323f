/*
 * Checks that a rectangle keeps edges and derives its size from them, and that it can be assigned
 * from a system RECT.
 */
#include "QX_Point.h"
#include "QX_Rect.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

TEST(QX_Rect, BuiltFromCornerAndSize) {
  QX_Rect r(10, 20, 300, 40);
  EXPECT_EQ(r.right, 310);
  EXPECT_EQ(r.bottom, 60);
  EXPECT_EQ(r.Width(), 300);
  EXPECT_EQ(r.Height(), 40);
  EXPECT_TRUE(r.TopLeft() == QX_Point(10, 20));
  // Changing the height moves the bottom edge alone: top 20 plus 5 gives 25.
  r.SetHeight(5);
  EXPECT_EQ(r.bottom, 25);
  EXPECT_EQ(r.right, 310);

  QX_Rect p(QX_Point(-5, 7), 10, 3);
  EXPECT_EQ(p.left, -5);
  EXPECT_EQ(p.right, 5);
  EXPECT_EQ(p.bottom, 10);
  QX_Rect empty;
  EXPECT_EQ(empty.Width(), 0);
  EXPECT_EQ(empty.Height(), 0);
}

TEST(QX_Rect, TakesTheSystemRectangleMemberByMember) {
  static_assert(sizeof(QX_Rect) == sizeof(RECT), "laid out like RECT");
  RECT system = {1, 2, 30, 40};
  QX_Rect r;
  r = system;
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.top, 2);
  EXPECT_EQ(r.Width(), 29);
  EXPECT_EQ(r.Height(), 38);
  // Points subtract by coordinate: 1 - 4 is -3 and 2 - (-3) is 5.
  QX_Point offset = r.TopLeft() - QX_Point(4, -3);
  EXPECT_EQ(offset.x, -3);
  EXPECT_EQ(offset.y, 5);
}

}  // namespace

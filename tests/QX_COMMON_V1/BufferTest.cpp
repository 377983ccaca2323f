/*
 * Checks how a byte buffer keeps its capacity, Size, apart from its content, Length, as it is
 * written, reserved and misused. Most cases start from FillEight, which leaves eight bytes in a
 * capacity of ten, so that writes can end inside, exactly at, or past the capacity. Misuse runs
 * under AssertCapture and has to leave the content as it was.
 */
#include "QX_Buffer.h"
#include "QX_Mem.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Content(const QX_Buffer& b) { return std::string(reinterpret_cast<const char*>(b.Data()), b.Length()); }

// A buffer of capacity 10 holding "abcdefgh".
void FillEight(QX_Buffer& b) {
  // Reserving without keeping the content sets the length to 0, so a used buffer can be filled
  // again from the start.
  b.Reserve(10, false);
  b.CopyAt(0, "abcdefgh", 8);
}

TEST(QX_Buffer, EmptyBufferHasNoStorageUntilWritten) {
  QX_Buffer b(0);
  EXPECT_EQ(b.Data(), nullptr);
  EXPECT_EQ(b.Size(), 0);
  b.WriteAt(0, "hello", 5);
  EXPECT_EQ(b.Size(), 5);
  EXPECT_EQ(Content(b), "hello");
}

TEST(QX_Buffer, WriteAtGrowsExactlyAndKeepsContentOnlyAboveIndexZero) {
  struct Case {
    const char* what;
    int32_t idx;
    const char* data;
    int32_t size, length;
    const char* content;
  } cases[] = {
      {"append at the length", 8, "XY", 10, 10, "abcdefghXY"},
      {"append past the capacity", 8, "XYZ", 11, 11, "abcdefghXYZ"},
      {"overwrite inside", 0, "XYZ", 10, 8, "XYZdefgh"},
      {"overwrite in the middle", 2, "XY", 10, 8, "abXYefgh"},
      {"too big at 0 discards", 0, "0123456789ABCDEFGHIJ", 20, 20, "0123456789ABCDEFGHIJ"},
  };
  for (const Case& c : cases) {
    QX_Buffer b;
    FillEight(b);
    // Two bytes at index 8 fill the capacity of 10 exactly; three need 11, and the buffer grows to
    // just that. Writing inside the content leaves the length at 8.
    b.WriteAt(c.idx, c.data, static_cast<int32_t>(strlen(c.data)));
    EXPECT_EQ(b.Size(), c.size) << c.what;
    EXPECT_EQ(b.Length(), c.length) << c.what;
    EXPECT_EQ(Content(b), c.content) << c.what;
  }
}

TEST(QX_Buffer, ReserveKeepsOrDropsContent) {
  QX_Buffer b;
  FillEight(b);
  uint8_t* before = b.Data();
  b.Reserve(10, false);
  // The capacity already suffices, so the storage stays and only the content is dropped.
  EXPECT_EQ(b.Data(), before);
  EXPECT_EQ(b.Length(), 0);

  FillEight(b);
  ASSERT_TRUE(b.Reserve(30, true));
  EXPECT_EQ(b.Size(), 30);
  EXPECT_EQ(Content(b), "abcdefgh");
  EXPECT_EQ(*b.At(29), 0) << "new storage is zero-filled";
}

TEST(QX_Buffer, OutOfRangeCopiesAssertAndWriteNothing) {
  QX_MemStats before = QXU_MemGetStats();
  {
    AssertCapture asserts;
    QX_Buffer b(4);
    // 2 + 6 exceeds the capacity of 4, so nothing is copied. The length of 5 is refused too and
    // stays 0.
    b.CopyAt(2, "abcdef", 6);
    b.SetLength(5);
    EXPECT_EQ(b.Length(), 0);
    b.CopyAt(0, "ab", 2);
    // The negative index gives the third assert and leaves "ab" in place.
    b.CopyAt(-1, "ab", 2);
    EXPECT_EQ(Content(b), "ab");
    EXPECT_EQ(asserts.Count(), 3u);
    EXPECT_EQ(asserts.Expressions()[0], "mBufSize >= (count + idx)");
    EXPECT_EQ(asserts.Expressions()[1], "size <= mBufSize");
  }
  // Compared after the block, so that the buffer's release is covered as well.
  EXPECT_EQ(QXU_MemGetStats().bufferOverruns, before.bufferOverruns);
}

TEST(QX_Buffer, NegativeSizeAsserts) {
  AssertCapture asserts;
  QX_Buffer b(-1);
  EXPECT_EQ(b.Size(), 0);
  ASSERT_EQ(asserts.Count(), 1u);
  EXPECT_EQ(asserts.Expressions()[0], "size >= 0");
}

}  // namespace

// The run of a database file's bytes that slot reads come from: it must
// never hand out bytes the file no longer holds once its owner said so, and
// must read exactly what the file holds near its end.
#include "DbFixture.h"
#include "QX_DbReadWindow.h"
#include "QX_File.h"
#include "QX_Status.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

const int32_t kFileSize = 200 << 10;

uint8_t Pattern(int64_t offset) { return static_cast<uint8_t>(offset * 7 + offset / 251); }

class ReadWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mFile.Open(mStatus, ScratchDbPath("window.bin"), "w+b");
    std::vector<uint8_t> bytes(kFileSize);
    for (int32_t i = 0; i < kFileSize; i++) bytes[i] = Pattern(i);
    mFile.Write(mStatus, bytes.data(), kFileSize);
    mFile.Flush();
    ASSERT_TRUE(mStatus.Ok()) << mStatus.Description().c_str();
  }

  // The bytes the window gives for the range, checked against the file's
  // pattern except where the replaced range says otherwise.
  std::vector<uint8_t> ReadAt(int64_t offset, int32_t length, int32_t expected_count) {
    std::vector<uint8_t> out(static_cast<size_t>(length), 0xEE);
    const int32_t count = mWindow.Read(mStatus, mFile, offset, out.data(), length);
    EXPECT_TRUE(mStatus.Ok()) << mStatus.Description().c_str();
    EXPECT_EQ(count, expected_count) << "at " << offset;
    out.resize(static_cast<size_t>(count > 0 ? count : 0));
    return out;
  }

  void Overwrite(int64_t offset, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(mFile.Seek(offset));
    mFile.Write(mStatus, bytes.data(), static_cast<int32_t>(bytes.size()));
    mFile.Flush();
  }

  QX_Status mStatus;
  QX_File mFile;
  QX_DbReadWindow mWindow;
};

}  // namespace

TEST_F(ReadWindowTest, EveryReadGivesTheFilesBytesWalkingLookingUpAndAtTheEnd) {
  struct Case {
    int64_t offset;
    int32_t length;
    int32_t count;
  };
  // A walk forward, a jump back, a jump far ahead, a jump with a read larger
  // than a jump takes, a read larger than half the window, reads that run
  // past the end, one wholly past it.
  const Case cases[] = {{0, 512, 512},          {512, 512, 512},          {1024, 300, 300},
                        {70000, 512, 512},      {100, 512, 512},          {90000, 20000, 20000},
                        {130000, 40000, 40000},
                        {kFileSize - 100, 512, 100}, {kFileSize - 512, 512, 512}, {kFileSize, 512, 0},
                        {kFileSize + 4096, 16, 0},   {65536 + 4000, 512, 512}};
  for (const Case& c : cases) {
    const std::vector<uint8_t> got = ReadAt(c.offset, c.length, c.count);
    for (size_t i = 0; i < got.size(); i++) {
      ASSERT_EQ(got[i], Pattern(c.offset + static_cast<int64_t>(i))) << "read at " << c.offset << ", byte " << i;
    }
  }
}

TEST_F(ReadWindowTest, BytesWrittenOrChangedBehindAreReadAsTheFileNowHoldsThem) {
  // A walk from the start takes far more than it was asked for.
  ReadAt(0, 512, 512);
  ReadAt(512, 512, 512);
  const std::vector<uint8_t> changed(64, 0x5A);
  // Written by the owner, who says so, where the window holds bytes.
  for (int64_t at : {int64_t(3000), int64_t(0)}) {
    Overwrite(at, changed);
    mWindow.Written(at, static_cast<int64_t>(changed.size()));
    EXPECT_EQ(ReadAt(at, 64, 64), changed) << at;
    ReadAt(0, 16, 16);
  }
  // Changed behind the window's back (another process): dropping it is what
  // makes the change seen.
  Overwrite(2000, changed);
  mWindow.Drop();
  EXPECT_EQ(ReadAt(2000, 64, 64), changed);
  // A write elsewhere leaves what is held as it is.
  mWindow.Written(150000, 10);
  EXPECT_EQ(ReadAt(2000, 64, 64), changed);
}

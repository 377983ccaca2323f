/*
 * Checks the two packet buffers, one spread over chunk files and one in memory, and who owns a
 * packet that a reader hands over. The file buffer is written by offset and cuts the data into
 * files of a fixed size; its last constructor argument decides whether files vanish once read. The
 * memory buffer has a fixed capacity and grows only at its end. CountFiles looks at the disk by
 * name prefix, so each test uses a prefix of its own.
 */
#include "QX_File.h"
#include "QX_PktBufFile.h"
#include "QX_PktBufMem.h"
#include "QX_PktRwSpp.h"
#include "SppPair.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

namespace {

// Gives -1 for a missing file, which keeps it apart from an empty one.
int64_t FileSize(const char* name) {
  QX_File file(QX_Path(name), "rb");
  return QXU_FileExists(QX_Path(name)) ? file.Size() : -1;
}

TEST(QX_PktBufFile, LargePacketIsSpreadOverChunkFilesAndGoneOnceRead) {
  std::vector<uint8_t> data = RandomBytes(2500000, 1);
  QX_Status status;
  {
    QX_PktBufFile pkt(QX_Path("PktChunks.tmp"), "w+b", 1000000, true);
    // Twenty writes fill one chunk of 1000000 bytes, so the fifty writes leave two full files and
    // one of 500000 bytes.
    for (int32_t offset = 0; offset < 2500000; offset += 50000)
      pkt.Write(status, offset, data.data() + offset, 50000);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    EXPECT_EQ(pkt.Length(), 2500000);
    EXPECT_EQ(pkt.ChunkCount(), 3);
    EXPECT_EQ(CountFiles("PktChunks"), 3);

    EXPECT_EQ(ReadAll(&pkt, 5000), data);
    EXPECT_EQ(CountFiles("PktChunks"), 0);
    char byte;
    EXPECT_EQ(pkt.Read(status, 0, &byte, 1), 0) << "bytes already read are gone";
  }
  EXPECT_TRUE(status.Ok());
}

TEST(QX_PktBufFile, PieceAcrossAChunkBoundaryIsSplit) {
  std::vector<uint8_t> data = RandomBytes(160, 2);
  QX_Status status;
  QX_PktBufFile pkt(QX_Path("PktSplit.tmp"), "w+b", 100, false);
  pkt.Write(status, 0, data.data(), 80);
  // Bytes 80 to 99 go to the first chunk and 100 to 159 to the second.
  pkt.Write(status, 80, data.data() + 80, 80);
  EXPECT_EQ(pkt.ChunkCount(), 2);
  EXPECT_EQ(pkt.Length(), 160);
  std::vector<uint8_t> middle(40);
  // Crosses the boundary too: 30 bytes come from the first chunk and 10 from the second.
  EXPECT_EQ(pkt.Read(status, 70, middle.data(), 40), 40);
  EXPECT_EQ(middle, std::vector<uint8_t>(data.begin() + 70, data.begin() + 110));
  EXPECT_EQ(ReadAll(&pkt, 33), data) << "without removal the bytes stay";
  EXPECT_EQ(CountFiles("PktSplit"), 2);
}

TEST(QX_PktBufFile, UnreadChunkFilesGoWithTheBufferAndStrangersAreLeftAlone) {
  QX_Status status;
  {
    QX_PktBufFile pkt(QX_Path("PktUnread.tmp"), "w+b", 100, true);
    std::vector<uint8_t> data = RandomBytes(250, 3);
    pkt.Write(status, 0, data.data(), 250);
    EXPECT_EQ(CountFiles("PktUnread"), 3);
  }
  EXPECT_EQ(CountFiles("PktUnread"), 0);

  // This is the name the buffer below needs for its second chunk, which 150 bytes at 100 a chunk
  // will call for.
  QX_File stranger(QX_Path("PktTaken02.tmp"), "w+b");
  stranger.Open(status);
  stranger.Write(status, "keep", 4);
  stranger.Close();
  {
    QX_PktBufFile pkt(QX_Path("PktTaken.tmp"), "w+b", 100, true);
    std::vector<uint8_t> data = RandomBytes(150, 4);
    pkt.Write(status, 0, data.data(), 150);
    EXPECT_FALSE(status.Ok());
    EXPECT_STREQ(status.Description().c_str(), "The packet file 'PktTaken02.tmp' exists already.");
  }
  EXPECT_EQ(FileSize("PktTaken02.tmp"), 4) << "a file it did not make is not its to remove";
  // The one file left is the stranger; the first chunk, which the buffer did make, went with it.
  EXPECT_EQ(CountFiles("PktTaken"), 1);
  stranger.Remove();
}

TEST(QX_PktBufMem, WritesOnlyAtTheStartOrTheEndWithinItsLength) {
  QX_Status status;
  QX_PktBufMem pkt(10);
  pkt.Open(status);
  pkt.Write(status, 0, "abcdef", 6);
  pkt.Write(status, 6, "ghij", 4);
  EXPECT_EQ(pkt.Length(), 10);
  char out[10];
  // Ten bytes are asked for at offset 8, but only two remain: a read is cut to what is there.
  EXPECT_EQ(pkt.Read(status, 8, out, 10), 2);
  EXPECT_EQ(pkt.Read(status, 10, out, 10), 0);
  AssertCapture asserts;
  pkt.Write(status, 10, "xyz", 3);
  EXPECT_EQ(asserts.Expressions(), std::vector<std::string>{"offset + buf_size <= mBuffer.Size()"});
  EXPECT_EQ(pkt.Read(status, 0, out, 10), 10);
  EXPECT_EQ(std::string(out, 10), "abcdefghij") << "nothing was written past the end";
  // Offset 3 passes the check of the length, as 3 + 1 is within 10, but is neither the start nor
  // the end.
  pkt.Write(status, 3, "x", 1);
  EXPECT_EQ(asserts.Count(), 2u);
  EXPECT_EQ(asserts.Expressions()[1], "offset == 0 || offset == Length()");
}

TEST(QX_PktReaderWriter, TakeReadPktHandsOverOnlyWhatItOwns) {
  BlockSettings settings(1024);
  SppPair pair;
  QX_PktBuf* reset_pkt = MakePacket({'R'});
  pair.b->SetResetPktBuf(reset_pkt, true);
  pair.a->Write(pair.statusA, MakePacket({1, 2, 3}), true);
  ASSERT_TRUE(pair.Drive([&] { return pair.b->IsReadComplete(); }));

  // Asked without ownership: b keeps the packet and owns it still.
  QX_PktBuf* pkt = nullptr;
  bool own = false;
  // The flag goes both ways: it says whether the caller wants ownership and returns whether it got
  // it.
  pair.b->TakeReadPkt(pkt, own);
  EXPECT_FALSE(pair.b->IsReadComplete());
  EXPECT_EQ(ReadAll(pkt), (std::vector<uint8_t>{1, 2, 3}));

  // A reset hands up the reset packet, which b holds without owning it as
  // the current packet: the caller cannot take it over.
  pair.b->HandleEvent(pair.statusB, 1);
  pair.portB->Inject({0xE3, 0xE3, 0xE3, 0xE3, 0, 0, 0, 0, 0, 0, 0xD7, 0x42, 0, 6, 0});
  pair.b->HandleEvent(pair.statusB, 1);
  ASSERT_TRUE(pair.b->IsReadComplete());
  own = true;
  pair.b->TakeReadPkt(pkt, own);
  EXPECT_EQ(pkt, reset_pkt);
  EXPECT_FALSE(own);

  AssertCapture asserts;
  // The packet was handed over already, so a second take without a new one fails the assertion.
  pair.b->TakeReadPkt(pkt, own);
  EXPECT_EQ(asserts.Expressions(), std::vector<std::string>{"IsReadComplete() == true"});
}

}  // namespace

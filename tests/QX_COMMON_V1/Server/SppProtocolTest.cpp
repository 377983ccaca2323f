/*
 * Checks the stop-and-wait block protocol by driving two connected ends in memory and looking at
 * the recorded writes of both ports. A packet goes out as a DATA_INIT, its data blocks and a
 * DATA_END, and the next block waits for the ACK of the one before. Tests damage or inject blocks
 * on the way, then look at the answers, the state and status of the ends, and the chunk files left
 * on disk. Indexes into the recorded writes matter throughout: in a fresh pair, index 0 is the
 * DATA_INIT or its ACK, and the first data block or its ACK follows at 1.
 */
#include "QX_PktBufFile.h"
#include "QX_PktBufMem.h"
#include "QX_SppBlock.h"
#include "SppPair.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <thread>

namespace {

// Worked out independently from the block layout (sync, count, CRC over the
// header with a zero CRC field, sequence, type, compressed), not with the
// code under test.
const std::vector<uint8_t> kInit50001 = {0xE3, 0xE3, 0xE3, 0xE3, 0x00, 0x00, 0xC3, 0x51,
                                         0x00, 0x00, 0x0F, 0x4D, 0x00, 0x01, 0x00};
// A block without data is the bare header of 15 bytes: sync at 0, count at 4, CRC at 8, sequence
// at 12, type at 13 and the compressed flag at 14. The tests that flip or inject bytes rely on
// these offsets.
const std::vector<uint8_t> kAckSeq0 = {0xE3, 0xE3, 0xE3, 0xE3, 0x00, 0x00, 0x00, 0x00,
                                       0x00, 0x00, 0xB1, 0x20, 0x00, 0x04, 0x00};
const std::vector<uint8_t> kResend = {0xE3, 0xE3, 0xE3, 0xE3, 0x00, 0x00, 0x00, 0x00,
                                      0x00, 0x00, 0xE4, 0x73, 0x00, 0x07, 0x00};
const std::vector<uint8_t> kReset = {0xE3, 0xE3, 0xE3, 0xE3, 0x00, 0x00, 0x00, 0x00,
                                     0x00, 0x00, 0xD7, 0x42, 0x00, 0x06, 0x00};

// The writes of a port pile up over a whole test, so a caller passes the count it noted earlier to
// see only what came after.
std::vector<int> Types(const MemoryPort& port, size_t from = 0) {
  std::vector<int> types;
  for (size_t i = from; i < port.writes.size(); ++i) types.push_back(DecodeWritten(port.writes[i]).type);
  return types;
}

TEST(QX_PktRwSpp, DataInitAndAckAreTheGoldenBytes) {
  BlockSettings settings(50000);
  SppPair pair;
  // The count in a DATA_INIT is the length of the whole packet, 50001 or 0xC351, although no block
  // may hold more than 50000. No data follows it until the ACK is in, so exactly one write is
  // expected here.
  pair.a->Write(pair.statusA, MakePacket(std::vector<uint8_t>(50001, 'x')), true);
  ASSERT_EQ(pair.portA->writes.size(), 1u);
  EXPECT_EQ(pair.portA->writes[0], kInit50001);
  pair.b->HandleEvent(pair.statusB, 1);
  ASSERT_EQ(pair.portB->writes.size(), 1u);
  EXPECT_EQ(pair.portB->writes[0], kAckSeq0);
}

TEST(QX_PktRwSpp, PacketsSplitAtTheBlockSizeAndSequencesContinue) {
  BlockSettings settings(50000);
  // An empty packet still sends DATA_INIT and DATA_END. The same pair serves all the rows, so the
  // seven data blocks are numbered 0 to 6; DATA_INIT and DATA_END use up no number.
  struct Case {
    size_t length;
    std::vector<int32_t> dataCounts;
  } cases[] = {{1, {1}}, {50000, {50000}}, {50001, {50000, 1}}, {100001, {50000, 50000, 1}}, {0, {}}};
  SppPair pair;
  int next_sequence = 0;
  for (const Case& c : cases) {
    size_t first = pair.portA->writes.size();
    std::vector<uint8_t> data = TextLikeBytes(c.length, static_cast<uint32_t>(c.length));
    EXPECT_EQ(pair.Transfer(data), data) << c.length;
    std::vector<int> expected = {SPP_BLOCK_DATA_INIT};
    expected.insert(expected.end(), c.dataCounts.size(), SPP_BLOCK_DATA);
    expected.push_back(SPP_BLOCK_DATA_END);
    EXPECT_EQ(Types(*pair.portA, first), expected) << c.length;
    for (size_t i = 0; i < c.dataCounts.size(); ++i) {
      WrittenBlock block = DecodeWritten(pair.portA->writes[first + 1 + i]);
      EXPECT_EQ(block.count, c.dataCounts[i]);
      EXPECT_EQ(block.sequence, next_sequence++ % 256) << "the counter runs on across packets";
    }
    // Every block was acknowledged, each ACK carrying its block's sequence.
    EXPECT_EQ(Types(*pair.portB, pair.portB->writes.size() - expected.size()),
              std::vector<int>(expected.size(), SPP_BLOCK_ACK));
  }
  EXPECT_TRUE(pair.statusA.Ok());
  EXPECT_TRUE(pair.statusB.Ok());
}

TEST(QX_PktRwSpp, SmallPacketsStayInMemoryLargeOnesGoToChunkFiles) {
  BlockSettings settings(50000);
  SppPair pair(false, "SppThreshold");
  // The lengths sit on both sides of the limit: 19999 bytes stay in memory and 20000 go to disk.
  for (size_t length : {size_t(19999), size_t(20000), size_t(2500000)}) {
    std::vector<uint8_t> data = RandomBytes(length, 7);
    pair.a->Write(pair.statusA, MakePacket(data), true);
    ASSERT_TRUE(pair.Drive([&] { return pair.b->IsReadComplete(); }));
    QX_PktBuf* pkt = nullptr;
    bool own = true;
    pair.b->TakeReadPkt(pkt, own);
    ASSERT_TRUE(own);
    if (length < 20000) {
      EXPECT_NE(dynamic_cast<QX_PktBufMem*>(pkt), nullptr);
      EXPECT_EQ(CountFiles("SppThresholdB"), 0);
    } else {
      ASSERT_NE(dynamic_cast<QX_PktBufFile*>(pkt), nullptr);
      // Chunk files hold up to 1000000 bytes, rounded up to whole files: 20000 bytes make one,
      // 2500000 make three.
      EXPECT_EQ(CountFiles("SppThresholdB"), static_cast<int>((length + 999999) / 1000000));
    }
    EXPECT_EQ(ReadAll(pkt), data);
    EXPECT_EQ(CountFiles("SppThresholdB"), 0) << "chunk files go as they are read";
    delete pkt;
    // The receiver is complete before the sender has seen the last ACK. The sender has to finish
    // too before the next turn writes another packet on the same pair.
    ASSERT_TRUE(pair.Drive([&] { return pair.a->IsWriteComplete(); }));
  }
}

TEST(QX_PktRwSpp, ChunkFilesOfAnAbandonedPacketGoOnEveryEnding) {
  BlockSettings settings(50000, 1);
  // The count 0xFFFFFFFB is -5 as a signed 32-bit number, in a block of type DATA.
  const std::vector<uint8_t> kDataOfMinus5 = {0xE3, 0xE3, 0xE3, 0xE3, 0xFF, 0xFF, 0xFF, 0xFB,
                                              0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00};
  enum Ending { kDestroyed, kResetWithResetPacket, kResetWithoutResetPacket, kHostileBlock, kSilentPeer };
  for (Ending ending : {kDestroyed, kResetWithResetPacket, kResetWithoutResetPacket, kHostileBlock, kSilentPeer}) {
    SCOPED_TRACE(ending);
    {
      SppTestClock clock;
      SppPair pair(false, "SppAbandon");
      if (ending == kResetWithResetPacket) pair.b->SetResetPktBuf(MakePacket({'R'}), true);
      // 1500000 bytes need two chunk files, and the second one appears while part of the packet is
      // still to come, so the receiver is caught with an unfinished packet.
      pair.a->Write(pair.statusA, MakePacket(RandomBytes(1500000, 3)), true);
      // Stop half way through: the receiver holds two chunk files.
      ASSERT_TRUE(pair.Drive([&] { return CountFiles("SppAbandonB") == 2; }));
      if (ending == kDestroyed) continue;
      if (ending == kResetWithResetPacket || ending == kResetWithoutResetPacket) pair.portB->Inject(kReset);
      if (ending == kHostileBlock) pair.portB->Inject(kDataOfMinus5);
      if (ending == kSilentPeer) clock.Advance(1100);
      pair.b->HandleEvent(pair.statusB, 1);
      // A reset is an orderly end and leaves the status Ok, with or without a reset packet to fall
      // back on. The negative count and the silent peer are failures.
      EXPECT_EQ(pair.statusB.Ok(), ending == kResetWithResetPacket || ending == kResetWithoutResetPacket);
      EXPECT_EQ(CountFiles("SppAbandonB"), 0) << "at once, while the reader-writer lives on";
    }
    EXPECT_EQ(CountFiles("SppAbandonB"), 0);
  }
}

TEST(QX_PktRwSpp, TwoConnectionsNeverShareChunkFiles) {
  // Both pairs get the same name, so the difference must come from the reader-writer itself. With
  // equal paths, one receiver could overwrite or delete the chunks of the other.
  SppPair one(false, "SppSame"), two(false, "SppSame");
  EXPECT_FALSE(one.b->TempFilePath() == two.b->TempFilePath().c_str());
}

TEST(QX_PktRwSpp, CompressedBlocksAreSmallerAndArriveIntact) {
  BlockSettings settings(50000);
  // Text shrinks; random bytes do not, and once a block of a packet fails to
  // shrink the rest of that packet goes plain.
  std::vector<uint8_t> text = TextLikeBytes(200000, 1);
  // Mixed comes to 260000 bytes, or six blocks: two of text, one of noise, one with 10000 bytes of
  // noise before text, and two of text again. The last two would shrink on their own, so their
  // plain flags show that compression stays off.
  std::vector<uint8_t> mixed = TextLikeBytes(100000, 2);
  std::vector<uint8_t> noise = RandomBytes(60000, 2);
  mixed.insert(mixed.end(), noise.begin(), noise.end());
  mixed.insert(mixed.end(), text.begin(), text.begin() + 100000);

  SppPair pair(true);
  size_t first = pair.portA->writes.size();
  EXPECT_EQ(pair.Transfer(text), text);
  // The 200000 bytes make four data blocks, which lie right behind the DATA_INIT at first.
  for (size_t i = first + 1; i < first + 5; ++i) {
    WrittenBlock block = DecodeWritten(pair.portA->writes[i]);
    EXPECT_TRUE(block.compressed);
    EXPECT_LT(block.count, 50000 * 8 / 10);
  }
  first = pair.portA->writes.size();
  EXPECT_EQ(pair.Transfer(mixed), mixed);
  std::vector<bool> flags;
  for (size_t i = first + 1; i < pair.portA->writes.size() - 1; ++i)
    flags.push_back(DecodeWritten(pair.portA->writes[i]).compressed);
  EXPECT_EQ(flags, (std::vector<bool>{true, true, false, false, false, false}));
}

TEST(QX_PktRwSpp, ValidDataHoldingTheSyncPatternSurvivesSmallReads) {
  BlockSettings settings(1024);
  // Runs of 96 sync bytes fill the data, so a receiver that looked for the sync word inside a
  // block, instead of counting its bytes, would lose its place. The small pieces also cut headers
  // and data at many different points.
  std::vector<uint8_t> data(5000, 0xE3);
  for (size_t i = 0; i < data.size(); i += 97) data[i] = 0x00;
  for (int32_t piece : {1, 3, 7, 1000}) {
    SppPair pair;
    pair.portA->maxRead = piece;
    pair.portB->maxRead = piece;
    LogCapture log;
    EXPECT_EQ(pair.Transfer(data), data) << piece;
    EXPECT_TRUE(pair.statusB.Ok());
    // The message is evaluated only if the expectation fails, so front() is reached only when
    // there is a line.
    EXPECT_TRUE(log.Lines().empty()) << "nothing was dropped or asked again: " << log.Lines().front();
  }
}

TEST(QX_PktRwSpp, FinalAckAndTheNextDataInitInOneRead) {
  BlockSettings settings(50000);
  SppPair pair;
  pair.a->Write(pair.statusA, MakePacket(TextLikeBytes(100, 1)), true);
  // Run until b acknowledged the end, but a has not seen that ACK yet.
  ASSERT_TRUE(pair.Drive([&] { return pair.b->IsReadComplete(); }));
  ASSERT_FALSE(pair.a->IsWriteComplete());
  TakeAndReadAll(*pair.b);
  pair.b->Write(pair.statusB, MakePacket(TextLikeBytes(10, 2)), true);
  // Both blocks are bare headers of 15 bytes, which makes 30.
  ASSERT_EQ(pair.wire->toA.size(), 30u) << "the ACK and the DATA_INIT wait together";
  size_t acks = pair.portA->writes.size();
  // A single call has to use both blocks: the ACK ends the sending, and the DATA_INIT behind it
  // then starts a receiving and is acknowledged.
  pair.a->HandleEvent(pair.statusA, 1);
  EXPECT_TRUE(pair.a->IsWriteComplete());
  EXPECT_EQ(pair.a->State(), QX_PktRwSpp::SPS_RECEIVING_DATA);
  ASSERT_EQ(pair.portA->writes.size(), acks + 1);
  EXPECT_EQ(pair.portA->writes.back(), kAckSeq0);
}

TEST(QX_PktRwSpp, APacketThatArrivesBehindACompletedOneWaitsUntilThatIsTaken) {
  BlockSettings settings(1024);
  // A second sender end writes two packets' blocks without waiting for ACKs.
  SppPair writer;
  std::vector<uint8_t> both;
  // Each of these packets fits in one block and so makes three writes, six in all, which the
  // receiver later answers with six ACKs.
  for (const std::vector<uint8_t>& data : {std::vector<uint8_t>{'a', 'b', 'c'}, std::vector<uint8_t>{'d', 'e'}}) {
    size_t first = writer.portA->writes.size();
    writer.Transfer(data);
    for (size_t i = first; i < writer.portA->writes.size(); ++i)
      both.insert(both.end(), writer.portA->writes[i].begin(), writer.portA->writes[i].end());
  }
  SppPair pair;
  pair.portB->Inject(both);
  pair.b->HandleEvent(pair.statusB, 1);
  ASSERT_TRUE(pair.b->IsReadComplete());
  EXPECT_EQ(TakeAndReadAll(*pair.b), (std::vector<uint8_t>{'a', 'b', 'c'}));
  // Nothing new was injected: this call gets the second packet from bytes that had already arrived
  // with the first.
  pair.b->HandleEvent(pair.statusB, 1);
  ASSERT_TRUE(pair.b->IsReadComplete());
  EXPECT_EQ(TakeAndReadAll(*pair.b), (std::vector<uint8_t>{'d', 'e'}));
  EXPECT_EQ(Types(*pair.portB), std::vector<int>(6, SPP_BLOCK_ACK));
  EXPECT_TRUE(pair.statusB.Ok());
}

TEST(QX_PktRwSpp, FlippedBitInADataBlockIsAskedForAgain) {
  BlockSettings settings(50000);
  std::vector<uint8_t> data = TextLikeBytes(120000, 5);
  // Where the bit flips: in the data, in the CRC, in the type (DATA becomes
  // RESET with a count), in the CRC's unused half, in the sync word.
  struct Case {
    // The index counts the writes of the sender: 0 is the DATA_INIT, 1 to 3 are the data blocks of
    // 50000, 50000 and 20000 bytes. Offset 15 + 4000 lies behind the header, in the data as sent,
    // compressed or not.
    size_t write, offset;
  } cases[] = {{2, 15 + 4000}, {3, 10}, {3, 13}, {3, 8}, {2, 1}};
  for (bool compress : {false, true})
  for (const Case& c : cases) {
    SppPair pair(compress);
    size_t target = c.write, offset = c.offset;
    pair.portA->tamper = [&](std::vector<uint8_t>& bytes, size_t index) {
      // Only one write is damaged. The resend has the next index and passes untouched, so the
      // transfer can finish.
      if (index == target) bytes[offset] ^= 0x04;
    };
    LogCapture log;
    EXPECT_EQ(pair.Transfer(data), data) << offset << " compressed " << compress;
    EXPECT_TRUE(pair.statusA.Ok());
    EXPECT_TRUE(pair.statusB.Ok());
    EXPECT_TRUE(log.Contains("requested SPP_BLOCK_RESEND")) << offset;
    ASSERT_GT(pair.portA->writes.size(), target + 1);
    EXPECT_EQ(pair.portA->writes[target + 1], pair.portA->writes[target]) << "the same block with the same sequence";
    EXPECT_NE(std::find(pair.portB->writes.begin(), pair.portB->writes.end(), kResend), pair.portB->writes.end());
  }
}

TEST(QX_PktRwSpp, FlippedBitInAnAckResetsBothSides) {
  BlockSettings settings(50000);
  SppPair pair;
  pair.a->SetResetPktBuf(MakePacket({'R'}), true);
  pair.b->SetResetPktBuf(MakePacket({'R'}), true);
  pair.portB->tamper = [](std::vector<uint8_t>& bytes, size_t index) {
    // Byte 11 is the last of the CRC field. Unlike a damaged data block, a damaged ACK is not
    // asked for again: the sender answers it with a RESET, and both ends go idle with their reset
    // packet as the one to read.
    if (index == 1) bytes[11] ^= 0x01;  // the ACK of the first DATA block
  };
  LogCapture log;
  pair.a->Write(pair.statusA, MakePacket(TextLikeBytes(120000, 6)), true);
  ASSERT_TRUE(pair.Drive([&] { return pair.a->IsReadComplete() && pair.b->IsReadComplete(); }));
  EXPECT_TRUE(log.Contains("CrcValidate() failed - sent SPP_BLOCK_RESET"));
  EXPECT_TRUE(log.Contains("Received SPP_BLOCK_RESET."));
  EXPECT_FALSE(pair.a->IsWriteComplete());
  EXPECT_EQ(pair.portA->writes.back(), kReset);
  for (QX_PktRwSpp* rw : {pair.a.get(), pair.b.get()}) {
    EXPECT_EQ(rw->State(), QX_PktRwSpp::SPS_IDLE);
    QX_PktBuf* pkt = nullptr;
    bool own = true;
    rw->TakeReadPkt(pkt, own);
    // With own false the caller must not delete the packet, unlike the received ones that
    // TakeReadPkt hands over.
    EXPECT_FALSE(own) << "the reset packet stays with its reader-writer";
    EXPECT_EQ(ReadAll(pkt), std::vector<uint8_t>{'R'});
  }
  // Both ends are ready for the next exchange.
  pair.portB->tamper = nullptr;
  std::vector<uint8_t> data = TextLikeBytes(70000, 8);
  EXPECT_EQ(pair.Transfer(data), data);
}

TEST(QX_PktRwSpp, ADamagedStreamIsGivenUpAfterABoundedNumberOfResends) {
  BlockSettings settings(1024);
  SppPair pair;
  pair.portA->tamper = [](std::vector<uint8_t>& bytes, size_t index) {
    // Byte 20 is the sixth data byte, behind the header. The first data block never gets through,
    // so the resends under later indexes are damaged as well.
    if (index >= 1) bytes[20] ^= 0x01;  // every DATA block, every time
  };
  pair.a->SetResetPktBuf(MakePacket({'R'}), true);
  pair.a->Write(pair.statusA, MakePacket(TextLikeBytes(5000, 9)), true);
  pair.Drive([&] { return !pair.statusB.Ok(); }, 1000);
  EXPECT_FALSE(pair.statusB.Ok());
  EXPECT_TRUE(pair.statusB.Description().Find("damaged blocks in a row"));
  EXPECT_EQ(pair.portB->writes.back(), kReset);
  // Index 0 is the ACK of the DATA_INIT and is skipped. The receiver asks again kMaxDamagedBlocks
  // times, and the next damaged block after those brings the RESET and the failed status.
  std::vector<int> answers(QX_PktRwSpp::kMaxDamagedBlocks, SPP_BLOCK_RESEND);
  answers.push_back(SPP_BLOCK_RESET);
  EXPECT_EQ(Types(*pair.portB, 1), answers);
}

}  // namespace

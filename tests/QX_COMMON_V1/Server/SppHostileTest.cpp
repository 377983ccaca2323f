/*
 * Drives the receiving side of the packet protocol with bad, oversized, late and disordered input
 * and checks that it ends in a known state. Side b of an SppPair is the one mostly under test:
 * blocks reach it from side a or are injected into its port, and HandleEvent moves it on. A
 * failure has to show in three places: the status, a reset block as the last write to the peer,
 * and no chunk files left on disk. The idle tests replace real waiting with SppTestClock, so their
 * limits are exact to the millisecond.
 */
#include "QX_Mem.h"
#include "QX_SppBlock.h"
#include "SppHostileCases.h"
#include "SppPair.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A block without data: count 0, sequence 0 and type 6.
const std::vector<uint8_t> kReset = {0xE3, 0xE3, 0xE3, 0xE3, 0x00, 0x00, 0x00, 0x00,
                                     0x00, 0x00, 0xD7, 0x42, 0x00, 0x06, 0x00};

TEST(QX_PktRwSpp, HostilePeersEndWithAFailedStatusInTimeAndBoundedMemory) {
  BlockSettings settings(kHostileBlockSize, kHostileIdleSeconds);
  for (const SppHostileCase& c : SppHostileCases()) {
    SppPair pair(false, "SppHostile");
    // Taken after the pair is set up, so that its own buffers count as outstanding and not as
    // growth.
    QX_MemStats before = QXU_MemGetStats();
    RunHostileCase(pair, c);
    QX_MemStats after = QXU_MemGetStats();

    ASSERT_FALSE(pair.statusB.Ok()) << c.name;
    EXPECT_TRUE(pair.statusB.Description().Find(c.failure)) << c.name << ": " << pair.statusB.Description().c_str();
    // An earlier peak may already lie above this case's allowance, so the larger of the two is the
    // limit. With an old peak below it, a case may add 256 KB to what was outstanding.
    EXPECT_LE(after.highWater, std::max(before.highWater, before.outstandingBytes + 256 * 1024)) << c.name;
    ASSERT_FALSE(pair.portB->writes.empty());
    EXPECT_EQ(pair.portB->writes.back(), kReset) << c.name << ": the peer is told";
    EXPECT_EQ(CountFiles("SppHostile"), 0) << c.name;
  }
}

// The cases sit on both sides of each limit: 10000 bytes pass a limit of 10000 and 10001 do not.
// At this block size a packet of 19999 bytes stays in memory, so the huge disk reserve does not
// matter, while 20000 bytes would need the disk and are refused. The last case goes to disk with a
// reserve that leaves room.
TEST(QX_PktRwSpp, ReceiveLimitsRefuseAPacketWithAResetBeforeAnyOfItIsStored) {
  BlockSettings settings(50000);
  // The cast comes first because a shift by 62 would overflow a plain int.
  const uint64_t kNoDiskIsThatLarge = uint64_t(1) << 62;
  struct Case {
    int32_t maxLength;
    uint64_t diskReserve;
    size_t length;
    const char* failure;  // null: received whole
  } cases[] = {
      {10000, 0, 10000, nullptr},
      {10000, 0, 10001, "announced a packet of 10001 bytes; the limit is 10000."},
      {SPP_MAX_PACKET_LENGTH, kNoDiskIsThatLarge, 19999, nullptr},  // held in memory: no disk used
      {SPP_MAX_PACKET_LENGTH, kNoDiskIsThatLarge, 20000, "Refused a packet of 20000 bytes: it would leave less than"},
      {SPP_MAX_PACKET_LENGTH, 1, 300000, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    SppPair pair(false, "SppLimit");
    pair.b->SetReceiveLimits(c.maxLength, c.diskReserve);
    std::vector<uint8_t> data = RandomBytes(c.length, 5);
    pair.a->Write(pair.statusA, MakePacket(data), true);
    // The result is not asserted, since a refused packet never completes; the checks below tell
    // the two outcomes apart.
    pair.Drive([&] { return pair.b->IsReadComplete(); });
    if (!c.failure) {
      ASSERT_TRUE(pair.statusB.Ok()) << pair.statusB.Description().c_str();
      EXPECT_EQ(TakeAndReadAll(*pair.b), data);
      continue;
    }
    EXPECT_TRUE(pair.statusB.Description().Find(c.failure)) << pair.statusB.Description().c_str();
    EXPECT_EQ(pair.portB->writes.back(), kReset) << "the peer is told";
    EXPECT_EQ(CountFiles("SppLimitB"), 0);
  }
}

// a hands b a request; b takes it and works on it for longer than the idle
// time-out (1 second) while a rightly waits.
void RequestAndWorkLong(SppPair& pair, SppTestClock& clock) {
  // Transfer returns once b has handed the packet over. The 1500 ms that follow are b's own work,
  // so the next HandleEvent must not fail although they exceed the limit of 1000 ms.
  std::vector<uint8_t> request = TextLikeBytes(3000, 1);
  EXPECT_EQ(pair.Transfer(request), request);
  clock.Advance(1500);
  pair.b->HandleEvent(pair.statusB, 1);
  EXPECT_TRUE(pair.statusB.Ok()) << "the work on the request did not count";
}

TEST(QX_PktRwSpp, LocalWorkDoesNotCountAsThePeersSilence) {
  BlockSettings settings(1024, 1);
  SppTestClock clock;
  SppPair pair;
  RequestAndWorkLong(pair, clock);
  std::vector<uint8_t> answer = TextLikeBytes(2000, 2);
  pair.b->Write(pair.statusB, MakePacket(answer), true);
  // Waits for both ends: b must also have finished writing, or it would not yet be waiting for a.
  ASSERT_TRUE(pair.Drive([&] { return pair.a->IsReadComplete() && pair.b->IsWriteComplete(); }));
  EXPECT_EQ(TakeAndReadAll(*pair.a), answer);

  // Now a owes the next move and stays silent: b gives up on it, a does not.
  clock.Advance(1200);
  // Both sides see the same 1200 ms. Only b was waiting for the other, so only b may time out.
  pair.a->HandleEvent(pair.statusA, 1);
  pair.b->HandleEvent(pair.statusB, 1);
  EXPECT_TRUE(pair.statusA.Ok());
  EXPECT_FALSE(pair.statusB.Ok());
  EXPECT_TRUE(pair.statusB.Description().Find("No answer from the other side"));
}

TEST(QX_PktRwSpp, AnOwnerThatTakesAPacketWithoutAnsweringWaitsForThePeerAgain) {
  BlockSettings settings(1024, 1);
  SppTestClock clock;
  SppPair pair;
  RequestAndWorkLong(pair, clock);
  // The packet was taken: from here the silence is the peer's.
  clock.Advance(999);
  // The idle time runs from the HandleEvent after the work, not from the transfer: 1500 + 999 ms
  // have passed since then and b still waits. One more millisecond makes 1000 and ends it, so the
  // limit itself already counts as too long.
  pair.b->HandleEvent(pair.statusB, 1);
  EXPECT_TRUE(pair.statusB.Ok()) << "within the idle time";
  clock.Advance(1);
  pair.b->HandleEvent(pair.statusB, 1);
  EXPECT_TRUE(pair.statusB.Description().Find("No answer from the other side for 1 seconds."));
}

TEST(QX_PktRwSpp, ReadTimeoutDropsAPartialBlockAndAsksForItAgain) {
  BlockSettings settings(1024);
  SppPair pair;
  std::vector<uint8_t> data = WireBlock(SPP_BLOCK_DATA, 3, {'a', 'b', 'c'});
  // Announces a packet of 3 bytes, which b must know of before it can accept data.
  pair.portB->Inject(WireBlock(SPP_BLOCK_DATA_INIT, 3));
  pair.b->HandleEvent(pair.statusB, 1);
  // Sixteen bytes are the whole header and one of the three data bytes, so b knows that 18 are
  // due.
  pair.portB->Inject(std::vector<uint8_t>(data.begin(), data.begin() + 16));
  pair.b->HandleEvent(pair.statusB, 1);
  LogCapture log;
  // A second argument of 0 plays the read time-out; the other turns pass 1.
  pair.b->HandleEvent(pair.statusB, 0);
  EXPECT_TRUE(log.Contains("Read timeout while receiving SPP_BLOCK_DATA: got 16 of 18. Sending block resend request."));
  EXPECT_EQ(DecodeWritten(pair.portB->writes.back()).type, SPP_BLOCK_RESEND);
  // The block comes again in full, not just its last two bytes. Had b kept the 16 bytes, the new
  // header would land in the middle of the old block.
  pair.portB->Inject(data);
  pair.portB->Inject(WireBlock(SPP_BLOCK_DATA_END, 0));
  pair.b->HandleEvent(pair.statusB, 1);
  pair.b->HandleEvent(pair.statusB, 1);
  ASSERT_TRUE(pair.b->IsReadComplete());
  EXPECT_EQ(TakeAndReadAll(*pair.b), (std::vector<uint8_t>{'a', 'b', 'c'}));
}

// Blocks of 10000 bytes: three make a packet large enough for chunk files.
TEST(QX_PktRwSpp, DataBlocksOutOfSequenceDropThePacketAndFail) {
  BlockSettings settings(50000);
  struct Case {
    const char* name;
    std::vector<int> sequences;  // of the DATA blocks, in the order sent
    std::vector<int> pieces;     // which piece of the packet each block holds
    bool sound;
  } cases[] = {
      {"in order, from where a counter stood", {5, 6, 7}, {0, 1, 2}, true},
      {"in order across the wrap", {254, 255, 0}, {0, 1, 2}, true},
      {"the first block again", {0, 0, 1}, {0, 0, 1}, false},
      {"the last block again, lengths adding up", {3, 4, 4}, {0, 1, 1}, false},
      {"a block left out", {0, 2, 3}, {0, 1, 2}, false},
      {"two blocks swapped", {0, 2, 1}, {0, 2, 1}, false},
  };
  std::vector<std::vector<uint8_t>> pieces;
  // A seed of its own for each piece makes them differ, so that a piece in the wrong place would
  // change the packet.
  for (uint32_t i = 0; i < 3; ++i) pieces.push_back(RandomBytes(10000, 20 + i));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SppPair pair(false, "SppSequence");
    std::vector<uint8_t> sent;
    for (int piece : c.pieces) sent.insert(sent.end(), pieces[piece].begin(), pieces[piece].end());
    // The length is that of the blocks really sent, repeated ones included.
    pair.portB->Inject(WireBlock(SPP_BLOCK_DATA_INIT, static_cast<int32_t>(sent.size())));
    for (size_t i = 0; i < c.pieces.size(); ++i)
      pair.portB->Inject(WireBlock(SPP_BLOCK_DATA, 10000, pieces[c.pieces[i]], false,
                                   static_cast<uint8_t>(c.sequences[i])));
    pair.portB->Inject(WireBlock(SPP_BLOCK_DATA_END, 0));
    // Stops at success or failure; the limit of 20 turns keeps a receiver that reaches neither
    // from hanging the test.
    for (int turn = 0; turn < 20 && pair.statusB.Ok() && !pair.b->IsReadComplete(); ++turn)
      pair.b->HandleEvent(pair.statusB, 1);

    if (c.sound) {
      ASSERT_TRUE(pair.b->IsReadComplete()) << pair.statusB.Description().c_str();
      EXPECT_EQ(TakeAndReadAll(*pair.b), sent);
      continue;
    }
    EXPECT_FALSE(pair.b->IsReadComplete()) << "a packet with a block repeated, missing or moved is never whole";
    ASSERT_FALSE(pair.statusB.Ok());
    EXPECT_TRUE(pair.statusB.Description().Find("a block was repeated, left out or sent out of order"))
        << pair.statusB.Description().c_str();
    EXPECT_EQ(pair.portB->writes.back(), kReset) << "the peer is told";
    EXPECT_EQ(CountFiles("SppSequenceB"), 0) << "nothing half-received is kept";
  }
}

}  // namespace

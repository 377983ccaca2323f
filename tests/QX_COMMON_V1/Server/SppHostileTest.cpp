#include "QX_Mem.h"
#include "QX_SppBlock.h"
#include "SppPair.h"
#include "TestHooks.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

const std::vector<uint8_t> kReset = {0xE3, 0xE3, 0xE3, 0xE3, 0x00, 0x00, 0x00, 0x00,
                                     0x00, 0x00, 0xD7, 0x42, 0x00, 0x06, 0x00};

// 1 MB of zeros squeezed into one small block.
std::vector<uint8_t> InflatingBomb() {
  std::vector<uint8_t> zeros(1000000, 0);
  uLongf packed = compressBound(static_cast<uLong>(zeros.size()));
  std::vector<uint8_t> out(packed);
  compress(out.data(), &packed, zeros.data(), static_cast<uLong>(zeros.size()));
  out.resize(packed);
  return out;
}

TEST(QX_PktRwSpp, HostilePeersEndWithAFailedStatusInTimeAndBoundedMemory) {
  BlockSettings settings(50000, 2);
  std::vector<uint8_t> init = WireBlock(SPP_BLOCK_DATA_INIT, 100000);
  std::vector<uint8_t> bomb = InflatingBomb();
  ASSERT_LT(bomb.size(), 50000u);
  struct Case {
    const char* name;
    std::vector<std::vector<uint8_t>> sent;
    const char* failure;
  } cases[] = {
      {"INIT -1", {WireBlock(SPP_BLOCK_DATA_INIT, -1)}, "announced a packet of -1 bytes"},
      {"INIT 0x7FFFFFFF", {WireBlock(SPP_BLOCK_DATA_INIT, 0x7FFFFFFF)}, "announced a packet of 2147483647 bytes"},
      {"DATA count 60000", {init, WireBlock(SPP_BLOCK_DATA, 60000)}, "SPP_BLOCK_DATA block of 60000 bytes"},
      {"DATA count -5", {init, WireBlock(SPP_BLOCK_DATA, -5)}, "SPP_BLOCK_DATA block of -5 bytes"},
      {"ACK count 1000000", {WireBlock(SPP_BLOCK_ACK, 1000000)}, "SPP_BLOCK_ACK block of 1000000 bytes"},
      {"inflating bomb",
       {init, WireBlock(SPP_BLOCK_DATA, static_cast<int32_t>(bomb.size()), bomb, true)},
       "Decompression error"},
      {"1 MB of random bytes", {RandomBytes(1000000, 11)}, "do not form a block"},
      {"silent peer", {init}, "No answer from the other side for 2 seconds."},
  };
  for (const Case& c : cases) {
    SppPair pair(false, "SppHostile");
    for (const std::vector<uint8_t>& bytes : c.sent) pair.portB->Inject(bytes);
    QX_MemStats before = QXU_MemGetStats();
    auto start = std::chrono::steady_clock::now();
    // A hang guard only: the slowest case waits out the 2 s answer timeout.
    while (pair.statusB.Ok() && std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
      pair.b->HandleEvent(pair.statusB, 1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    QX_MemStats after = QXU_MemGetStats();

    ASSERT_FALSE(pair.statusB.Ok()) << c.name;
    EXPECT_TRUE(pair.statusB.Description().Find(c.failure)) << c.name << ": " << pair.statusB.Description().c_str();
    EXPECT_LE(after.highWater, std::max(before.highWater, before.outstandingBytes + 256 * 1024)) << c.name;
    ASSERT_FALSE(pair.portB->writes.empty());
    EXPECT_EQ(pair.portB->writes.back(), kReset) << c.name << ": the peer is told";
    EXPECT_EQ(CountFiles("SppHostile"), 0) << c.name;
  }
}

TEST(QX_PktRwSpp, ReceiveLimitsRefuseAPacketWithAResetBeforeAnyOfItIsStored) {
  BlockSettings settings(50000);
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
void RequestAndWorkLong(SppPair& pair) {
  std::vector<uint8_t> request = TextLikeBytes(3000, 1);
  EXPECT_EQ(pair.Transfer(request), request);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  pair.b->HandleEvent(pair.statusB, 1);
  EXPECT_TRUE(pair.statusB.Ok()) << "the work on the request did not count";
}

TEST(QX_PktRwSpp, LocalWorkDoesNotCountAsThePeersSilence) {
  BlockSettings settings(1024, 1);
  SppPair pair;
  RequestAndWorkLong(pair);
  std::vector<uint8_t> answer = TextLikeBytes(2000, 2);
  pair.b->Write(pair.statusB, MakePacket(answer), true);
  ASSERT_TRUE(pair.Drive([&] { return pair.a->IsReadComplete() && pair.b->IsWriteComplete(); }));
  EXPECT_EQ(TakeAndReadAll(*pair.a), answer);

  // Now a owes the next move and stays silent: b gives up on it, a does not.
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  pair.a->HandleEvent(pair.statusA, 1);
  pair.b->HandleEvent(pair.statusB, 1);
  EXPECT_TRUE(pair.statusA.Ok());
  EXPECT_FALSE(pair.statusB.Ok());
  EXPECT_TRUE(pair.statusB.Description().Find("No answer from the other side"));
}

TEST(QX_PktRwSpp, AnOwnerThatTakesAPacketWithoutAnsweringWaitsForThePeerAgain) {
  BlockSettings settings(1024, 1);
  SppPair pair;
  RequestAndWorkLong(pair);
  auto start = std::chrono::steady_clock::now();
  while (pair.statusB.Ok() && std::chrono::steady_clock::now() - start < std::chrono::seconds(3))
    pair.b->HandleEvent(pair.statusB, 1);
  EXPECT_TRUE(pair.statusB.Description().Find("No answer from the other side for 1 seconds."));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
}

TEST(QX_PktRwSpp, ReadTimeoutDropsAPartialBlockAndAsksForItAgain) {
  BlockSettings settings(1024);
  SppPair pair;
  std::vector<uint8_t> data = WireBlock(SPP_BLOCK_DATA, 3, {'a', 'b', 'c'});
  pair.portB->Inject(WireBlock(SPP_BLOCK_DATA_INIT, 3));
  pair.b->HandleEvent(pair.statusB, 1);
  pair.portB->Inject(std::vector<uint8_t>(data.begin(), data.begin() + 16));
  pair.b->HandleEvent(pair.statusB, 1);
  LogCapture log;
  pair.b->HandleEvent(pair.statusB, 0);
  EXPECT_TRUE(log.Contains("Read timeout while receiving SPP_BLOCK_DATA: got 16 of 18. Sending block resend request."));
  EXPECT_EQ(DecodeWritten(pair.portB->writes.back()).type, SPP_BLOCK_RESEND);
  pair.portB->Inject(data);
  pair.portB->Inject(WireBlock(SPP_BLOCK_DATA_END, 0));
  pair.b->HandleEvent(pair.statusB, 1);
  pair.b->HandleEvent(pair.statusB, 1);
  ASSERT_TRUE(pair.b->IsReadComplete());
  EXPECT_EQ(TakeAndReadAll(*pair.b), (std::vector<uint8_t>{'a', 'b', 'c'}));
}

}  // namespace

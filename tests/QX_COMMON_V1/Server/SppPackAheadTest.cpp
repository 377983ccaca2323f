// The sender packs a compressed packet's blocks ahead on a worker thread
// while the peer acknowledges the one on the wire: the blocks on the wire
// stay what packing them on demand makes, and the worker ends on every way
// a sending can end.
#include "LoopbackListener.h"
#include "QX_PktBufMem.h"
#include "QX_PortTCPIP_WIN32.h"
#include "QX_SppBlock.h"
#include "QX_SppBlockPacker.h"
#include "SppPair.h"
#include "TestHooks.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace {

const int32_t kBlock = 1024;

// How a packet was read, on whichever thread: it outlives the packet, so a
// read after the packet's deletion is noticed instead of touching freed
// memory.
struct PacketLog {
  std::mutex lock;
  std::condition_variable changed;
  int32_t readTo = 0;
  bool deleted = false;
  bool readAfterDelete = false;
  int32_t failFrom = -1;  // reads from this offset on fail

  bool WaitUntil(const std::function<bool()>& done) {
    std::unique_lock<std::mutex> hold(lock);
    return changed.wait_for(hold, std::chrono::seconds(30), done);
  }
};

class LoggedPacket : public QX_PktBufMem {
 public:
  LoggedPacket(const std::vector<uint8_t>& data, std::shared_ptr<PacketLog> log)
      : QX_PktBufMem(static_cast<int32_t>(data.size())), mLog(log) {
    QX_Status status;
    Open(status);
    QX_PktBufMem::Write(status, 0, data.data(), static_cast<int32_t>(data.size()));
  }
  ~LoggedPacket() override {
    std::lock_guard<std::mutex> hold(mLog->lock);
    mLog->deleted = true;
    mLog->changed.notify_all();
  }
  int32_t Read(QX_Status& status, int32_t offset, void* buffer, int32_t size) override {
    std::shared_ptr<PacketLog> log = mLog;
    std::lock_guard<std::mutex> hold(log->lock);
    if (log->deleted) {
      log->readAfterDelete = true;
      return 0;
    }
    if (log->failFrom >= 0 && offset >= log->failFrom) {
      status.SetDesc("The packet's disk is gone.");
      return 0;
    }
    const int32_t n = QX_PktBufMem::Read(status, offset, buffer, size);
    if (n > 0 && offset + n > log->readTo) log->readTo = offset + n;
    log->changed.notify_all();
    return n;
  }

 private:
  std::shared_ptr<PacketLog> mLog;
};

// Text whose middle block does not shrink: the blocks before it go
// compressed, it and the rest of the packet plain.
std::vector<uint8_t> TextWithNoise(int32_t blocks_before, int32_t blocks_after) {
  std::vector<uint8_t> data = TextLikeBytes(static_cast<size_t>(blocks_before) * kBlock, 5);
  const std::vector<uint8_t> noise = RandomBytes(kBlock, 5);
  const std::vector<uint8_t> tail = TextLikeBytes(static_cast<size_t>(blocks_after) * kBlock, 6);
  data.insert(data.end(), noise.begin(), noise.end());
  data.insert(data.end(), tail.begin(), tail.end());
  return data;
}

TEST(QX_PktRwSpp, BlocksArePackedAheadBeforeAnyAcknowledgement) {
  BlockSettings settings(kBlock);
  auto log = std::make_shared<PacketLog>();
  SppPair pair(true);
  pair.a->Write(pair.statusA, new LoggedPacket(TextLikeBytes(20 * kBlock, 3), log), true);
  // Nobody drives either end: only a worker of the sender reads on.
  const int32_t ahead = QX_SppBlockPacker::kAhead * kBlock;
  EXPECT_TRUE(log->WaitUntil([&] { return log->readTo >= ahead; })) << "read to " << log->readTo;
  EXPECT_TRUE(pair.portB->writes.empty());
  EXPECT_EQ(pair.portA->writes.size(), 1u) << "DATA_INIT only";
  // Packed ahead or not, the wire stays stop-and-wait.
  for (int turn = 0; turn < 20; ++turn) {
    const size_t sent = pair.portA->writes.size();
    pair.b->HandleEvent(pair.statusB, 1);
    pair.a->HandleEvent(pair.statusA, 1);
    ASSERT_EQ(pair.portA->writes.size(), sent + 1) << "one block per acknowledgement";
    EXPECT_EQ(DecodeWritten(pair.portA->writes.back()).type, SPP_BLOCK_DATA);
  }
  ASSERT_TRUE(pair.Drive([&] { return pair.a->IsWriteComplete() && pair.b->IsReadComplete(); }));
  EXPECT_EQ(TakeAndReadAll(*pair.b), TextLikeBytes(20 * kBlock, 3));
}

// The oracle is zlib itself, slice by slice: the ring of packed blocks must
// hand them out in packet order, each exactly once, through many turns.
TEST(QX_PktRwSpp, PackedAheadBlocksAreZlibOfEachSliceInPacketOrder) {
  BlockSettings settings(kBlock);
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    int32_t compressedBlocks;
  } cases[] = {
      {"text of 17 blocks and a short one that does not shrink", TextLikeBytes(17 * kBlock + 100, 8), 17},
      {"noise after 7 blocks", TextWithNoise(7, 9), 7},
      {"noise first", TextWithNoise(0, 5), 0},
      {"two blocks exactly", TextLikeBytes(2 * kBlock, 9), 2},
  };
  for (const Case& c : cases) {
    SppPair pair(true);
    EXPECT_EQ(pair.Transfer(c.data), c.data) << c.name;
    const size_t blocks = (c.data.size() + kBlock - 1) / kBlock;
    ASSERT_EQ(pair.portA->writes.size(), blocks + 2) << c.name;
    for (size_t i = 0; i < blocks; ++i) {
      const std::vector<uint8_t>& written = pair.portA->writes[i + 1];
      const size_t from = i * kBlock, to = std::min(c.data.size(), from + kBlock);
      std::vector<uint8_t> expected(c.data.begin() + static_cast<std::ptrdiff_t>(from),
                                    c.data.begin() + static_cast<std::ptrdiff_t>(to));
      const bool compressed = static_cast<int32_t>(i) < c.compressedBlocks;
      if (compressed) {
        uLongf packed = compressBound(static_cast<uLong>(expected.size()));
        std::vector<uint8_t> out(packed);
        ASSERT_EQ(compress(out.data(), &packed, expected.data(), static_cast<uLong>(expected.size())), Z_OK);
        out.resize(packed);
        expected = out;
      }
      EXPECT_EQ(DecodeWritten(written).compressed, compressed) << c.name << " block " << i;
      EXPECT_EQ(DecodeWritten(written).sequence, static_cast<int>(i)) << c.name << " block " << i;
      EXPECT_EQ(std::vector<uint8_t>(written.begin() + 15, written.end()), expected) << c.name << " block " << i;
    }
    EXPECT_TRUE(pair.statusA.Ok()) << c.name;
  }
}

// The worker fills the room a Take made only once PackOn says the taken
// block is on the wire: woken earlier, it would compress through the
// sender's turn. How far it read the packet shows how far it packed.
TEST(QX_SppBlockPacker, TheWorkerPacksIntoATakenBlocksRoomOnlyOnceThatBlockIsSent) {
  const int32_t kBlocks = 6;
  struct Case {
    const char* name;
    const char* steps;  // T a Take, P a PackOn
    std::vector<int32_t> packed;  // blocks read once the worker rests, after each step
  } cases[] = {
      {"each block sent before the next is taken", "TPTPTPTPTPTP", {3, 4, 4, 5, 5, 6, 6, 6, 6, 6, 6, 6}},
      {"a Take that no PackOn followed is told of by the next Take", "TTPTTP", {3, 4, 5, 5, 6, 6}},
  };
  static_assert(QX_SppBlockPacker::kAhead == 3, "the table counts three blocks ahead");
  for (const Case& c : cases) {
    auto log = std::make_shared<PacketLog>();
    LoggedPacket pkt(TextLikeBytes(kBlocks * kBlock, 3), log);
    QX_SppCounters counters;
    QX_SppBlockPacker packer(kBlock, counters);
    packer.Start(&pkt, kBlocks * kBlock, true);
    auto packed = [&] {
      packer.WaitUntilWorkerRests();
      std::lock_guard<std::mutex> hold(log->lock);
      return log->readTo / kBlock;
    };
    EXPECT_EQ(packed(), 3) << c.name << ": before any Take";
    QX_SppBlock block;
    block.Init(kBlock);
    for (size_t step = 0; c.steps[step] != 0; ++step) {
      if (c.steps[step] == 'T') {
        QX_Status status;
        EXPECT_EQ(packer.Take(status, block), kBlock) << c.name << " step " << step;
      } else {
        packer.PackOn();
      }
      EXPECT_EQ(packed(), c.packed[step]) << c.name << " step " << step << " (" << c.steps[step] << ")";
    }
  }
}

// Every way a compressed sending can end leaves no worker behind, and the
// packet is never read once it is gone.
TEST(QX_PktRwSpp, ThePackingWorkerEndsWithTheSending) {
  BlockSettings settings(kBlock);
  struct Case {
    const char* name;
    std::function<void(SppPair&, PacketLog&)> end;
    bool sendingFails;
  } cases[] = {
      {"the peer refuses the packet with a reset",
       [](SppPair& pair, PacketLog&) {
         pair.portA->Inject(WireBlock(SPP_BLOCK_RESET, 0));
         pair.a->HandleEvent(pair.statusA, 1);
         EXPECT_EQ(pair.a->State(), QX_PktRwSpp::SPS_IDLE);
       },
       false},
      {"the packet cannot be read past its third block",
       [](SppPair& pair, PacketLog&) {
         pair.Drive([&] { return !pair.statusA.Ok(); });
         EXPECT_EQ(pair.statusA.Description(), QX_String("The packet's disk is gone."));
         EXPECT_EQ(pair.portA->writes.size(), 4u) << "DATA_INIT and the three blocks that were read";
       },
       true},
      {"the owner drops the connection while the worker waits for room",
       [](SppPair& pair, PacketLog&) { pair.a.reset(); }, false},
      {"the owner sends another packet instead",
       [](SppPair& pair, PacketLog& log) {
         // One block: packed on demand, so no worker of its own.
         pair.a->Write(pair.statusA, MakePacket(TextLikeBytes(500, 4)), true);
         std::lock_guard<std::mutex> hold(log.lock);
         EXPECT_TRUE(log.deleted);
       },
       false},
  };
  for (const Case& c : cases) {
    auto log = std::make_shared<PacketLog>();
    if (c.sendingFails) log->failFrom = 3 * kBlock;
    SppPair pair(true);
    pair.a->Write(pair.statusA, new LoggedPacket(TextLikeBytes(20 * kBlock, 3), log), true);
    // One block out, and the worker as far ahead as it goes.
    pair.b->HandleEvent(pair.statusB, 1);
    pair.a->HandleEvent(pair.statusA, 1);
    const int32_t ahead = c.sendingFails ? 3 * kBlock : (1 + QX_SppBlockPacker::kAhead) * kBlock;
    EXPECT_TRUE(log->WaitUntil([&] { return log->readTo >= ahead; })) << c.name;
    EXPECT_TRUE(pair.a->IsPackingAhead()) << c.name;
    c.end(pair, *log);
    if (pair.a) EXPECT_FALSE(pair.a->IsPackingAhead()) << c.name;
    EXPECT_EQ(pair.statusA.Ok(), !c.sendingFails) << c.name;
    pair.a.reset();
    std::lock_guard<std::mutex> hold(log->lock);
    EXPECT_TRUE(log->deleted) << c.name;
    EXPECT_FALSE(log->readAfterDelete) << c.name;
  }
}

// The same over a real connection whose peer takes a block only in part and
// then goes away.
TEST(QX_PktRwSpp, ThePackingWorkerEndsWhenThePeerDisconnectsMidBlock) {
  BlockSettings settings(kBlock);
  LoopbackListener listener;
  QX_Status status;
  const int32_t port = listener.ListenOnFreePort(status);
  ASSERT_TRUE(status.Ok() && port != 0) << status.Description().c_str();
  SOCKET peer = ConnectToLoopback(port);
  SOCKET accepted = listener.WaitForConnection();
  ASSERT_TRUE(peer != INVALID_SOCKET && accepted != INVALID_SOCKET);
  auto log = std::make_shared<PacketLog>();
  {
    QX_PktRwSpp sender(new QX_PortTCPIP_WIN32(accepted), 20000, QX_Path("SppPackAhead.tmp"), true);
    sender.Open(status);
    sender.Write(status, new LoggedPacket(TextLikeBytes(20 * kBlock, 3), log), true);
    char init[15];
    ASSERT_EQ(recv(peer, init, sizeof(init), MSG_WAITALL), 15);
    const std::vector<uint8_t> ack = WireBlock(SPP_BLOCK_ACK, 0);
    ASSERT_EQ(send(peer, reinterpret_cast<const char*>(ack.data()), static_cast<int>(ack.size()), 0), 15);
    sender.HandleEvent(status, 1);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    char part[10];
    ASSERT_EQ(recv(peer, part, sizeof(part), MSG_WAITALL), 10) << "the first data block is on its way";
    CloseWithReset(peer);
    for (int step = 0; step < 20 && status.Ok(); ++step) sender.HandleEvent(status, 1);
    EXPECT_FALSE(status.Ok());
    EXPECT_FALSE(sender.IsPackingAhead());
  }
  std::lock_guard<std::mutex> hold(log->lock);
  EXPECT_TRUE(log->deleted);
  EXPECT_FALSE(log->readAfterDelete);
}

}  // namespace

/*
 * Joins two protocol ends through a MemoryWire and steps them in turn on one thread, so a transfer
 * needs no real port. Transfer shows the usual path: MakePacket wraps the bytes, a writes them,
 * Drive runs both ends until the packet has arrived, and TakeAndReadAll empties it. The block
 * size, time-out and clock are static members of QX_PktRwSpp, so BlockSettings and SppTestClock
 * change them for both ends at once.
 */
#include "SppPair.h"

#include "QX_File.h"
#include "QX_PktBufMem.h"
#include "QX_SppBlock.h"
#include "QX_StringArray.h"

#include <algorithm>
#include <cstring>

// The old values are saved in the initializers, before the body overwrites them. Nested settings
// must end in reverse order for the first values to come back.
BlockSettings::BlockSettings(int32_t block_size, int32_t idle_seconds)
    : mBlockSize(QX_PktRwSpp::sBlockSize), mIdleSeconds(QX_PktRwSpp::sIdleTimeoutSeconds) {
  QX_PktRwSpp::sBlockSize = block_size;
  QX_PktRwSpp::sIdleTimeoutSeconds = idle_seconds;
}

BlockSettings::~BlockSettings() {
  QX_PktRwSpp::sBlockSize = mBlockSize;
  QX_PktRwSpp::sIdleTimeoutSeconds = mIdleSeconds;
}

uint64_t SppTestClock::sNow = 0;

SppTestClock::SppTestClock() : mTicks(QX_PktRwSpp::sTicks, &SppTestClock::Now) { sNow = 1000000; }

SppPair::SppPair(bool compress_a, const std::string& temp_prefix) : wire(std::make_shared<MemoryWire>()) {
  // The pointers stay here for tests to reach the ports; SppPair itself does not delete them.
  portA = new MemoryPort(wire, true);
  portB = new MemoryPort(wire, false);
  a.reset(new QX_PktRwSpp(portA, 20000, QX_Path((temp_prefix + "A.tmp").c_str()), compress_a));
  b.reset(new QX_PktRwSpp(portB, 20000, QX_Path((temp_prefix + "B.tmp").c_str()), false));
  a->Open(statusA);
  b->Open(statusB);
}

bool SppPair::Drive(const std::function<bool()>& done, int max_steps) {
  for (int step = 0; step < max_steps; ++step) {
    // Asked before the statuses, so a goal that is reached counts even if an end has failed. A
    // test waiting for a failure can use this too.
    if (done()) return true;
    if (!statusA.Ok() || !statusB.Ok()) return done();
    a->HandleEvent(statusA, 1);
    b->HandleEvent(statusB, 1);
  }
  return done();
}

std::vector<uint8_t> SppPair::Transfer(const std::vector<uint8_t>& data) {
  a->Write(statusA, MakePacket(data), true);
  // An empty result stands for a failure or for running out of steps, so it cannot be told from an
  // empty packet without looking at the statuses.
  if (!Drive([&] { return a->IsWriteComplete() && b->IsReadComplete(); })) return {};
  return TakeAndReadAll(*b);
}

QX_PktBuf* MakePacket(const std::vector<uint8_t>& data) {
  QX_PktBufMem* pkt = new QX_PktBufMem(static_cast<int32_t>(data.size()));
  QX_Status status;
  pkt->Open(status);
  pkt->Write(status, 0, data.data(), static_cast<int32_t>(data.size()));
  return pkt;
}

std::vector<uint8_t> ReadAll(QX_PktBuf* pkt, int32_t piece) {
  QX_Status status;
  std::vector<uint8_t> out(static_cast<size_t>(pkt->Length()));
  int32_t offset = 0;
  while (offset < pkt->Length()) {
    // Each read asks for no more than is left: 15000 bytes in pieces of 7000 are read as 7000,
    // 7000 and 1000. A short read just moves the offset on by what came.
    int32_t n = pkt->Read(status, offset, out.data() + offset, std::min(piece, pkt->Length() - offset));
    if (n <= 0 || !status.Ok()) break;
    offset += n;
  }
  // After a failed read only the bytes that did arrive are returned, so a comparison with the sent
  // data shows the loss.
  out.resize(static_cast<size_t>(offset));
  return out;
}

std::vector<uint8_t> TakeAndReadAll(QX_PktRwSpp& rw) {
  QX_PktBuf* pkt = nullptr;
  bool own = true;
  rw.TakeReadPkt(pkt, own);
  std::vector<uint8_t> out = ReadAll(pkt);
  // TakeReadPkt says through own whether the packet is the caller's to delete.
  if (own) delete pkt;
  return out;
}

int CountFiles(const std::string& prefix) {
  QX_StringArray names;
  return QXU_FindFiles(names, QX_Path(QXU_GetCurrentDir()), (prefix + "*").c_str());
}

std::vector<uint8_t> WireBlock(uint8_t type, int32_t count, const std::vector<uint8_t>& data, bool compressed,
                               uint8_t sequence) {
  QX_SppBlock block;
  block.Init(std::max<int32_t>(1024, static_cast<int32_t>(data.size())));
  block.SetType(type);
  block.SetSequence(sequence);
  if (!data.empty()) {
    memcpy(block.Data(), data.data(), data.size());
    block.AddData(static_cast<int32_t>(data.size()));
  }
  // Set after the data went in, so the count given stands even where it contradicts the bytes
  // held: 60000 with no data, for instance.
  block.SetCount(count);
  block.SetDataCompressed(compressed);
  // The checksum comes after the last field is set and before the byte order changes, so that it
  // covers the block as it is sent, false count included.
  block.CrcSet();
  block.ToNetworkOrder();
  return std::vector<uint8_t>(block.Buffer(), block.Buffer() + block.BytesHeld());
}

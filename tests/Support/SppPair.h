// Two block-protocol ends joined in memory, with the helpers the protocol
// tests share.
#pragma once
#include "MemoryPort.h"
#include "QX_PktRwSpp.h"
#include "QX_Status.h"
#include "SampleData.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QX_PktBuf;

// Sets the process-wide block settings for one test and puts them back.
class BlockSettings {
 public:
  BlockSettings(int32_t block_size, int32_t idle_seconds = 300);
  ~BlockSettings();

 private:
  int32_t mBlockSize, mIdleSeconds;
};

// The block protocol's clock for one test: it stands still but for
// Advance, and the system's clock is put back at the end.
class SppTestClock {
 public:
  SppTestClock();
  SppTestClock(const SppTestClock&) = delete;
  SppTestClock& operator=(const SppTestClock&) = delete;
  void Advance(uint64_t ms) { sNow += ms; }

 private:
  static uint64_t Now() { return sNow; }
  static uint64_t sNow;
  QX_SeamOverride<QX_PktRwSpp::TickFn> mTicks;
};

struct SppPair {
  explicit SppPair(bool compress_a = false, const std::string& temp_prefix = "SppPair");

  // Runs both ends in turn until done() or the step limit; done()'s answer.
  bool Drive(const std::function<bool()>& done, int max_steps = 200000);
  // Sends data from a to b and returns what b received.
  std::vector<uint8_t> Transfer(const std::vector<uint8_t>& data);

  std::shared_ptr<MemoryWire> wire;
  MemoryPort* portA;
  MemoryPort* portB;
  std::unique_ptr<QX_PktRwSpp> a, b;
  QX_Status statusA, statusB;
};

QX_PktBuf* MakePacket(const std::vector<uint8_t>& data);
// Reads the packet forward in pieces, as the transaction layer does.
std::vector<uint8_t> ReadAll(QX_PktBuf* pkt, int32_t piece = 7000);
// Takes the received packet with ownership and reads it.
std::vector<uint8_t> TakeAndReadAll(QX_PktRwSpp& rw);
// Files of the current folder whose names start with prefix.
int CountFiles(const std::string& prefix);
// A block as a hostile peer could send it, in wire order: any count, with
// or without data, any sequence.
std::vector<uint8_t> WireBlock(uint8_t type, int32_t count, const std::vector<uint8_t>& data = {},
                               bool compressed = false, uint8_t sequence = 0);

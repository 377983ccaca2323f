// An in-memory connection for driving both ends of the block protocol on one
// thread: every write is recorded block by block and may be tampered with
// on its way; reads can be cut into small pieces.
#pragma once
#include "QX_Port.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

struct MemoryWire {
  std::deque<uint8_t> toA, toB;
};

class MemoryPort : public QX_Port {
 public:
  MemoryPort(std::shared_ptr<MemoryWire> wire, bool isA) : mWire(wire), mIsA(isA) {}

  int32_t AvailableBytes(QX_Status& status) override;
  int32_t Read(QX_Status& status, void* buffer, int32_t capacity) override;
  void Write(QX_Status& status, const void* data, int32_t length) override;

  // Bytes as the peer would have sent them, straight into this end's input.
  void Inject(const std::vector<uint8_t>& bytes);

  std::vector<std::vector<uint8_t>> writes;  // each Write as it was asked for
  // Called with each write and its index before it goes on the wire.
  std::function<void(std::vector<uint8_t>&, size_t)> tamper;
  int32_t maxRead = 0x7FFFFFFF;

 private:
  std::deque<uint8_t>& In() { return mIsA ? mWire->toA : mWire->toB; }
  std::deque<uint8_t>& Out() { return mIsA ? mWire->toB : mWire->toA; }
  std::shared_ptr<MemoryWire> mWire;
  bool mIsA;
};

// A header field view of one written block.
struct WrittenBlock {
  int type;
  int sequence;
  int32_t count;
  bool compressed;
  size_t size;
};
WrittenBlock DecodeWritten(const std::vector<uint8_t>& bytes);

/*
 * Moves bytes between two in-memory queues, one for each direction, so what one end writes the
 * other end reads.
 */
#include "MemoryPort.h"

#include <algorithm>

int32_t MemoryPort::AvailableBytes(QX_Status&) { return static_cast<int32_t>(In().size()); }

int32_t MemoryPort::Read(QX_Status&, void* buffer, int32_t capacity) {
  std::deque<uint8_t>& in = In();
  // maxRead caps each read: with 10 bytes waiting, capacity 8 and maxRead 3, 3 are returned.
  int32_t n = std::min<int32_t>({capacity, static_cast<int32_t>(in.size()), maxRead});
  std::copy(in.begin(), in.begin() + n, static_cast<uint8_t*>(buffer));
  in.erase(in.begin(), in.begin() + n);
  return n;
}

void MemoryPort::Write(QX_Status&, const void* data, int32_t length) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  std::vector<uint8_t> block(bytes, bytes + length);
  // Recorded before tamper can change the block, so the record keeps the untouched bytes.
  writes.push_back(block);
  if (tamper) tamper(block, writes.size() - 1);
  Out().insert(Out().end(), block.begin(), block.end());
}

void MemoryPort::Inject(const std::vector<uint8_t>& bytes) { In().insert(In().end(), bytes.begin(), bytes.end()); }

WrittenBlock DecodeWritten(const std::vector<uint8_t>& b) {
  WrittenBlock w{};
  // Byte 14 is the last one read below; a shorter block gives all zeros.
  if (b.size() < 15) return w;
  w.count = static_cast<int32_t>((uint32_t(b[4]) << 24) | (uint32_t(b[5]) << 16) | (uint32_t(b[6]) << 8) | b[7]);
  w.sequence = b[12];
  w.type = b[13];
  w.compressed = b[14] == 1;
  w.size = b.size();
  return w;
}

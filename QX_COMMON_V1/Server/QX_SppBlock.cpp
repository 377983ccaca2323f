/*
 * Holds one protocol block, header and data together, in a single buffer. mBytesInBuffer tells how
 * much of the buffer counts, and mFormatIsHost in which byte order count and CRC stand at the
 * moment. A block to send is cleared, given its type and sequence, filled through AddData, sealed
 * by CrcSet and only then turned by ToNetworkOrder. A received one grows through AddBytes, is
 * tested by StartsWithSync and IsComplete, and must be in host order for CrcValidate.
 */
#include "QX_SppBlock.h"

#include <utility>

#include "QX_Assert.h"
#include "QX_Crc.h"
#include "QX_Mem.h"

#include <cstring>

namespace {

// Count and CRC travel big-endian; the sync word reads the same either way.
uint32_t SwapToOtherOrder(uint32_t value) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  return __builtin_bswap32(value);
#else
  return value;
#endif
}

}  // namespace

QX_SppBlock::QX_SppBlock() : mBuffer(nullptr), mBufferSize(0), mBytesInBuffer(0), mFormatIsHost(true) {}

QX_SppBlock::~QX_SppBlock() { QXU_Free(mBuffer); }

bool QX_SppBlock::Init(int32_t block_size) {
  QX_ASSERT(block_size > 0);
  QXU_Free(mBuffer);
  // Zeroed before the allocation, so that a failed one does not leave the old size beside a null
  // buffer.
  mBufferSize = 0;
  mBuffer = static_cast<uint8_t*>(QX_ALLOC(static_cast<size_t>(block_size) + SPP_HEADER_SIZE));
  if (!mBuffer) return false;
  mBufferSize = block_size + SPP_HEADER_SIZE;
  Clear();
  return true;
}

void QX_SppBlock::Swap(QX_SppBlock& other) {
  std::swap(mBuffer, other.mBuffer);
  std::swap(mBufferSize, other.mBufferSize);
  std::swap(mBytesInBuffer, other.mBytesInBuffer);
  std::swap(mFormatIsHost, other.mFormatIsHost);
}

// Writes a fresh header but counts none of it: mBytesInBuffer stays 0, so a read can fill the
// block from its first byte. The first setter called brings the header into the count.
void QX_SppBlock::Clear() {
  mBytesInBuffer = 0;
  mFormatIsHost = true;
  if (!mBuffer) return;
  SppBlockHeader* header = Header();
  header->sync = SPP_SYNC_WORD;
  header->count = 0;
  header->crc = 0;
  header->sequence = 0;
  header->type = 0;
  header->compressed = 0;
}

void QX_SppBlock::SetType(uint8_t type) {
  if (mBytesInBuffer < SPP_HEADER_SIZE) mBytesInBuffer = SPP_HEADER_SIZE;
  Header()->type = type;
}

void QX_SppBlock::SetSequence(uint8_t sequence) {
  if (mBytesInBuffer < SPP_HEADER_SIZE) mBytesInBuffer = SPP_HEADER_SIZE;
  Header()->sequence = sequence;
}

void QX_SppBlock::SetCount(int32_t count) {
  QX_ASSERT(mFormatIsHost);
  if (mBytesInBuffer < SPP_HEADER_SIZE) mBytesInBuffer = SPP_HEADER_SIZE;
  Header()->count = count;
}

uint8_t QX_SppBlock::Type() const {
  QX_ASSERT(HaveHeader());
  return Header()->type;
}

uint8_t QX_SppBlock::Sequence() const {
  QX_ASSERT(HaveHeader());
  return Header()->sequence;
}

int32_t QX_SppBlock::DataBytes() const {
  int32_t data_bytes = mBytesInBuffer - SPP_HEADER_SIZE;
  QX_ASSERT(data_bytes >= 0);
  return data_bytes;
}

// Room for the header is included until the header is counted: after Init(1000) this is 1000 plus
// the header size, after SetType it is 1000.
int32_t QX_SppBlock::FreeSpace() const {
  QX_ASSERT(mBytesInBuffer >= 0);
  return mBufferSize - mBytesInBuffer;
}

void QX_SppBlock::AddBytes(int32_t count) {
  QX_ASSERT((mBytesInBuffer + count) <= mBufferSize);
  mBytesInBuffer += count;
}

// Copies nothing; it only counts data bytes placed behind the header. A setter must have counted
// the header first, or DataBytes and the count field would disagree.
void QX_SppBlock::AddData(int32_t count) {
  QX_ASSERT(mFormatIsHost);
  Header()->count += count;
  AddBytes(count);
}

// Drops bytes from the front, so that what follows them lines up with the header again: with 100
// bytes held, Consume(3) moves 97 down. The ranges overlap, hence memmove.
void QX_SppBlock::Consume(int32_t count) {
  QX_ASSERT(count >= 0 && count <= mBytesInBuffer);
  memmove(mBuffer, mBuffer + count, static_cast<size_t>(mBytesInBuffer - count));
  mBytesInBuffer -= count;
}

void QX_SppBlock::ToNetworkOrder() {
  // The flag makes a repeated call harmless; a second swap would undo the first.
  if (!mFormatIsHost) return;
  Header()->count = static_cast<int32_t>(SwapToOtherOrder(static_cast<uint32_t>(Header()->count)));
  Header()->crc = SwapToOtherOrder(Header()->crc);
  mFormatIsHost = false;
}

void QX_SppBlock::ToHostOrder() {
  if (mFormatIsHost) return;
  Header()->count = static_cast<int32_t>(SwapToOtherOrder(static_cast<uint32_t>(Header()->count)));
  Header()->crc = SwapToOtherOrder(Header()->crc);
  mFormatIsHost = true;
}

// Reads the field in either byte order without changing the block, so a header can be judged
// before it is converted.
int32_t QX_SppBlock::Count() const {
  uint32_t count = static_cast<uint32_t>(Header()->count);
  return static_cast<int32_t>(mFormatIsHost ? count : SwapToOtherOrder(count));
}

uint32_t QX_SppBlock::CrcField() const { return mFormatIsHost ? Header()->crc : SwapToOtherOrder(Header()->crc); }

bool QX_SppBlock::StartsWithSync() const {
  static const uint8_t kSync[4] = {0xE3, 0xE3, 0xE3, 0xE3};
  // With fewer than four bytes held, just those are compared, so a sync word still arriving
  // passes, as does an empty block.
  int32_t n = mBytesInBuffer < 4 ? mBytesInBuffer : 4;
  return memcmp(mBuffer, kSync, static_cast<size_t>(n)) == 0;
}

bool QX_SppBlock::IsComplete() const {
  if (!HaveHeader()) return false;
  // The count of this type does not tell how many bytes follow in the block, so the header alone
  // completes it.
  if (Header()->type == SPP_BLOCK_DATA_INIT) return true;
  return mBytesInBuffer - SPP_HEADER_SIZE >= Count();
}

// The CRC covers the header too, taken in wire order with its own field as 0, so both ends sum the
// same bytes. The field is left at 0: CrcSet then stores the result, and CrcValidate puts the
// received value back.
uint32_t QX_SppBlock::ComputeCrc() {
  Header()->crc = 0;
  ToNetworkOrder();
  uint32_t crc = QX_Crc::Crc16(mBuffer, mBuffer + mBytesInBuffer);
  ToHostOrder();
  return crc;
}

void QX_SppBlock::CrcSet() {
  QX_ASSERT(mBytesInBuffer >= SPP_HEADER_SIZE);
  QX_ASSERT(mFormatIsHost);
  Header()->crc = ComputeCrc();
}

bool QX_SppBlock::CrcValidate() {
  QX_ASSERT(mFormatIsHost);
  if (!HaveHeader()) return false;
  if (Header()->type == SPP_BLOCK_DATA) {
    // The length must match exactly, although IsComplete accepts more: a count of 50 with 60 data
    // bytes is complete but fails here, as does a negative count.
    if (DataBytes() != Header()->count) return false;
  } else if (DataBytes() != 0) {
    return false;
  }
  uint32_t stored = Header()->crc;
  uint32_t computed = ComputeCrc();
  Header()->crc = stored;
  return stored == computed;
}

QX_String QX_SppBlock::Dump() const {
  QX_String text;
  if (!HaveHeader()) return QXU_Format("Partial header of %ld bytes", static_cast<long>(mBytesInBuffer));
  // Limited by the bytes really held, as the count printed below may promise more than has
  // arrived.
  int32_t shown = mBytesInBuffer - SPP_HEADER_SIZE;
  if (shown > 10) shown = 10;
  const uint8_t* data = mBuffer + SPP_HEADER_SIZE;
  for (int32_t i = 0; i < shown && data[i] != 0; ++i) {
    // Peer bytes go into the log; keep control bytes out of it.
    text += (data[i] >= 0x20 && data[i] < 0x7F) ? static_cast<char>(data[i]) : '.';
  }
  return QXU_Format("Type: %s, DataBytes: %ld, Data: %s", TypeName(Header()->type), static_cast<long>(Count()),
                    text.c_str());
}

const char* QX_SppBlock::TypeName(int type) {
  switch (type) {
    case SPP_BLOCK_DATA_INIT: return "SPP_BLOCK_DATA_INIT";
    case SPP_BLOCK_DATA: return "SPP_BLOCK_DATA";
    case SPP_BLOCK_DATA_END: return "SPP_BLOCK_DATA_END";
    case SPP_BLOCK_ACK: return "SPP_BLOCK_ACK";
    case SPP_BLOCK_NACK: return "SPP_BLOCK_NACK";
    case SPP_BLOCK_RESET: return "SPP_BLOCK_RESET";
    case SPP_BLOCK_RESEND: return "SPP_BLOCK_RESEND";
    default: return "Block Type Unknown";
  }
}

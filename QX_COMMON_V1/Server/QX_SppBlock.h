// One block of the device protocol in memory: a 15-byte header followed by up
// to the block size of data bytes. This class is the one place where the
// block's byte layout is encoded and decoded (see docs/block-protocol.md).
#pragma once
#include "QX_String.h"

#include <cstdint>

// Block types on the wire.
enum {
  SPP_BLOCK_DATA_INIT = 1,
  SPP_BLOCK_DATA = 2,
  SPP_BLOCK_DATA_END = 3,
  SPP_BLOCK_ACK = 4,
  SPP_BLOCK_NACK = 5,
  SPP_BLOCK_RESET = 6,
  SPP_BLOCK_RESEND = 7
};

const uint32_t SPP_SYNC_WORD = 0xE3E3E3E3;

#pragma pack(push, 1)
struct SppBlockHeader {
  uint32_t sync;
  int32_t count;
  uint32_t crc;  // the 16-bit CRC in the low half
  uint8_t sequence;
  uint8_t type;
  uint8_t compressed;
};
#pragma pack(pop)
static_assert(sizeof(SppBlockHeader) == 15, "the block header is 15 bytes on the wire");

const int32_t SPP_HEADER_SIZE = static_cast<int32_t>(sizeof(SppBlockHeader));

class QX_SppBlock {
 public:
  QX_SppBlock();
  ~QX_SppBlock();
  QX_SppBlock(const QX_SppBlock&) = delete;
  QX_SppBlock& operator=(const QX_SppBlock&) = delete;

  // Allocates room for the header and block_size data bytes; false when the
  // allocator has none.
  bool Init(int32_t block_size);
  bool IsAllocated() const { return mBuffer != nullptr; }
  void Clear();
  // Trades buffers and contents with another block.
  void Swap(QX_SppBlock& other);

  void SetType(uint8_t type);
  void SetSequence(uint8_t sequence);
  // The count of a header-only block (the packet length of a DATA_INIT).
  void SetCount(int32_t count);
  uint8_t Type() const;
  uint8_t Sequence() const;
  bool HaveHeader() const { return mBytesInBuffer >= SPP_HEADER_SIZE; }

  uint8_t* Buffer() { return mBuffer; }
  uint8_t* Data() { return mBuffer + SPP_HEADER_SIZE; }
  uint8_t* DataEnd() { return mBuffer + mBytesInBuffer; }
  int32_t DataBytes() const;
  int32_t BytesHeld() const { return mBytesInBuffer; }
  int32_t Capacity() const { return mBufferSize; }
  int32_t FreeSpace() const;
  // Raises the bytes held by count (lowers them when negative).
  void AddBytes(int32_t count);
  // Raises the header's count and the bytes held by count.
  void AddData(int32_t count);
  // Drops the first count bytes held, moving the rest to the front.
  void Consume(int32_t count);

  bool DataIsCompressed() const { return Header()->compressed == 1; }
  void SetDataCompressed(bool compressed) { Header()->compressed = compressed ? 1 : 0; }

  void ToNetworkOrder();
  void ToHostOrder();
  // For bytes about to arrive from the wire: their header is in network order.
  void MarkNetworkOrder() { mFormatIsHost = false; }
  bool FormatIsHost() const { return mFormatIsHost; }

  // The header fields in host order, whatever the block's current order.
  int32_t Count() const;
  uint32_t SyncWord() const { return Header()->sync; }
  uint32_t CrcField() const;
  uint8_t CompressedByte() const { return Header()->compressed; }
  bool StartsWithSync() const;

  bool IsComplete() const;
  void CrcSet();
  bool CrcValidate();

  QX_String Dump() const;
  static const char* TypeName(int type);

 private:
  SppBlockHeader* Header() { return reinterpret_cast<SppBlockHeader*>(mBuffer); }
  const SppBlockHeader* Header() const { return reinterpret_cast<const SppBlockHeader*>(mBuffer); }
  uint32_t ComputeCrc();

  uint8_t* mBuffer;
  int32_t mBufferSize;
  int32_t mBytesInBuffer;
  bool mFormatIsHost;
};

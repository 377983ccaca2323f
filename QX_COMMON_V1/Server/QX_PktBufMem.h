// A packet held in memory, in one block allocated once at the length the
// sender announced.
#pragma once
#include "QX_Buffer.h"
#include "QX_PktBuf.h"

class QX_PktBufMem : public QX_PktBuf {
 public:
  explicit QX_PktBufMem(int32_t size);

  // Fails when the block for the announced length could not be had.
  void Open(QX_Status& status) override;
  int32_t Length() override { return mLength; }
  int32_t Read(QX_Status& status, int32_t offset, void* buffer, int32_t size) override;
  // Writes only at 0 or at the current end, within the capacity.
  void Write(QX_Status& status, int32_t offset, const void* data, int32_t size) override;

 private:
  QX_Buffer mBuffer;
  int32_t mCapacity;
  int32_t mLength;
};

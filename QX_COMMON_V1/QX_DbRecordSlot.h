// One stored record or index row: a length and that many bytes.
#pragma once
#include "QX_Buffer.h"
#include "QX_DbSlot.h"

class QX_DbRecordSlot : public QX_DbSlot {
  QX_DECLARE_TYPE(QX_DbRecordSlot, QX_DbSlot)

 public:
  explicit QX_DbRecordSlot(int32_t offset) : QX_DbSlot(offset), mLength(-1) {}

  bool SerializeIn(const uint8_t*& pch, const uint8_t* end) override;
  int32_t GetSize() const override { return kFrameSize + mLength + 4; }
  bool SerializeOut(uint8_t*& pch, const uint8_t* end) const override;

  // Sizes the buffer to length bytes, keeping what fits; false when the
  // memory cannot be had.
  bool Resize(int32_t length);
  // Holds a copy of the bytes alone (a slot read from the file or from a
  // cache): nothing is kept or zero-filled ahead of the copy.
  bool Assign(const uint8_t* bytes, int32_t length);

  QX_Buffer mData;
  int32_t mLength;
};

// One stored record or index row: a length and that many bytes.
#pragma once
#include "QX_Buffer.h"
#include "QX_DbSlot.h"
#include "QX_Ref.h"

class QX_DbRecordSlot : public QX_DbSlot {
  QX_DECLARE_TYPE(QX_DbRecordSlot, QX_DbSlot)

 public:
  explicit QX_DbRecordSlot(int32_t offset) : QX_DbSlot(offset), mLength(-1) {}

  bool SerializeIn(const uint8_t*& pch, const uint8_t* end) override;
  int32_t GetSize() const override { return kFrameSize + mLength + 4; }
  bool SerializeOut(uint8_t*& pch, const uint8_t* end) const override;
  bool IsRecord() const override { return true; }

  // Sizes the buffer to length bytes, keeping what fits; false when the
  // memory cannot be had.
  bool Resize(int32_t length);
  // Holds a copy of the bytes alone (a slot read from the file or from a
  // cache): nothing is kept or zero-filled ahead of the copy.
  bool Assign(const uint8_t* bytes, int32_t length);

  // Memory's own form of an index row's entries while a scope changes the
  // row, so that a change need not move the row's bytes: it lays its
  // entries out in the bytes before they leave this object (to the file or
  // as a copy).
  class Form : public QX_Object {
   public:
    virtual void LayOut(QX_Buffer& data) = 0;
  };
  // The bytes as the file is to hold them. Const: they only catch up with
  // what the form holds already.
  void LayOut() const {
    if (mForm.IsSet()) mForm->LayOut(const_cast<QX_Buffer&>(mData));
  }

  QX_Buffer mData;
  int32_t mLength;
  QX_Ref<Form> mForm;
};

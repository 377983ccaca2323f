// One table of a file: its name, its schema table id and the offset of its
// record list. Files of the old format end the slot after the offset.
#pragma once
#include "QX_DbSlot.h"
#include "QX_DbSlotOffsetColl.h"
#include "QX_Ref.h"
#include "QX_String.h"

class QX_DbTableSlot : public QX_DbSlot {
  QX_DECLARE_TYPE(QX_DbTableSlot, QX_DbSlot)

 public:
  explicit QX_DbTableSlot(int32_t offset);

  bool SerializeIn(const uint8_t*& pch, const uint8_t* end) override;
  // The version is always counted: this engine always writes it.
  int32_t GetSize() const override { return kFrameSize + (mName.Length() + 1) + (mVersion.Length() + 1) + 8; }
  bool SerializeOut(uint8_t*& pch, const uint8_t* end) const override;

  int32_t mTableId;
  QX_String mName;
  QX_String mVersion;
  QX_Ref<QX_DbSlotOffsetColl> mRecordList;
  // Set by the reader for a file of the old format: no version to read.
  bool mOldFormat;
};

#include "QX_DbHeaderSlot.h"

#include "QX_DbUtility.h"

QX_DbHeaderSlot::QX_DbHeaderSlot(int32_t offset)
    : QX_DbSlot(offset),
      mVersion1(QXDB_VERSION),
      mVersion2(QXDB_VERSION),
      mNextSlotId(1),
      mEndOffset(0),
      mTableList(QX_NEW QX_DbSlotOffsetColl(QXDB_OFFSET_NEW)),
      mFreeList(QX_NEW QX_DbSlotFreelist(QXDB_OFFSET_NEW)) {}

QX_DbHeaderSlot::~QX_DbHeaderSlot() {
  for (int32_t i = 0; i < mTableSlots.Count(); i++) mTableSlots.GetAt(i)->Release();
}

bool QX_DbHeaderSlot::SerializeIn(const uint8_t*& pch, const uint8_t* end) {
  QX_String padding;
  if (!QX_DbSlot::SerializeIn(pch, end) || !QX_DbUtility::GetString(pch, end, mVersion1) ||
      !QX_DbUtility::GetString(pch, end, mVersion2) || !QX_DbUtility::GetString(pch, end, padding))
    return false;
  return QX_DbUtility::GetInt32(pch, end, mNextSlotId) && QX_DbUtility::GetInt32(pch, end, mEndOffset) &&
         QX_DbUtility::GetInt32(pch, end, mTableList->mOffset) && QX_DbUtility::GetInt32(pch, end, mFreeList->mOffset);
}

int32_t QX_DbHeaderSlot::GetSize() const {
  return kFrameSize + (mVersion1.Length() + 1) + (mVersion2.Length() + 1) +
         (kVersionRoom - mVersion1.Length() - mVersion2.Length() + 1) + 16;
}

bool QX_DbHeaderSlot::SerializeOut(uint8_t*& pch, const uint8_t* end) const {
  int32_t blanks = kVersionRoom - mVersion1.Length() - mVersion2.Length();
  if (blanks < 0) return false;
  QX_String padding;
  padding.Fill(' ', blanks);
  return QX_DbSlot::SerializeOut(pch, end) && QX_DbUtility::PutString(pch, end, mVersion1) &&
         QX_DbUtility::PutString(pch, end, mVersion2) && QX_DbUtility::PutString(pch, end, padding) &&
         QX_DbUtility::PutInt32(pch, end, mNextSlotId) && QX_DbUtility::PutInt32(pch, end, mEndOffset) &&
         QX_DbUtility::PutInt32(pch, end, mTableList->mOffset) && QX_DbUtility::PutInt32(pch, end, mFreeList->mOffset);
}

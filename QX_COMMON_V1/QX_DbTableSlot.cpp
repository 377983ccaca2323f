/*
 * Builds, reads and writes a table slot. Both directions go through the base slot's part, then
 * name, table id, record list offset and version, and stop at the first part that fails.
 */
#include "QX_DbTableSlot.h"

#include "QX_DbHeaderSlot.h"
#include "QX_DbUtility.h"

QX_DbTableSlot::QX_DbTableSlot(int32_t offset)
    : QX_DbSlot(offset),
      mTableId(0),
      mVersion(QXDB_VERSION),
      mRecordList(QX_NEW QX_DbSlotOffsetColl(QXDB_OFFSET_NEW)),
      mOldFormat(false) {}

bool QX_DbTableSlot::SerializeIn(const uint8_t*& pch, const uint8_t* end) {
  if (!QX_DbSlot::SerializeIn(pch, end) || !QX_DbUtility::GetString(pch, end, mName) ||
      !QX_DbUtility::GetInt32(pch, end, mTableId) || !QX_DbUtility::GetInt32(pch, end, mRecordList->mOffset))
    return false;
  // For the old format mVersion keeps the value it had, so mOldFormat must be set before this
  // call.
  return mOldFormat || QX_DbUtility::GetString(pch, end, mVersion);
}

bool QX_DbTableSlot::SerializeOut(uint8_t*& pch, const uint8_t* end) const {
  return QX_DbSlot::SerializeOut(pch, end) && QX_DbUtility::PutString(pch, end, mName) &&
         QX_DbUtility::PutInt32(pch, end, mTableId) && QX_DbUtility::PutInt32(pch, end, mRecordList->mOffset) &&
         QX_DbUtility::PutString(pch, end, mVersion);
}

/*
 * Reads and writes the frame as four 32-bit words: start marker, allocated size, used size and
 * slot id. Both methods must keep this order, and subclasses call them before handling their own
 * body.
 */
#include "QX_DbSlot.h"

#include "QX_DbUtility.h"

bool QX_DbSlot::SerializeIn(const uint8_t*& pch, const uint8_t* end) {
  int32_t marker;
  return QX_DbUtility::GetInt32(pch, end, marker) && QX_DbUtility::GetInt32(pch, end, mAllocSize) &&
         QX_DbUtility::GetInt32(pch, end, mUsedSize) && QX_DbUtility::GetInt32(pch, end, mSlotId);
}

bool QX_DbSlot::SerializeOut(uint8_t*& pch, const uint8_t* end) const {
  return QX_DbUtility::PutInt32(pch, end, static_cast<int32_t>(kStartMarker)) &&
         QX_DbUtility::PutInt32(pch, end, mAllocSize) && QX_DbUtility::PutInt32(pch, end, mUsedSize) &&
         QX_DbUtility::PutInt32(pch, end, mSlotId);
}

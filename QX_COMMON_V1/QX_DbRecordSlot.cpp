/*
 * Reads and writes a slot body as a 32-bit length followed by that many bytes, and sizes the
 * buffer in memory. A body of 100 bytes takes 16 + 4 + 100 = 120 bytes with its frame.
 */
#include "QX_DbRecordSlot.h"

#include "QX_DbUtility.h"

#include <cstring>

bool QX_DbRecordSlot::SerializeIn(const uint8_t*& pch, const uint8_t* end) {
  int32_t length;
  if (!QX_DbSlot::SerializeIn(pch, end) || !QX_DbUtility::GetInt32(pch, end, length)) return false;
  // The length comes from the file, so it is tested against the bytes left before anything is
  // copied.
  if (length < 0 || length > end - pch || !Assign(pch, length)) return false;
  pch += length;
  return true;
}

bool QX_DbRecordSlot::SerializeOut(uint8_t*& pch, const uint8_t* end) const {
  if (!QX_DbSlot::SerializeOut(pch, end) || !QX_DbUtility::PutInt32(pch, end, mLength)) return false;
  if (mLength < 0 || mLength > end - pch) return false;
  // Must run before the copy, or changes held only in mForm would not reach the output.
  LayOut();
  if (mLength > 0) memcpy(pch, mData.Data(), static_cast<size_t>(mLength));
  pch += mLength;
  return true;
}

bool QX_DbRecordSlot::Resize(int32_t length) {
  if (length > 0 && !mData.Reserve(length, true)) return false;
  // Bytes the record gains carry no leftovers of an earlier, longer content.
  if (length > mData.Length()) memset(mData.Data() + mData.Length(), 0, static_cast<size_t>(length - mData.Length()));
  mData.SetLength(length);
  mLength = length;
  return true;
}

bool QX_DbRecordSlot::Assign(const uint8_t* bytes, int32_t length) {
  if (length > 0 && !mData.Reserve(length, false)) return false;
  if (length > 0) memcpy(mData.Data(), bytes, static_cast<size_t>(length));
  // An unsized slot has length -1: the buffer then gets length 0, while mLength keeps the -1.
  mData.SetLength(length > 0 ? length : 0);
  mLength = length;
  return true;
}

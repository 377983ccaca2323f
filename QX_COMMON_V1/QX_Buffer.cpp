/*
 * Manages one owned block with two counts, mBufSize for its capacity and mLength for the bytes in
 * use. WriteAt makes room through Reserve and leaves the copy to CopyAt, which refuses what does
 * not fit. A new block invalidates earlier pointers from Data and At.
 */
#include "QX_Buffer.h"

#include "QX_Assert.h"
#include "QX_Mem.h"

#include <cstring>

QX_Buffer::QX_Buffer(int32_t size) : mData(nullptr), mBufSize(0), mLength(0) {
  QX_ASSERT(size >= 0);
  if (size > 0) Reserve(size, false);
}

void QX_Buffer::Free() {
  QXU_Free(mData);
  mData = nullptr;
  mBufSize = 0;
  mLength = 0;
}

uint8_t* QX_Buffer::At(int32_t idx) const {
  QX_ASSERT(idx < mBufSize);
  return mData + idx;
}

bool QX_Buffer::Reserve(int32_t size, bool keep) {
  QX_ASSERT(size > 0);
  if (!keep) mLength = 0;
  if (mBufSize >= size) return true;
  uint8_t* block = static_cast<uint8_t*>(QX_ALLOC(static_cast<size_t>(size)));
  if (!block) return false;
  // The whole capacity is copied, not just mLength, because bytes written through Data() may not
  // be counted yet.
  if (keep && mData) memcpy(block, mData, static_cast<size_t>(mBufSize));
  QXU_Free(mData);
  mData = block;
  mBufSize = size;
  return true;
}

void QX_Buffer::SetLength(int32_t size) {
  QX_ASSERT(size <= mBufSize);
  QX_ASSERT(size >= 0);
  if (size >= 0 && size <= mBufSize) mLength = size;
}

void QX_Buffer::CopyAt(int32_t idx, const void* data, int32_t count) {
  QX_ASSERT(idx >= 0 && count >= 0);
  QX_ASSERT(mBufSize >= (count + idx));
  // A copy past the block would corrupt the heap; refuse it after the assertion.
  if (idx < 0 || count < 0 || static_cast<int64_t>(idx) + count > mBufSize) return;
  if (count > 0) memcpy(mData + idx, data, static_cast<size_t>(count));
  if (idx + count > mLength) mLength = idx + count;
}

void QX_Buffer::WriteAt(int32_t idx, const void* data, int32_t count) {
  int64_t end = static_cast<int64_t>(idx) + count;
  QX_ASSERT(idx >= 0 && count >= 0 && end <= INT32_MAX);
  if (idx < 0 || count < 0 || end > INT32_MAX) return;
  // A write at 0 that needs growth covers every old byte, so nothing is kept; at idx 4 the first 4
  // bytes must survive.
  if (mBufSize < end && !Reserve(static_cast<int32_t>(end), idx > 0)) return;
  CopyAt(idx, data, count);
}

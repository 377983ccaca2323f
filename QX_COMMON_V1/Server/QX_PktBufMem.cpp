/*
 * Keeps a packet in one block of fixed capacity. The constructor asks for the block, Open reports
 * if it is too small, and Write moves the end that Read and Length() go by.
 */
#include "QX_PktBufMem.h"

#include "QX_Assert.h"
#include "QX_Status.h"

#include <cstring>

QX_PktBufMem::QX_PktBufMem(int32_t size) : mBuffer(size), mCapacity(size), mLength(0) {}

void QX_PktBufMem::Open(QX_Status& status) {
  if (!status.Ok()) return;
  if (mBuffer.Size() < mCapacity)
    status.SetDesc(QXU_Format("Out of memory for a packet of %ld bytes.", static_cast<long>(mCapacity)));
}

int32_t QX_PktBufMem::Read(QX_Status& status, int32_t offset, void* buffer, int32_t size) {
  if (!status.Ok() || offset < 0 || offset >= mLength || size <= 0) return 0;
  // Cut at the end of the packet: with 100 bytes held, 50 asked for at 90 give 10.
  int32_t count = mLength - offset < size ? mLength - offset : size;
  memcpy(buffer, mBuffer.Data() + offset, static_cast<size_t>(count));
  return count;
}

void QX_PktBufMem::Write(QX_Status& status, int32_t offset, const void* data, int32_t buf_size) {
  if (!status.Ok()) return;
  QX_ASSERT(offset + buf_size <= mBuffer.Size());
  QX_ASSERT(offset == 0 || offset == Length());
  if (offset < 0 || buf_size < 0 || offset + buf_size > mBuffer.Size()) return;
  mBuffer.CopyAt(offset, data, buf_size);
  // Set, not added to: a write at 0 starts the packet over.
  mLength = offset + buf_size;
}

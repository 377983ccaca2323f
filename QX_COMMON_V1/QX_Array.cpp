/*
 * Keeps elements of one byte size in a single block, the first mNextIdx of them live. SetAt,
 * InsertAt and AppendRaw call Reserve before they write past the count; the virtual hooks build,
 * assign and destroy elements, while memcpy and memmove relocate them. Growth replaces the block,
 * so a pointer from GetAt holds only until then.
 */
#include "QX_Array.h"

#include "QX_Assert.h"

#include <cstring>

namespace {
const int32_t kInitialCapacity = 8;
}

QX_Array::QX_Array(int32_t elementSize)
    : mStorage(nullptr), mCapacity(0), mNextIdx(0), mElementSize(elementSize) {
  Reserve(kInitialCapacity - 1);
}

// The subclass part is already gone here, so DestroyElement is the empty base hook; a subclass
// with a real one must call FreeAll in its own destructor, as QX_ArrayT does.
QX_Array::~QX_Array() { FreeAll(); }

void* QX_Array::GetAt(int32_t idx) const {
  QX_ASSERT(idx >= 0 && idx < mNextIdx);
  return mStorage + static_cast<size_t>(idx) * mElementSize;
}

// Takes the index that must fit, not a count: index 8 with capacity 8 doubles it to 16.
void QX_Array::Reserve(int32_t idx) {
  if (idx < mCapacity) return;
  // After FreeAll the capacity is 0: growth starts again from the initial one.
  int32_t capacity = mCapacity > 0 ? mCapacity : kInitialCapacity;
  while (capacity <= idx) capacity *= 2;
  uint8_t* storage = static_cast<uint8_t*>(QX_ALLOC(static_cast<size_t>(capacity) * mElementSize));
  QX_ASSERT(storage != nullptr);
  if (mStorage) {
    memcpy(storage, mStorage, static_cast<size_t>(mNextIdx) * mElementSize);
    QXU_Free(mStorage);
  }
  mStorage = storage;
  mCapacity = capacity;
}

void QX_Array::SetAt(int32_t idx, const void* source) {
  QX_ASSERT(idx >= 0 && idx <= mNextIdx);
  if (idx < 0 || idx > mNextIdx) return;
  if (idx < mNextIdx) {
    AssignElement(mStorage + static_cast<size_t>(idx) * mElementSize, source);
    return;
  }
  Reserve(idx);
  ConstructElement(mStorage + static_cast<size_t>(idx) * mElementSize, source);
  mNextIdx++;
}

void QX_Array::InsertAt(int32_t idx, const void* source) {
  QX_ASSERT(idx >= 0 && idx <= mNextIdx);
  if (idx < 0 || idx > mNextIdx) return;
  Reserve(mNextIdx);
  uint8_t* at = mStorage + static_cast<size_t>(idx) * mElementSize;
  if (idx < mNextIdx) memmove(at + mElementSize, at, static_cast<size_t>(mNextIdx - idx) * mElementSize);
  // After the shift this place holds only a stale byte copy of the moved element, so the value is
  // constructed over it, not assigned.
  ConstructElement(at, source);
  mNextIdx++;
}

void QX_Array::RemoveAt(int32_t idx) {
  QX_ASSERT(idx >= 0 && idx < mNextIdx);
  if (idx < 0 || idx >= mNextIdx) return;
  uint8_t* at = mStorage + static_cast<size_t>(idx) * mElementSize;
  DestroyElement(at);
  memmove(at, at + mElementSize, static_cast<size_t>(mNextIdx - idx - 1) * mElementSize);
  mNextIdx--;
}

void QX_Array::RemoveAll() {
  for (int32_t i = 0; i < mNextIdx; ++i) DestroyElement(mStorage + static_cast<size_t>(i) * mElementSize);
  mNextIdx = 0;
}

void QX_Array::FreeAll() {
  RemoveAll();
  QXU_Free(mStorage);
  mStorage = nullptr;
  mCapacity = 0;
}

void QX_Array::AppendRaw(const void* data, int32_t n) {
  if (n <= 0) return;
  Reserve(mNextIdx + n - 1);
  memcpy(mStorage + static_cast<size_t>(mNextIdx) * mElementSize, data, static_cast<size_t>(n) * mElementSize);
  mNextIdx += n;
}

/*
 * Keeps an ordered, growable array of untyped pointers that can own its elements. The first
 * mNextIdx of mCapacity slots are in use, and an insertion calls Grow before it writes to a new
 * slot. Ownership governs SetAt and RemoveAll, while RemoveAt and Remove go by their del argument
 * alone.
 */
#include "QX_PtrArray.h"

#include "QX_Assert.h"

#include <cstring>

namespace {
const int32_t kInitialCapacity = 8;
void* gNull;  // what an out-of-range GetAt answers after its assertion
}

QX_PtrArray::QX_PtrArray(bool ownsElements)
    : mStorage(nullptr), mCapacity(0), mNextIdx(0), mOwnsElements(ownsElements) {
  Grow(kInitialCapacity / 2);
}

QX_PtrArray::~QX_PtrArray() { FreeAll(); }

// Makes slot idx writable. Capacity becomes twice idx but at least 8: the constructor's Grow(4)
// gives 8, and Grow(8) then gives 16. Only slots below mNextIdx are copied, so call it before
// raising the count.
void QX_PtrArray::Grow(int32_t idx) {
  if (idx < mCapacity) return;
  int32_t capacity = idx * 2 > kInitialCapacity ? idx * 2 : kInitialCapacity;
  void** storage = static_cast<void**>(QX_ALLOC(static_cast<size_t>(capacity) * sizeof(void*)));
  QX_ASSERT(storage != nullptr);
  if (mStorage) {
    memcpy(storage, mStorage, static_cast<size_t>(mNextIdx) * sizeof(void*));
    QXU_Free(mStorage);
  }
  mStorage = storage;
  mCapacity = capacity;
}

void*& QX_PtrArray::GetAt(int32_t idx) {
  QX_ASSERT(idx >= 0 && idx < mNextIdx);
  if (idx < 0 || idx >= mNextIdx) {
    // Cleared on each miss, so a value written through an earlier out-of-range reference is not
    // read back.
    gNull = nullptr;
    return gNull;
  }
  return mStorage[idx];
}

void* const& QX_PtrArray::GetAt(int32_t idx) const { return const_cast<QX_PtrArray*>(this)->GetAt(idx); }

int32_t QX_PtrArray::Find(const void* element) const {
  for (int32_t i = 0; i < mNextIdx; ++i)
    if (mStorage[i] == element) return i;
  return -1;
}

void* QX_PtrArray::SetAt(int32_t idx, void* element) {
  QX_ASSERT(idx >= 0 && idx <= mNextIdx);
  if (idx < 0 || idx > mNextIdx) return element;
  if (idx == mNextIdx) {
    Grow(idx);
    mStorage[mNextIdx++] = element;
    return element;
  }
  void* replaced = mStorage[idx];
  // Stored before the old element is deleted, so its destructor never finds itself in this slot.
  mStorage[idx] = element;
  // Storing the element already held must not delete it.
  if (mOwnsElements && replaced != element) DeleteElement(replaced);
  return element;
}

int32_t QX_PtrArray::InsertAt(int32_t idx, void* element) {
  QX_ASSERT(idx >= 0 && idx <= mNextIdx);
  if (idx < 0 || idx > mNextIdx) return -1;
  if (idx == mNextIdx) {
    SetAt(idx, element);
    return idx;
  }
  Grow(mNextIdx);
  // The ranges overlap, hence memmove: inserting at 1 in A, B, C moves B and C to slots 2 and 3.
  memmove(mStorage + idx + 1, mStorage + idx, static_cast<size_t>(mNextIdx - idx) * sizeof(void*));
  mStorage[idx] = element;
  mNextIdx++;
  return idx;
}

void QX_PtrArray::RemoveAt(int32_t idx, bool del) {
  QX_ASSERT(idx >= 0 && idx < mNextIdx);
  if (idx < 0 || idx >= mNextIdx) return;
  void* element = mStorage[idx];
  memmove(mStorage + idx, mStorage + idx + 1, static_cast<size_t>(mNextIdx - idx - 1) * sizeof(void*));
  mNextIdx--;
  // Deleted only after the gap is closed, so the destructor sees a consistent array without the
  // element.
  if (del) DeleteElement(element);
}

void QX_PtrArray::Remove(void* element, bool del) {
  int32_t idx = Find(element);
  QX_ASSERT(idx != -1);
  if (idx != -1) RemoveAt(idx, del);
}

void QX_PtrArray::RemoveAll() {
  if (mOwnsElements) {
    // Last to first, each element's destructor seeing an array without it.
    while (mNextIdx > 0) {
      --mNextIdx;
      DeleteElement(mStorage[mNextIdx]);
    }
  }
  // The storage and its capacity are kept for reuse.
  mNextIdx = 0;
}

void QX_PtrArray::FreeAll() {
  RemoveAll();
  QXU_Free(mStorage);
  mStorage = nullptr;
  // With capacity 0 and no storage, the next Grow allocates afresh, so the array can be filled
  // again.
  mCapacity = 0;
}

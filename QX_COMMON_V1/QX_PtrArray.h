// Growable row of object pointers that may own its elements, with a lock of
// its own for the arrays that threads share.
#pragma once
#include "QX_Mutex.h"
#include "QX_Object.h"

#include <cstdint>

class QX_PtrArray : public QX_Object {
 public:
  explicit QX_PtrArray(bool ownsElements);
  ~QX_PtrArray() override;
  QX_PtrArray(const QX_PtrArray&) = delete;
  QX_PtrArray& operator=(const QX_PtrArray&) = delete;

  int32_t Count() const { return mNextIdx; }
  void*& GetAt(int32_t idx);
  void* const& GetAt(int32_t idx) const;
  int32_t Find(const void* element) const;
  void* SetAt(int32_t idx, void* element);
  int32_t InsertAt(int32_t idx, void* element);
  // Takes the element out; deletes it only when the caller asks.
  void RemoveAt(int32_t idx, bool del);
  void Remove(void* element, bool del);
  void RemoveAll();
  void FreeAll();
  bool OwnsElements() const { return mOwnsElements; }

  void Lock() { mLock.Lock(); }
  void Unlock() { mLock.Unlock(); }
  bool TryLock() { return mLock.TryLock() != nullptr; }

 protected:
  virtual void DeleteElement(void*) {}

 private:
  void Grow(int32_t idx);

  void** mStorage;
  int32_t mCapacity;
  int32_t mNextIdx;
  bool mOwnsElements;
  QX_Mutex<> mLock;
};

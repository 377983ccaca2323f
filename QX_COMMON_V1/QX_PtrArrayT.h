// Typed pointer array: an owning one deletes its elements through their
// virtual destructors.
#pragma once
#include "QX_PtrArray.h"

template <class T>
class QX_PtrArrayT : public QX_PtrArray {
 public:
  explicit QX_PtrArrayT(bool ownsElements = false) : QX_PtrArray(ownsElements) {}
  ~QX_PtrArrayT() override { FreeAll(); }

  T* GetAt(int32_t idx) const { return static_cast<T*>(QX_PtrArray::GetAt(idx)); }
  T* Add(T* element) { return static_cast<T*>(QX_PtrArray::SetAt(Count(), element)); }
  T* SetAt(int32_t idx, T* element) { return static_cast<T*>(QX_PtrArray::SetAt(idx, element)); }
  int32_t InsertAt(int32_t idx, T* element) { return QX_PtrArray::InsertAt(idx, element); }
  void RemoveAt(int32_t idx, bool del = false) { QX_PtrArray::RemoveAt(idx, del); }
  void Remove(T* element, bool del = false) { QX_PtrArray::Remove(element, del); }
  // An index equal to the count first appends a null pointer.
  T*& operator[](int32_t idx) {
    if (idx == Count()) QX_PtrArray::SetAt(idx, nullptr);
    return reinterpret_cast<T*&>(QX_PtrArray::GetAt(idx));
  }

 protected:
  // An element type only declared where the array is instantiated would be
  // freed without its destructor: that must not compile.
  void DeleteElement(void* element) override {
    static_assert(sizeof(T) > 0, "the element type must be complete");
    delete static_cast<T*>(element);
  }
};

// Typed value array: the element hooks copy-construct, assign and destroy T.
#pragma once
#include "QX_Array.h"

#include <new>

template <class T>
class QX_ArrayT : public QX_Array {
 public:
  QX_ArrayT() : QX_Array(sizeof(T)) {}
  ~QX_ArrayT() override { FreeAll(); }

  T& GetAt(int32_t idx) const { return *static_cast<T*>(QX_Array::GetAt(idx)); }
  void Add(const T& value) { QX_Array::SetAt(mNextIdx, &value); }
  void SetAt(int32_t idx, const T& value) { QX_Array::SetAt(idx, &value); }
  void InsertAt(int32_t idx, const T& value) { QX_Array::InsertAt(idx, &value); }
  using QX_Array::RemoveAll;
  using QX_Array::RemoveAt;
  // An index equal to the count first appends a default element.
  T& operator[](int32_t idx) {
    if (idx == mNextIdx) Add(T());
    return GetAt(idx);
  }

 protected:
  void ConstructElement(void* at, const void* source) override {
    if (at) new (at) T(*static_cast<const T*>(source));
  }
  void AssignElement(void* at, const void* source) override { *static_cast<T*>(at) = *static_cast<const T*>(source); }
  void DestroyElement(void* at) override { static_cast<T*>(at)->~T(); }
};

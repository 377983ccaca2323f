// Growable row of fixed-size values; a typed subclass supplies the element
// hooks. Elements are moved bytewise, so element types must tolerate that.
#pragma once
#include "QX_Object.h"

#include <cstdint>

class QX_Array : public QX_Object {
 public:
  explicit QX_Array(int32_t elementSize);
  ~QX_Array() override;
  QX_Array(const QX_Array&) = delete;
  QX_Array& operator=(const QX_Array&) = delete;

  int32_t Count() const { return mNextIdx; }
  void* GetAt(int32_t idx) const;
  void SetAt(int32_t idx, const void* source);
  void InsertAt(int32_t idx, const void* source);
  void RemoveAt(int32_t idx);
  void RemoveAll();
  void FreeAll();
  void Reserve(int32_t idx);
  // Appends n elements copied bytewise, without the element hooks.
  void AppendRaw(const void* data, int32_t n);

 protected:
  virtual void ConstructElement(void*, const void*) {}
  virtual void AssignElement(void*, const void*) {}
  virtual void DestroyElement(void*) {}

  uint8_t* mStorage;
  int32_t mCapacity;
  int32_t mNextIdx;
  int32_t mElementSize;
};

// Counted reference to a QX_Object: holds one count while set.
#pragma once
#include "QX_Object.h"

#include <utility>

template <class T>
class QX_Ref {
 public:
  QX_Ref(T* object = nullptr) : mObject(object), mTyped(object) {
    if (mObject) mObject->AddRef();
  }
  QX_Ref(const QX_Ref& other) : mObject(other.mObject), mTyped(other.mTyped) {
    if (mObject) mObject->AddRef();
  }
  // Moves hand the count over: a reference passed along the engine's
  // layers would otherwise take and drop a count at each, an interlocked
  // instruction apiece.
  QX_Ref(QX_Ref&& other) noexcept : mObject(other.mObject), mTyped(other.mTyped) {
    other.mObject = nullptr;
    other.mTyped = nullptr;
  }
  ~QX_Ref() { Release(); }

  QX_Ref& operator=(const QX_Ref& other) {
    Assign(other.mTyped);
    return *this;
  }
  QX_Ref& operator=(QX_Ref&& other) noexcept {
    if (this == &other) return *this;
    QX_Object* old = mObject;
    mObject = other.mObject;
    mTyped = other.mTyped;
    other.mObject = nullptr;
    other.mTyped = nullptr;
    if (old) old->Release();
    return *this;
  }
  QX_Ref& operator=(T* object) {
    Assign(object);
    return *this;
  }

  void Assign(T* object) {
    QX_Object* incoming = object;
    mTyped = object;
    if (incoming != mObject) {
      QX_Object* old = mObject;
      mObject = incoming;
      if (mObject) mObject->AddRef();
      if (old) old->Release();
    }
  }

  T* Get() const { return mTyped; }
  T* operator->() const { return mTyped; }
  T& operator*() const { return *mTyped; }
  bool IsSet() const { return mTyped != nullptr; }

  // Drops the count; the reference keeps its pointers, so only the end of
  // the reference's life calls it.
  void Release() {
    if (mObject) mObject->Release();
    mObject = nullptr;
  }

 private:
  QX_Object* mObject;
  T* mTyped;
};

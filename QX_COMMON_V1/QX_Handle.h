// Owns one Win32 handle (closed by Close and by the destructor) and waits on it.
#pragma once
#include "QX_Object.h"

#include <windows.h>

#include <cstdint>

class QX_Handle : public QX_Object {
  QX_DECLARE_TYPE(QX_Handle, QX_Object)

 public:
  QX_Handle() : mHandle(INVALID_HANDLE_VALUE) {}
  ~QX_Handle() override { Close(); }
  QX_Handle(const QX_Handle&) = delete;
  QX_Handle& operator=(const QX_Handle&) = delete;

  // Takes ownership; there must be no handle yet.
  void Attach(HANDLE handle);
  HANDLE GetHandle() const { return mHandle; }
  bool IsValid() const { return mHandle != INVALID_HANDLE_VALUE; }
  void Close();
  // True when the handle is signalled within the time. An abandoned object or
  // a failed wait also answers false and sets the calling thread's status.
  bool Wait(uint32_t milliseconds);

 private:
  HANDLE mHandle;
};

// A byte-stream port: what the block protocol reads and writes, without
// knowing what carries the bytes.
#pragma once
#include "QX_String.h"

#include <cstdint>

class QX_Status;

class QX_Port {
 public:
  QX_Port() {}
  virtual ~QX_Port();
  QX_Port(const QX_Port&) = delete;
  QX_Port& operator=(const QX_Port&) = delete;

  virtual void Open(QX_Status& status);
  // The system handle under the port (a socket is pointer-sized), 0 for none.
  virtual uintptr_t Handle();
  virtual void SetName(const QX_String& name);
  virtual QX_String Name();
  virtual int32_t AvailableBytes(QX_Status& status);
  virtual int32_t Read(QX_Status& status, void* buffer, int32_t capacity);
  virtual void Write(QX_Status& status, const void* data, int32_t length);

 private:
  QX_String mName;
};

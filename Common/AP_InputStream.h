// What the transfer code reads its bytes from: a file, or memory in a test.
#pragma once
#include <cstdint>

class QX_Status;

class AP_InputStream {
 public:
  virtual ~AP_InputStream() {}
  // The count read; short only at the end.
  virtual int32_t Read(QX_Status& status, void* buffer, int32_t count) = 0;
  virtual int64_t Size() = 0;
  virtual bool Eof() = 0;
  virtual int64_t Tell() = 0;
};

// Where the transfer code writes its bytes: a file, or memory in a test.
#pragma once
#include <cstdint>

class QX_Status;

class AP_OutputStream {
 public:
  virtual ~AP_OutputStream() {}
  // All of the bytes or a failed status.
  virtual void Write(QX_Status& status, const void* data, int32_t length) = 0;
};

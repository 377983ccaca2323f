// The one place every write and every flush to disk of a database file or
// its journal passes through on its way to the operating system. Tests put
// their own seam in to count, record, stop at or refuse a chosen write and
// to learn which bytes a flush made durable.
#pragma once
#include <cstdint>

class QX_DbFileSeam {
 public:
  virtual ~QX_DbFileSeam() {}
  // Before bytes are written; false refuses the write, which then fails.
  virtual bool OnWrite(const char* path, int64_t offset, const void* data, int32_t length) = 0;
  // After everything written to the file so far reached the disk.
  virtual void OnFlush(const char* path) = 0;
};

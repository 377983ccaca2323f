// The one place every write, every cut of length and every flush to disk of
// a database file or its journal passes through on its way to the operating
// system, the roll-back's own among them. Tests put their own seam in to
// count, record, stop at or refuse a chosen write and to learn which bytes a
// flush made durable.
#pragma once
#include <cstdint>

class QX_DbFileSeam {
 public:
  virtual ~QX_DbFileSeam() {}
  // Before bytes are written; false refuses the write, which then fails.
  virtual bool OnWrite(const char* path, int64_t offset, const void* data, int32_t length) = 0;
  // Before the file is cut to length bytes (a roll-back cuts off what the
  // change appended); false refuses the cut, which then fails.
  virtual bool OnTruncate(const char* path, int64_t length) = 0;
  // After everything written to the file so far reached the disk.
  virtual void OnFlush(const char* path) = 0;
};

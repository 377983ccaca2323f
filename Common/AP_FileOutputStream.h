// An output stream into a file that is created or emptied on opening.
#pragma once
#include "AP_OutputStream.h"
#include "QX_File.h"

class AP_FileOutputStream : public AP_OutputStream {
 public:
  explicit AP_FileOutputStream(const QX_Path& path) : mFile(path, "w+b") {}

  void Open(QX_Status& status) { mFile.Open(status); }
  // Everything on the disk and the file closed, so that a following rename
  // puts a whole file in place.
  void Close(QX_Status& status) { mFile.CloseDurably(status); }
  void Write(QX_Status& status, const void* data, int32_t length) override { mFile.Write(status, data, length); }

 private:
  QX_File mFile;
};

// An input stream over an existing file, read from its start.
#pragma once
#include "AP_InputStream.h"
#include "QX_File.h"

class AP_FileInputStream : public AP_InputStream {
 public:
  explicit AP_FileInputStream(const QX_Path& path) : mFile(path, "rb") {}

  void Open(QX_Status& status) { mFile.Open(status); }
  int32_t Read(QX_Status& status, void* buffer, int32_t count) override { return mFile.Read(status, buffer, count); }
  int64_t Size() override { return mFile.Size(); }
  bool Eof() override { return mFile.Eof(); }
  int64_t Tell() override { return mFile.Tell(); }

 private:
  QX_File mFile;
};

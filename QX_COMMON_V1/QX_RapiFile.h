// One file on the docked device, in the manner of QX_File, through the
// remote API's entry points (QX_RapiFunctions.h).
#pragma once
#include "QX_Path.h"
#include "QX_String.h"

#include <windows.h>

#include <cstdint>

class QX_Status;

class QX_RapiFile {
 public:
  QX_RapiFile(const QX_Path& path, const char* mode) : mHandle(INVALID_HANDLE_VALUE), mMode(mode), mPath(path) {}
  ~QX_RapiFile() { Close(); }
  QX_RapiFile(const QX_RapiFile&) = delete;
  QX_RapiFile& operator=(const QX_RapiFile&) = delete;

  // "rb" opens an existing file for reading, "w+b" creates it anew, "a+b"
  // opens or creates it, both for reading and writing.
  void Open(QX_Status& status);
  void Close();
  bool IsOpen() const { return mHandle != INVALID_HANDLE_VALUE; }
  bool Exists();
  int32_t Read(QX_Status& status, void* buffer, int32_t size);
  void Write(QX_Status& status, const void* data, int32_t length);
  // The text (length -1: all of it), then CR LF.
  void WriteLine(QX_Status& status, const char* text, int32_t length = -1);
  // Nothing is reported: callers look at Exists afterwards.
  void Remove();
  int64_t GetSize();

  // Only while closed.
  void SetMode(const char* mode);
  void SetPath(const QX_Path& path);
  QX_String GetMode() const { return mMode; }
  const QX_Path& GetPath() const { return mPath; }
  QX_String GetDrive() const { return mPath.GetDrive(); }
  QX_String GetDir() const { return mPath.GetDir(); }
  QX_String GetName() const { return mPath.GetName(); }
  QX_String GetExt() const { return mPath.GetExt(); }

 private:
  HANDLE mHandle;
  QX_String mMode;
  QX_Path mPath;
};

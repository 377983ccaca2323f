// A file held open the way another program may hold it: with the sharing
// given (none: a lock), until Release or the end of the object's life.
#pragma once
#include "QX_Path.h"

#include <windows.h>

class HeldFile {
 public:
  explicit HeldFile(const QX_Path& path, DWORD sharing = 0);
  ~HeldFile() { Release(); }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  void Release();

 private:
  HANDLE mHandle;
};

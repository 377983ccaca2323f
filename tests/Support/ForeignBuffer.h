// Bytes inside the process that owns a window, for the messages whose
// buffers must lie in the control's own process (a program the test
// started, or this one); freed at the end.
#pragma once
#include <windows.h>

#include <cstddef>

class ForeignBuffer {
 public:
  ForeignBuffer(HWND window, size_t size);
  ~ForeignBuffer();
  ForeignBuffer(const ForeignBuffer&) = delete;
  ForeignBuffer& operator=(const ForeignBuffer&) = delete;

  char* Address() const { return static_cast<char*>(mAddress); }
  bool Write(size_t offset, const void* data, size_t size);
  bool Read(size_t offset, void* data, size_t size);

 private:
  HANDLE mProcess;
  void* mAddress;
};

// Where the bytes of one packet live while the block protocol moves it.
// Offsets are byte positions in the packet, counted from 0.
#pragma once
#include <cstdint>

class QX_Status;

class QX_PktBuf {
 public:
  QX_PktBuf() {}
  virtual ~QX_PktBuf();
  QX_PktBuf(const QX_PktBuf&) = delete;
  QX_PktBuf& operator=(const QX_PktBuf&) = delete;

  virtual void Open(QX_Status& status);
  virtual int32_t Length() = 0;
  // Copies up to size bytes from offset into buffer; the count copied.
  virtual int32_t Read(QX_Status& status, int32_t offset, void* buffer, int32_t size);
  virtual void Write(QX_Status& status, int32_t offset, const void* data, int32_t size);
};

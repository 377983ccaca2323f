// Growable byte buffer: one block of the tracked allocator, sized exactly as
// asked (growth adds no spare room), and a count of the bytes in use.
#pragma once
#include <cstdint>

class QX_Buffer {
 public:
  explicit QX_Buffer(int32_t size = 0);
  ~QX_Buffer() { Free(); }
  // A buffer owns its block; copies would free it twice.
  QX_Buffer(const QX_Buffer&) = delete;
  QX_Buffer& operator=(const QX_Buffer&) = delete;

  void Free();

  uint8_t* Data() const { return mData; }
  int32_t Size() const { return mBufSize; }
  int32_t Length() const { return mLength; }
  // The address of the byte at idx.
  uint8_t* At(int32_t idx) const;

  // Makes the capacity at least size. With keep the old content moves to the
  // new block; without it the length becomes 0. False when the memory could
  // not be had (the buffer is then unchanged but for the length).
  bool Reserve(int32_t size, bool keep);
  void SetLength(int32_t size);
  // Copies into the existing capacity; the length grows to idx + count.
  void CopyAt(int32_t idx, const void* data, int32_t count);
  // Like CopyAt, but grows the capacity first. Writing at Length() appends.
  void WriteAt(int32_t idx, const void* data, int32_t count);

 private:
  uint8_t* mData;
  int32_t mBufSize;
  int32_t mLength;
};

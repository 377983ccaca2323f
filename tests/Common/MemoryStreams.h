// Transfer streams in memory: an output stream that keeps what it is given
// (and can be told to fail once it holds a number of bytes) and an input
// stream over a byte vector.
#pragma once
#include "AP_InputStream.h"
#include "AP_OutputStream.h"
#include "QX_Status.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

class MemoryOutputStream : public AP_OutputStream {
 public:
  // failAfter: a write that would take the stream past it fails instead.
  explicit MemoryOutputStream(size_t failAfter = SIZE_MAX) : mFailAfter(failAfter) {}
  void Write(QX_Status& status, const void* data, int32_t length) override {
    if (mBytes.size() + static_cast<size_t>(length) > mFailAfter) {
      status.SetDesc("The test stream refuses the write.");
      return;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    mBytes.insert(mBytes.end(), bytes, bytes + length);
  }
  std::vector<uint8_t> mBytes;

 private:
  size_t mFailAfter;
};

class MemoryInputStream : public AP_InputStream {
 public:
  explicit MemoryInputStream(std::vector<uint8_t> bytes) : mBytes(std::move(bytes)) {}
  int32_t Read(QX_Status&, void* buffer, int32_t count) override {
    const size_t n = std::min(static_cast<size_t>(count), mBytes.size() - mPos);
    if (n) memcpy(buffer, mBytes.data() + mPos, n);
    mPos += n;
    return static_cast<int32_t>(n);
  }
  int64_t Size() override { return static_cast<int64_t>(mBytes.size()); }
  bool Eof() override { return mPos >= mBytes.size(); }
  int64_t Tell() override { return static_cast<int64_t>(mPos); }

 private:
  std::vector<uint8_t> mBytes;
  size_t mPos = 0;
};

// Big-endian words and NUL-terminated texts appended to a byte vector, the
// way the transfer layouts and record bodies are written out by hand.
class Bytes {
 public:
  Bytes& Word(uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) mData.push_back(static_cast<uint8_t>(value >> shift));
    return *this;
  }
  Bytes& Text(const char* text) {
    mData.insert(mData.end(), text, text + strlen(text) + 1);
    return *this;
  }
  Bytes& Byte(uint8_t value) {
    mData.push_back(value);
    return *this;
  }
  Bytes& Append(const std::vector<uint8_t>& more) {
    mData.insert(mData.end(), more.begin(), more.end());
    return *this;
  }
  const std::vector<uint8_t>& Data() const { return mData; }
  size_t Size() const { return mData.size(); }

 private:
  std::vector<uint8_t> mData;
};

// The device's Class (1300) record body, field by field: RecId, SyncFlags,
// Name, FullName (the same text), IsActive true, ParentRef_RecId 0,
// Sublevel 0.
inline std::vector<uint8_t> DeviceClassBody(int32_t recId, int32_t flags, const char* name) {
  Bytes body;
  body.Word(recId).Word(flags).Text(name).Text(name).Byte('1').Word(0).Word(0);
  return body.Data();
}

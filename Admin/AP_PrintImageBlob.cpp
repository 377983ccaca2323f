/*
 * Builds and reads a blob made of a 260-byte path field and the bytes of a bitmap file. Import
 * checks everything first and writes the blob last, and Decode takes it apart again after the same
 * test of the bitmap headers. IsBitmapFile judges by the file header and the size alone and does
 * not look at the picture data.
 */
#include "AP_PrintImageBlob.h"

#include "QX_File.h"

#include <cstring>
#include <vector>

namespace {

// BITMAPFILEHEADER (14 bytes) and the smallest info header (12 bytes).
const int32_t kFileHeaderSize = 14;
const int32_t kSmallestHeaders = kFileHeaderSize + 12;

// Builds the number from single bytes, so neither the alignment of the address nor the machine's
// byte order matters: 0x36 0x10 0x00 0x00 gives 0x1036, or 4150.
uint32_t ReadLe32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

}  // namespace

bool AP_PrintImageBlob::IsBitmapFile(const uint8_t* data, int32_t size) {
  // The size test comes first, so the reads up to offset 13 stay within the data.
  if (size < kSmallestHeaders || data[0] != 'B' || data[1] != 'M') return false;
  const uint32_t declared = ReadLe32(data + 2);
  const uint32_t bitsAt = ReadLe32(data + 10);
  return declared == static_cast<uint32_t>(size) && bitsAt >= static_cast<uint32_t>(kSmallestHeaders) &&
         bitsAt <= static_cast<uint32_t>(size);
}

void AP_PrintImageBlob::Import(QX_Status& status, QX_Buffer& blob, const QX_Path& path) {
  const int32_t pathLength = static_cast<int32_t>(strlen(path.c_str()));
  // 259 characters still fit, with one byte left for the NUL.
  if (pathLength >= kPathFieldSize)
    return status.SetDesc(QXU_Format("The path of the image file is too long (%d characters; at most %d):\n\n%s",
                                     pathLength, kPathFieldSize - 1, path.c_str()));
  QX_File file(path, "rb");
  file.Open(status);
  if (!status.Ok()) return;
  const int64_t size = file.Size();
  if (size > kMaxFileSize)
    return status.SetDesc(QXU_Format("The image file is larger than %d MB:\n\n%s", kMaxFileSize / (1024 * 1024),
                                     path.c_str()));
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // An empty file is not read; its size of 0 then fails the bitmap test.
  const int32_t read = bytes.empty() ? 0 : file.Read(status, bytes.data(), static_cast<int32_t>(size));
  if (!status.Ok()) return;
  if (read != size) return status.SetDesc(QXU_Format("The image file could not be read whole:\n\n%s", path.c_str()));
  if (!IsBitmapFile(bytes.data(), read))
    return status.SetDesc(QXU_Format("The image file is not a Windows bitmap (.bmp):\n\n%s", path.c_str()));
  uint8_t field[kPathFieldSize];
  memset(field, 0, sizeof field);
  memcpy(field, path.c_str(), static_cast<size_t>(pathLength));
  blob.SetLength(0);
  blob.WriteAt(0, field, kPathFieldSize);
  blob.WriteAt(kPathFieldSize, bytes.data(), read);
}

bool AP_PrintImageBlob::Decode(const QX_Buffer& blob, QX_String& path, const uint8_t*& file, int32_t& fileSize) {
  if (blob.Length() < kPathFieldSize) return false;
  const uint8_t* data = blob.Data();
  const void* end = memchr(data, 0, kPathFieldSize);
  if (!end) return false;
  if (!IsBitmapFile(data + kPathFieldSize, blob.Length() - kPathFieldSize)) return false;
  path.Assign(reinterpret_cast<const char*>(data), static_cast<int>(static_cast<const uint8_t*>(end) - data));
  // Points into the blob's own memory, so it holds only as long as the blob is neither changed nor
  // freed.
  file = data + kPathFieldSize;
  fileSize = blob.Length() - kPathFieldSize;
  return true;
}

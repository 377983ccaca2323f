// The blob of a printer image (a PrintInfo row of type "Image"): a 260-byte
// field holding the path of the bitmap file the image was taken from
// (NUL-terminated, zero-filled after the NUL), then every byte of that
// file. docs/print-layouts.md describes the row.
#pragma once
#include "QX_Buffer.h"
#include "QX_Path.h"
#include "QX_Status.h"
#include "QX_String.h"

#include <cstdint>

class AP_PrintImageBlob {
 public:
  static const int32_t kPathFieldSize = 260;
  // A printer image is a few kilobytes; this keeps a wrong file out of the
  // database.
  static const int32_t kMaxFileSize = 4 * 1024 * 1024;

  // Fills the blob from the bitmap file. Refuses, the blob unchanged, a
  // path that does not fit the path field and a file that is not a Windows
  // bitmap or is larger than kMaxFileSize.
  static void Import(QX_Status& status, QX_Buffer& blob, const QX_Path& path);
  // Whether the blob holds a path field and a Windows bitmap file after it;
  // when so, the path and where the file lies within the blob.
  static bool Decode(const QX_Buffer& blob, QX_String& path, const uint8_t*& file, int32_t& fileSize);
  // "BM" and a file size in the header that agrees with the real one.
  static bool IsBitmapFile(const uint8_t* data, int32_t size);
};

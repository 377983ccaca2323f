// The image blob as the editor reads it back: a path field that holds a
// NUL, then a whole Windows bitmap file. Anything else is not shown.
#include "AP_PrintImageBlob.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Stores the value least significant byte first, as Windows bitmap headers hold their numbers. The
// string must already have four bytes from that position, for indexing does not grow it.
void PutLe32(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// A bitmap file of the size whose headers say what is given.
std::string BitmapBytes(size_t size, uint32_t declared, uint32_t bitsAt, const char* magic = "BM") {
  // Zeros everywhere but the signature, the declared file size at offset 2 and the offset of the
  // pixel bits at 10.
  std::string bytes(size, '\0');
  bytes[0] = magic[0];
  bytes[1] = magic[1];
  PutLe32(bytes, 2, declared);
  PutLe32(bytes, 10, bitsAt);
  return bytes;
}

// Pads the path with NULs to the width of the field; a longer path would be cut and lose its NUL.
std::string PathField(const std::string& path) {
  std::string field = path;
  field.resize(AP_PrintImageBlob::kPathFieldSize, '\0');
  return field;
}

TEST(PrintImageBlob, DecodesOnlyAPathFieldWithItsNulAndAWholeBitmap) {
  struct Case {
    const char* what;
    std::string blob;
    bool decoded;
  };
  // 54 is the 14-byte file header plus the 40-byte info header, so the bits start right behind
  // them. The refused variants move that start to 101, past the 100 bytes, or to 20, within the
  // headers.
  const std::string good = BitmapBytes(100, 100, 54);
  const std::vector<Case> cases = {
      {"well formed", PathField("C:\\logo.bmp") + good, true},
      {"an empty path", PathField("") + good, true},
      {"shorter than the path field", std::string(259, '\0'), false},
      {"only the path field", PathField("C:\\logo.bmp"), false},
      {"no NUL in the path field", std::string(260, 'x') + good, false},
      {"a file longer than its header says", PathField("a") + good + "x", false},
      {"a file cut short", PathField("a") + good.substr(0, 99), false},
      {"not a bitmap", PathField("a") + BitmapBytes(100, 100, 54, "MZ"), false},
      {"bits beyond the file", PathField("a") + BitmapBytes(100, 100, 101), false},
      {"bits inside the headers", PathField("a") + BitmapBytes(100, 100, 20), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QX_Buffer blob;
    blob.WriteAt(0, c.blob.data(), static_cast<int32_t>(c.blob.size()));
    QX_String path;
    const uint8_t* file = nullptr;
    int32_t fileSize = 0;
    ASSERT_EQ(c.decoded, AP_PrintImageBlob::Decode(blob, path, file, fileSize));
    if (!c.decoded) continue;
    // Both sides stop at the first NUL, so this compares the path alone; the file below is
    // compared by length, zero bytes included.
    EXPECT_STREQ(c.blob.c_str(), path.c_str());
    EXPECT_EQ(good, std::string(reinterpret_cast<const char*>(file), fileSize));
  }
}

}  // namespace

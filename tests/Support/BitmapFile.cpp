/*
 * Turns a bitmap into a ".bmp" file: GetDIBits converts it to 24-bit rows, which are written after
 * the two headers, and a failed step gives false. A second function makes the output folder and
 * names a file in it.
 */
#include "BitmapFile.h"

#include <cstdio>
#include <vector>

bool SaveBitmapFile(HBITMAP bitmap, const std::string& path) {
  BITMAP described = {};
  if (!GetObjectA(bitmap, sizeof described, &described)) return false;
  const int width = described.bmWidth, height = described.bmHeight;
  BITMAPINFOHEADER info = {};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  // Rows are padded to a multiple of four bytes, as the format demands: a width of 5 gives 15
  // bytes, and 18 & ~3 is 16.
  const int stride = (width * 3 + 3) & ~3;
  std::vector<unsigned char> pixels(static_cast<size_t>(stride) * height);
  HDC screen = GetDC(nullptr);
  const int rows =
      GetDIBits(screen, bitmap, 0, height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (rows != height) return false;

  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return false;
  BITMAPFILEHEADER header = {};
  header.bfType = 0x4D42;
  header.bfOffBits = sizeof header + sizeof info;
  header.bfSize = header.bfOffBits + static_cast<DWORD>(pixels.size());
  const bool written = fwrite(&header, sizeof header, 1, file) == 1 && fwrite(&info, sizeof info, 1, file) == 1 &&
                       fwrite(pixels.data(), pixels.size(), 1, file) == 1;
  // The file is closed first, whatever was written; closing flushes the buffer and can fail too.
  return fclose(file) == 0 && written;
}

std::string PrintoutPath(const std::string& fileName) {
  CreateDirectoryA(MELVAR_PRINTOUT_DIR, nullptr);
  return std::string(MELVAR_PRINTOUT_DIR) + "/" + fileName;
}

#include "WindowScreenshot.h"

#include <cstdio>
#include <vector>

std::string SaveWindowScreenshot(HWND window, const char* name) {
  // Copied from the screen: the system's window printing leaves out child
  // controls.
  UpdateWindow(window);
  RECT area;
  if (!GetWindowRect(window, &area)) return std::string();
  const int width = area.right - area.left, height = area.bottom - area.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
  SelectObject(memory, old);

  BITMAPINFOHEADER info = {};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  const int stride = (width * 3 + 3) & ~3;
  std::vector<unsigned char> pixels(static_cast<size_t>(stride) * height);
  GetDIBits(memory, bitmap, 0, height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);

  CreateDirectoryA(MELVAR_SCREENSHOT_DIR, nullptr);
  std::string path = std::string(MELVAR_SCREENSHOT_DIR) + "/" + name + ".bmp";
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return std::string();
  BITMAPFILEHEADER header = {};
  header.bfType = 0x4D42;
  header.bfOffBits = sizeof header + sizeof info;
  header.bfSize = header.bfOffBits + static_cast<DWORD>(pixels.size());
  bool written = fwrite(&header, sizeof header, 1, file) == 1 && fwrite(&info, sizeof info, 1, file) == 1 &&
                 fwrite(pixels.data(), pixels.size(), 1, file) == 1;
  return fclose(file) == 0 && written ? path : std::string();
}

#include "WindowScreenshot.h"

#include "BitmapFile.h"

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
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);

  CreateDirectoryA(MELVAR_SCREENSHOT_DIR, nullptr);
  const std::string path = std::string(MELVAR_SCREENSHOT_DIR) + "/" + name + ".bmp";
  const bool saved = SaveBitmapFile(bitmap, path);
  DeleteObject(bitmap);
  return saved ? path : std::string();
}

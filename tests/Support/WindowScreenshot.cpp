#include "WindowScreenshot.h"

#include "BitmapFile.h"

std::string SaveWindowScreenshot(HWND window, const char* name) {
  // Copied from the screen: the system's window printing leaves out child
  // controls.
  UpdateWindow(window);
  RECT area;
  if (!GetWindowRect(window, &area)) return std::string();
  // A maximised window's frame lies partly off the screen, and a copy
  // reaching past the screen's edge copies nothing at all.
  const RECT screenArea = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (!IntersectRect(&area, &area, &screenArea)) return std::string();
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

bool WaitForWindowPainted(HWND window, int timeoutMs) {
  // A sent message is taken only between the messages the thread handles.
  DWORD_PTR ignored = 0;
  if (!SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, static_cast<UINT>(timeoutMs), &ignored)) return false;
  // Sends the paint messages owed, and so returns once they are handled.
  return RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN) != FALSE;
}

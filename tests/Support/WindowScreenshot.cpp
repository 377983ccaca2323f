#include "WindowScreenshot.h"

#include "BitmapFile.h"

#include <mutex>

namespace {

std::string CopyFromScreen(HWND window, const char* name) {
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

// The copy a window's own thread is asked to make.
struct Capture {
  HWND window;
  const char* name;
  std::string path;
  HANDLE done;
};
std::mutex gCaptureLock;
Capture* gCapture;

UINT CaptureMessage() {
  static const UINT message = RegisterWindowMessageA("MelvarTestScreenshot");
  return message;
}

LRESULT CALLBACK CopyOnWindowThread(int code, WPARAM removal, LPARAM param) {
  const MSG* msg = reinterpret_cast<const MSG*>(param);
  if (code == HC_ACTION && removal == PM_REMOVE && msg->message == CaptureMessage()) {
    std::lock_guard<std::mutex> hold(gCaptureLock);
    if (gCapture && msg->hwnd == gCapture->window) {
      gCapture->path = CopyFromScreen(gCapture->window, gCapture->name);
      SetEvent(gCapture->done);
    }
  }
  return CallNextHookEx(nullptr, code, removal, param);
}

}  // namespace

std::string SaveWindowScreenshot(HWND window, const char* name) {
  DWORD process = 0;
  const DWORD thread = GetWindowThreadProcessId(window, &process);
  // A copy of the screen made by another thread of this process while the
  // window's own thread handles its messages can leave both threads waiting
  // for ever in Wine's display driver, each holding a lock the other wants:
  // the window's own thread makes the copy, between its messages.
  if (thread == 0 || thread == GetCurrentThreadId() || process != GetCurrentProcessId())
    return CopyFromScreen(window, name);
  Capture capture = {window, name, std::string(), CreateEventA(nullptr, TRUE, FALSE, nullptr)};
  HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, &CopyOnWindowThread, nullptr, thread);
  if (!hook || !capture.done) {
    if (hook) UnhookWindowsHookEx(hook);
    if (capture.done) CloseHandle(capture.done);
    return std::string();
  }
  {
    std::lock_guard<std::mutex> hold(gCaptureLock);
    gCapture = &capture;
  }
  // A thread that stays busy gives no picture rather than a hung test.
  const bool copied = PostMessageA(window, CaptureMessage(), 0, 0) &&
                      WaitForSingleObject(capture.done, 15000) == WAIT_OBJECT_0;
  UnhookWindowsHookEx(hook);
  {
    std::lock_guard<std::mutex> hold(gCaptureLock);
    gCapture = nullptr;
  }
  CloseHandle(capture.done);
  return copied ? capture.path : std::string();
}

bool WaitForWindowPainted(HWND window, int timeoutMs) {
  // A sent message is taken only between the messages the thread handles.
  DWORD_PTR ignored = 0;
  if (!SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, static_cast<UINT>(timeoutMs), &ignored)) return false;
  // Sends the paint messages owed, and so returns once they are handled.
  return RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN) != FALSE;
}

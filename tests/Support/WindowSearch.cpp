/*
 * Finds a visible top-level window by process and exact title. FindTopWindow makes one pass with
 * MatchWindow as the callback; WaitForTopWindow repeats it until a match, the deadline or stop.
 */
#include "WindowSearch.h"

namespace {
struct Search {
  DWORD process;
  const std::string* title;
  HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM param) {
  Search* search = reinterpret_cast<Search*>(param);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  // TRUE makes EnumWindows go on to the next window; FALSE, at the first match, ends the pass.
  if (process != search->process || !IsWindowVisible(window)) return TRUE;
  char title[256] = "";
  // At most 255 characters are kept, so a longer title cannot match.
  GetWindowTextA(window, title, sizeof title);
  if (*search->title != title) return TRUE;
  search->found = window;
  return FALSE;
}
}  // namespace

HWND FindTopWindow(unsigned long processId, const std::string& title) {
  Search search = {processId, &title, nullptr};
  EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND WaitForTopWindow(unsigned long processId, const std::string& title, int timeoutMs,
                      const std::atomic<bool>& stop) {
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
  while (!stop && GetTickCount64() < deadline) {
    if (HWND found = FindTopWindow(processId, title)) return found;
    Sleep(20);
  }
  return nullptr;
}

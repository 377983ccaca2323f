#include "DialogClicker.h"

#include <windows.h>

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
  if (process != search->process || !IsWindowVisible(window)) return TRUE;
  char title[256] = "";
  GetWindowTextA(window, title, sizeof title);
  if (*search->title != title) return TRUE;
  search->found = window;
  return FALSE;
}
}  // namespace

DialogClicker::DialogClicker(const std::string& title, int buttonId, std::vector<Fill> fills, int timeoutMs)
    : mProcessId(GetCurrentProcessId()), mTitle(title), mButtonId(buttonId), mFills(std::move(fills)),
      mTimeoutMs(timeoutMs), mStop(false), mPressed(false), mThread(&DialogClicker::Run, this) {}

DialogClicker::DialogClicker(unsigned long processId, const std::string& title, int buttonId, int timeoutMs)
    : mProcessId(processId), mTitle(title), mButtonId(buttonId), mTimeoutMs(timeoutMs), mStop(false),
      mPressed(false), mThread(&DialogClicker::Run, this) {}

DialogClicker::~DialogClicker() {
  mStop = true;
  if (mThread.joinable()) mThread.join();
}

bool DialogClicker::Pressed() {
  if (mThread.joinable()) mThread.join();
  return mPressed;
}

void DialogClicker::Run() {
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(mTimeoutMs);
  Search search = {mProcessId, &mTitle, nullptr};
  while (!mStop && GetTickCount64() < deadline) {
    search.found = nullptr;
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found) break;
    Sleep(20);
  }
  if (!search.found) return;
  const HWND dialog = search.found;
  DWORD_PTR ignored = 0;
  for (const Fill& fill : mFills)
    SendMessageTimeoutA(GetDlgItem(dialog, fill.controlId), WM_SETTEXT, 0,
                        reinterpret_cast<LPARAM>(fill.text.c_str()), SMTO_NORMAL, 5000, &ignored);
  // Posted, as the button's own click is: the dialog acts on it in its loop.
  mPressed = PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(mButtonId, BN_CLICKED),
                          reinterpret_cast<LPARAM>(GetDlgItem(dialog, mButtonId))) != 0;
}

#include "DialogClicker.h"

#include "WindowSearch.h"

#include <windows.h>

DialogClicker::DialogClicker(const std::string& title, int buttonId, std::vector<Fill> fills, int timeoutMs)
    : mProcessId(GetCurrentProcessId()), mTitle(title), mButtonId(buttonId), mFills(std::move(fills)),
      mTimeoutMs(timeoutMs), mStop(false), mPressed(false), mDone(false), mThread(&DialogClicker::Run, this) {}

DialogClicker::DialogClicker(unsigned long processId, const std::string& title, int buttonId, int timeoutMs)
    : mProcessId(processId), mTitle(title), mButtonId(buttonId), mTimeoutMs(timeoutMs), mStop(false),
      mPressed(false), mDone(false), mThread(&DialogClicker::Run, this) {}

DialogClicker::~DialogClicker() {
  mStop = true;
  Join();
}

bool DialogClicker::Pressed() {
  Join();
  return mPressed;
}

void DialogClicker::Join() {
  if (!mThread.joinable()) return;
  // The search asks every window for its title, and a window of this
  // thread answers only while this thread takes sent messages: a plain
  // join would wait on a search that waits on it.
  while (!mDone) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_SENDMESSAGE);
    MSG message;
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
  mThread.join();
}

void DialogClicker::Run() {
  Click();
  mDone = true;
}

void DialogClicker::Click() {
  const HWND dialog = WaitForTopWindow(mProcessId, mTitle, mTimeoutMs, mStop);
  if (!dialog) return;
  DWORD_PTR ignored = 0;
  for (const Fill& fill : mFills)
    SendMessageTimeoutA(GetDlgItem(dialog, fill.controlId), WM_SETTEXT, 0,
                        reinterpret_cast<LPARAM>(fill.text.c_str()), SMTO_NORMAL, 5000, &ignored);
  // Posted, as the button's own click is: the dialog acts on it in its loop.
  mPressed = PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(mButtonId, BN_CLICKED),
                          reinterpret_cast<LPARAM>(GetDlgItem(dialog, mButtonId))) != 0;
}

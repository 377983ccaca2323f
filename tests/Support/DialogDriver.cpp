/*
 * Runs a test's steps against a modal dialog on a second thread while the test's thread is inside
 * the dialog's loop. Failures on the driver's thread are only collected in mFailures, under mLock;
 * Done reports them on the thread that calls it, after the join. A step that cannot go on records
 * its failure and throws StepFailed, which Run catches to close the dialog.
 */
#include "DialogDriver.h"

#include "UserInput.h"
#include "WindowScreenshot.h"
#include "WindowSearch.h"

#include <gtest/gtest.h>

// The thread is the last member, so the others are set before Run can read them.
DialogDriver::DialogDriver(const std::string& title, Steps steps, int closeId, int timeoutMs)
    : mTitle(title),
      mSteps(std::move(steps)),
      mCloseId(closeId),
      mTimeoutMs(timeoutMs),
      mDialog(nullptr),
      mStop(false),
      mReported(false),
      mThread(&DialogDriver::Run, this) {}

DialogDriver::~DialogDriver() {
  // Ends the wait for the dialog and a running WaitUntil, so the join in Done need not sit out
  // their time-outs.
  mStop = true;
  Done();
}

bool DialogDriver::Done() {
  // A plain join that answers no messages: the dialog must have ended, or steps that send to it
  // would wait on this thread.
  if (mThread.joinable()) mThread.join();
  std::lock_guard<std::mutex> hold(mLock);
  if (!mReported)
    for (const std::string& failure : mFailures) ADD_FAILURE() << "dialog \"" << mTitle << "\": " << failure;
  // The destructor calls Done again, and the failures must not be reported twice.
  mReported = true;
  return mFailures.empty();
}

void DialogDriver::Run() {
  mDialog = WaitForTopWindow(GetCurrentProcessId(), mTitle, mTimeoutMs, mStop);
  if (!mDialog) {
    Fail("never came");
    return;
  }
  try {
    mSteps(*this);
    // The steps themselves must lead to the dialog closing; one still open after the default 15
    // seconds counts as a failure.
    WaitUntil([&] { return !IsWindow(mDialog); }, "the dialog to close after the steps");
  } catch (const StepFailed&) {
    CloseDialog();
  }
}

void DialogDriver::Fail(const std::string& what) {
  std::lock_guard<std::mutex> hold(mLock);
  mFailures.push_back(what);
}

// Presses again every 200 ms, about 150 times at most with the default 30000 ms. It does not look
// at mStop, so the dialog is still closed while the driver is being destroyed.
void DialogDriver::CloseDialog() {
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(mTimeoutMs);
  while (IsWindow(mDialog) && GetTickCount64() < deadline) {
    PostMessageA(mDialog, WM_COMMAND, MAKEWPARAM(mCloseId, BN_CLICKED), reinterpret_cast<LPARAM>(Item(mCloseId)));
    Sleep(200);
  }
  if (!IsWindow(mDialog)) return;
  // A dialog that refuses to close: a quit message ends its loop, so that
  // the test fails instead of waiting for ever.
  Fail("would not close");
  PostThreadMessageA(GetWindowThreadProcessId(mDialog, nullptr), WM_QUIT, 0, 0);
}

std::string DialogDriver::Text(int id) const {
  char text[1024] = "";
  DWORD_PTR copied = 0;
  // Asked of the dialog's thread, which may be busy for a while.
  if (!SendMessageTimeoutA(Item(id), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000,
                           &copied))
    return std::string();
  // The count leaves out the terminator. Text beyond 1023 characters is cut off.
  return std::string(text, copied);
}

void DialogDriver::Type(int id, const char* text) { TypeText(Item(id), text); }
void DialogDriver::Click(int id) {
  if (!Item(id)) {
    Fail("no control " + std::to_string(id) + " to click");
    throw StepFailed();
  }
  ClickButton(Item(id));
}

void DialogDriver::Command(int id) { PostMessageA(mDialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
void DialogDriver::SelectCombo(int id, int index) { SelectComboItem(Item(id), index); }

void DialogDriver::Screenshot(const char* name) {
  // A missing picture fails the test but does not throw, so the steps go on.
  if (SaveWindowScreenshot(mDialog, name).empty()) Fail(std::string("no screenshot ") + name);
}

void DialogDriver::WaitForText(int id, const std::string& text, int timeoutMs) {
  WaitUntil([&] { return Text(id) == text; }, "control " + std::to_string(id) + " to show \"" + text + "\"", timeoutMs);
}

void DialogDriver::WaitForTextWith(int id, const std::string& fragment, int timeoutMs) {
  WaitUntil([&] { return Text(id).find(fragment) != std::string::npos; },
            "control " + std::to_string(id) + " to show \"" + fragment + "\"", timeoutMs);
}

void DialogDriver::WaitUntil(const std::function<bool()>& done, const std::string& what, int timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
  // The condition is tried before the stop flag and the clock, so one that already holds passes
  // even at the deadline.
  while (!done()) {
    if (mStop || GetTickCount64() >= deadline) {
      Fail("timed out waiting for " + what);
      throw StepFailed();
    }
    Sleep(10);
  }
}

HWND DialogDriver::WaitForWindow(const std::string& title, int timeoutMs) {
  HWND found = nullptr;
  // The assignment keeps the handle from the try that succeeded.
  WaitUntil([&] { return (found = FindTopWindow(GetCurrentProcessId(), title)) != nullptr; },
            "the window \"" + title + "\"", timeoutMs);
  return found;
}

/*
 * Runs a dialog on a private thread and drives it from the owner's thread. The constructor starts
 * the thread and waits until the window handle is stored; after that the owner's calls reach the
 * controls as sent messages, which the thread's loop answers. The destructor signals the quit
 * event, and the thread then destroys its own window and ends.
 */
#include "AP_ProgressThreadDlg.h"

#include "AP_ResourceIds.h"
#include "QX_Wnd.h"

#include <commctrl.h>

AP_ProgressThreadDlg::AP_ProgressThreadDlg(const char* title, const char*, bool showCancel, bool showNow)
    : mDialog(nullptr), mThread(nullptr) {
  mReady = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  mQuit = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  mThread = CreateThread(nullptr, 0, &AP_ProgressThreadDlg::ThreadMain, this, 0, nullptr);
  if (mThread) {
    // The thread handle is waited on as well: when the dialog cannot be created, the thread ends
    // without setting mReady, and a wait for that event alone would hang.
    HANDLE either[2] = {mThread, mReady};
    WaitForMultipleObjects(2, either, FALSE, INFINITE);
  }
  if (!mDialog) return;
  if (!showCancel) ShowWindow(GetItem(IDC_PROGRESS_CANCEL), SW_HIDE);
  SetWindowTextA(mDialog, title ? title : "");
  if (showNow) Show();
}

AP_ProgressThreadDlg::~AP_ProgressThreadDlg() {
  SetEvent(mQuit);
  if (mThread) {
    // The thread still waits on mQuit, so the events may be closed only after it has ended.
    WaitForSingleObject(mThread, INFINITE);
    CloseHandle(mThread);
  }
  CloseHandle(mReady);
  CloseHandle(mQuit);
}

INT_PTR CALLBACK AP_ProgressThreadDlg::DialogProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

DWORD WINAPI AP_ProgressThreadDlg::ThreadMain(void* self) {
  AP_ProgressThreadDlg* dlg = static_cast<AP_ProgressThreadDlg*>(self);
  HINSTANCE module = QX_Wnd::sAppInstanceHandle ? QX_Wnd::sAppInstanceHandle : GetModuleHandleA(nullptr);
  HWND dialog = CreateDialogParamA(module, MAKEINTRESOURCEA(IDD_PROGRESS), GetDesktopWindow(),
                                   &AP_ProgressThreadDlg::DialogProc, 0);
  if (!dialog) return 1;
  dlg->mDialog = dialog;
  SetEvent(dlg->mReady);
  // Messages the owner sends arrive as sent input: wake for them too, and
  // handle everything waiting before the next wait, so that the owner's
  // calls never block.
  for (;;) {
    const DWORD woke = MsgWaitForMultipleObjects(1, &dlg->mQuit, FALSE, INFINITE, QS_ALLINPUT);
    // With one handle in the wait, WAIT_OBJECT_0 + 1 means input; the quit event or a failed wait
    // leaves the loop.
    if (woke != WAIT_OBJECT_0 + 1) break;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  // The window belongs to this thread: it goes before the thread does.
  DestroyWindow(dialog);
  return 0;
}

HWND AP_ProgressThreadDlg::GetItem(int32_t id) const { return mDialog ? QX_Wnd::FindDlgItem(mDialog, id) : nullptr; }

void AP_ProgressThreadDlg::Repaint() {
  if (mDialog) RedrawWindow(mDialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void AP_ProgressThreadDlg::Show() {
  if (mDialog) ShowWindow(mDialog, SW_SHOW);
}

void AP_ProgressThreadDlg::Hide() {
  if (!mDialog) return;
  ShowWindow(mDialog, SW_HIDE);
  Repaint();
}

void AP_ProgressThreadDlg::SetProgress(int32_t position, int32_t maximum) {
  // 3 of 3 passes, while 4 of 3 and 0 of 0 are dropped.
  if (maximum <= 0 || maximum < position) return;
  HWND bar = GetItem(IDC_PROGRESS_BAR);
  // With FALSE, PBM_GETRANGE answers the upper limit, so the range is set only when it changes.
  if (SendMessageA(bar, PBM_GETRANGE, FALSE, 0) != maximum) SendMessageA(bar, PBM_SETRANGE32, 0, maximum);
  SendMessageA(bar, PBM_SETPOS, position, 0);
  Repaint();
}

void AP_ProgressThreadDlg::SetText(const char* text, bool clearSecondLine) {
  SetWindowTextA(GetItem(IDC_PROGRESS_TEXT), text);
  if (clearSecondLine) SetWindowTextA(GetItem(IDC_PROGRESS_TEXT2), "");
  Repaint();
}

void AP_ProgressThreadDlg::SetText2(const char* text) {
  SetWindowTextA(GetItem(IDC_PROGRESS_TEXT2), text);
  Repaint();
}

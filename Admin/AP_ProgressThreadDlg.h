// A small progress window for a long operation that runs on the user-
// interface thread without pumping messages: the window lives on a thread
// of its own, which keeps it painted, and the owner sets its texts and bar
// by sending messages to its controls. The window exists hidden until Show.
#pragma once
#include "QX_String.h"

#include <windows.h>

#include <cstdint>

class AP_ProgressThreadDlg {
 public:
  // The second argument is not used. Returns once the window exists (or
  // its thread could not make it). The Cancel button has no effect.
  AP_ProgressThreadDlg(const char* title, const char* unused, bool showCancel, bool showNow);
  // Ends the thread, which takes its window with it.
  ~AP_ProgressThreadDlg();
  AP_ProgressThreadDlg(const AP_ProgressThreadDlg&) = delete;
  AP_ProgressThreadDlg& operator=(const AP_ProgressThreadDlg&) = delete;

  void Show();
  // Repaints at once.
  void Hide();
  // Ignored when the maximum is 0 or below the position.
  void SetProgress(int32_t position, int32_t maximum);
  void SetText(const char* text, bool clearSecondLine);
  void SetText2(const char* text);
  HWND GetItem(int32_t id) const;

 private:
  static DWORD WINAPI ThreadMain(void* self);
  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT msg, WPARAM wparam, LPARAM lparam);
  void Repaint();

  HWND mDialog;
  HANDLE mThread;
  HANDLE mReady;
  HANDLE mQuit;
};

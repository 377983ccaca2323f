// What the running batch step is doing and how far it has got: the merge
// stages report through their status's Progress on the worker thread, the
// Status page reads it on the user-interface thread. The progress fields
// sit behind one lock; the status's failure is written by the worker only
// while a step runs and read only after the step's thread has ended.
//
// Each report asks the window to refresh the Status page with a posted
// message, at most one waiting at a time and about ten a second; a report
// that finds no room is picked up by TakeUnshown, which the one-second poll
// asks.
#pragma once
#include "QX_Mutex.h"
#include "QX_Seam.h"
#include "QX_Status.h"
#include "QX_String.h"

#include <windows.h>

#include <cstdint>

class AP_ProgressStatus : public QX_Status {
 public:
  // Posted to the refresh window; its handler calls RefreshTaken first.
  static const UINT kRefreshMessage = WM_APP + 150;
  static const DWORD kRefreshSpacingMs = 100;

  struct Shown {
    QX_String text;
    int32_t current;
    int32_t total;
    int32_t startTime;
    int32_t endTime;
  };

  AP_ProgressStatus();

  // Keeps the text when one is given; current -1 starts a phase of total
  // seconds (start now, end start + total); current equal to total ends it
  // now. Answers the continue flag.
  bool Progress(const char* text, int current, int total) override;
  void SetContinue(bool more);
  Shown Get();

  // The window told of new progress; none until set.
  void SetRefreshWindow(HWND window) { mWindow = window; }
  void RefreshTaken();
  // True once after a report that no posted message carried.
  bool TakeUnshown();

  // The clock the times are taken from.
  typedef int32_t (*ClockFn)();
  static QX_Seam<ClockFn> sNow;
  // The millisecond clock that spaces the refreshes.
  typedef DWORD (*TickFn)();
  static QX_Seam<TickFn> sTicks;

 private:
  struct Fields {
    Shown shown = {QX_String(), 0, 0, 0, 0};
    bool more = true;
    bool posted = false;
    bool unshown = false;
    DWORD lastPost = 0;
  };
  QX_Mutex<Fields> mFields;
  HWND mWindow;
};

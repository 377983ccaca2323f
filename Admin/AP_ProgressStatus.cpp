/*
 * Takes the worker's reports into the locked fields and decides, under that same lock, whether a
 * refresh message is due. The posting follows once the lock is released. A message that goes out
 * closes the gate until the window calls RefreshTaken; reports in between only mark themselves
 * unshown.
 */
#include "AP_ProgressStatus.h"

#include "QX_DateTime.h"

namespace {
int32_t SystemNow() { return QXU_TimeNow().GetTime(); }
DWORD SystemTicks() { return GetTickCount(); }
}  // namespace

QX_Seam<AP_ProgressStatus::ClockFn> AP_ProgressStatus::sNow(&SystemNow);
QX_Seam<AP_ProgressStatus::TickFn> AP_ProgressStatus::sTicks(&SystemTicks);

AP_ProgressStatus::AP_ProgressStatus() : mWindow(nullptr) {}

bool AP_ProgressStatus::Progress(const char* text, int current, int total) {
  bool post = false, more;
  {
    QX_MutexLock<QX_Mutex<Fields>> hold(mFields);
    Fields& f = *mFields.Value();
    if (text) f.shown.text = text;
    f.shown.current = current;
    f.shown.total = total;
    // With total 60 at time 1000 the phase runs from 1000 to an expected end of 1060.
    if (current == -1) {
      f.shown.startTime = sNow();
      f.shown.endTime = f.shown.startTime + total;
    }
    if (current == total) f.shown.endTime = sNow();
    more = f.more;
    // Unsigned subtraction keeps the spacing right when the tick count wraps.
    const DWORD now = sTicks();
    if (mWindow && !f.posted && now - f.lastPost >= kRefreshSpacingMs) {
      post = f.posted = true;
      f.lastPost = now;
      f.unshown = false;
    } else {
      f.unshown = true;
    }
  }
  // No handler will run for a message that failed to post, so the gate is reopened here; otherwise
  // no later report could post.
  if (post && !PostMessageA(mWindow, kRefreshMessage, 0, 0)) {
    QX_MutexLock<QX_Mutex<Fields>> hold(mFields);
    mFields.Value()->posted = false;
    mFields.Value()->unshown = true;
  }
  return more;
}

void AP_ProgressStatus::SetContinue(bool more) {
  QX_MutexLock<QX_Mutex<Fields>> hold(mFields);
  mFields.Value()->more = more;
}

AP_ProgressStatus::Shown AP_ProgressStatus::Get() {
  QX_MutexLock<QX_Mutex<Fields>> hold(mFields);
  return mFields.Value()->shown;
}

void AP_ProgressStatus::RefreshTaken() {
  QX_MutexLock<QX_Mutex<Fields>> hold(mFields);
  mFields.Value()->posted = false;
}

bool AP_ProgressStatus::TakeUnshown() {
  QX_MutexLock<QX_Mutex<Fields>> hold(mFields);
  Fields& f = *mFields.Value();
  const bool unshown = f.unshown;
  f.unshown = false;
  return unshown;
}

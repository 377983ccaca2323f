#include "QX_UiThread.h"

#include "QX_DbClaim.h"

#include <windows.h>

#include <atomic>

namespace {
// Initialised before main runs, on the thread that starts the program.
std::atomic<DWORD> gUiThread(GetCurrentThreadId());
// The user-interface thread's own.
uint32_t gActionsBegun = 0;
uint32_t gAction = 0;
}  // namespace

void QXU_SetUiThread() { gUiThread = GetCurrentThreadId(); }

bool QXU_IsUiThread() { return gUiThread == GetCurrentThreadId(); }

void QXU_UiActionBegin() {
  if (gAction != 0) QX_DbClaim::ActionEnded();
  if (++gActionsBegun == 0) gActionsBegun = 1;
  gAction = gActionsBegun;
}

void QXU_UiActionEnd() {
  gAction = 0;
  QX_DbClaim::ActionEnded();
}

uint32_t QXU_UiAction() { return gAction; }

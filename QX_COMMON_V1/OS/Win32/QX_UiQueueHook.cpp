#include "QX_UiQueueHook.h"

#include "QX_UiThread.h"

namespace {
// The calling thread's hook; null until Ensure hooked it.
thread_local HHOOK tHook;
}  // namespace

void QX_UiQueueHook::Ensure() {
  if (tHook || !QXU_IsUiThread()) return;
  tHook = SetWindowsHookExA(WH_GETMESSAGE, &QX_UiQueueHook::OnMessageTaken, nullptr, GetCurrentThreadId());
}

LRESULT CALLBACK QX_UiQueueHook::OnMessageTaken(int code, WPARAM removal, LPARAM message) {
  // A message only looked at is taken later, and counted then. The hook
  // stays with a thread that is no longer the user-interface thread.
  if (code == HC_ACTION && (removal & PM_REMOVE) && QXU_IsUiThread()) QXU_UiActionBegin();
  return CallNextHookEx(tHook, code, removal, message);
}

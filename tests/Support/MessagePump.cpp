#include "MessagePump.h"

#include "QX_UiThread.h"

#include <windows.h>

namespace {
bool PumpOne() {
  MSG msg;
  if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  // As in the program's loop, the message taken is one user action, over
  // once it is dispatched.
  const bool action = QXU_IsUiThread();
  if (action) QXU_UiActionBegin();
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
  if (action) QXU_UiActionEnd();
  return true;
}
}  // namespace

void PumpUntilIdle() {
  // Idle means nothing queued, including what handlers posted meanwhile.
  while (PumpOne()) {
  }
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
  while (!done()) {
    if (GetTickCount64() >= deadline) return done();
    if (!PumpOne()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

#include "QX_UiThread.h"

#include <windows.h>

#include <atomic>

namespace {
// Initialised before main runs, on the thread that starts the program.
std::atomic<DWORD> gUiThread(GetCurrentThreadId());
}  // namespace

void QXU_SetUiThread() { gUiThread = GetCurrentThreadId(); }

bool QXU_IsUiThread() { return gUiThread == GetCurrentThreadId(); }

/*
 * Shows message boxes through MessageBoxA, translating kinds, icons and answers between the QXMB_
 * codes and the system's. The shorter forms supply an owner window and end in QXU_MessageBox,
 * where an installed handler answers first and no box appears. The handler is one global for the
 * process, read and replaced without a lock.
 */
#include "QX_MessageBox.h"

#include <windows.h>

namespace {
QX_MessageBoxHandler gHandler;

// The window in the foreground when it belongs to this program. A box owned
// by another program's window vanishes, answering Cancel, when that program
// closes its window.
HWND OwnForegroundWindow() {
  HWND window = GetForegroundWindow();
  DWORD process = 0;
  if (window) GetWindowThreadProcessId(window, &process);
  // With no foreground window, process stays 0, which is not this program's id, so the result is
  // null.
  return process == GetCurrentProcessId() ? window : nullptr;
}
}  // namespace

QX_MessageBoxHandler QX_SetMessageBoxHandler(QX_MessageBoxHandler handler) {
  QX_MessageBoxHandler previous = gHandler;
  gHandler = handler;
  return previous;
}

int QXU_MessageBox(void* owner, const char* text, const char* caption, int kind, int icon) {
  if (gHandler) return gHandler(text ? text : "", caption ? caption : "", kind);
  UINT flags = MB_SETFOREGROUND;
  switch (icon) {
    case QXMB_ICON_QUESTION: flags |= MB_ICONQUESTION; break;
    case QXMB_ICON_ERROR: flags |= MB_ICONERROR; break;
    default: flags |= MB_ICONINFORMATION; break;
  }
  switch (kind) {
    case QXMB_OKCANCEL: flags |= MB_OKCANCEL; break;
    case QXMB_YESNO: flags |= MB_YESNO; break;
    case QXMB_YESNOCANCEL: flags |= MB_YESNOCANCEL; break;
    default: flags |= MB_OK; break;
  }
  HWND window = static_cast<HWND>(owner);
  if (!window) {
    window = OwnForegroundWindow();
    flags |= MB_TOPMOST;
  }
  switch (MessageBoxA(window, text, caption, flags)) {
    case IDOK: return QXMB_RESULT_OK;
    case IDYES: return QXMB_RESULT_YES;
    case IDNO: return QXMB_RESULT_NO;
    // Besides Cancel, this takes the 0 that MessageBoxA returns when it could not show the box.
    default: return QXMB_RESULT_CANCEL;
  }
}

int QXU_ShowMessage(const char* text, const char* caption, int kind) {
  return QXU_MessageBox(OwnForegroundWindow(), text, caption, kind);
}

int QXU_ShowMessageText(const char* text, int kind) { return QXU_ShowMessage(text, "", kind); }

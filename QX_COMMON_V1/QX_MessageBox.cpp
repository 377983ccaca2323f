#include "QX_MessageBox.h"

#include <windows.h>

namespace {
QX_MessageBoxHandler gHandler;
}

QX_MessageBoxHandler QX_SetMessageBoxHandler(QX_MessageBoxHandler handler) {
  QX_MessageBoxHandler previous = gHandler;
  gHandler = handler;
  return previous;
}

int QXU_MessageBox(void* owner, const char* text, const char* caption, int kind, int icon) {
  if (gHandler) return gHandler(text ? text : "", caption ? caption : "", kind);
  UINT flags = (icon == QXMB_ICON_QUESTION ? MB_ICONQUESTION : MB_ICONINFORMATION) | MB_SETFOREGROUND;
  switch (kind) {
    case QXMB_OKCANCEL: flags |= MB_OKCANCEL; break;
    case QXMB_YESNO: flags |= MB_YESNO; break;
    case QXMB_YESNOCANCEL: flags |= MB_YESNOCANCEL; break;
    default: flags |= MB_OK; break;
  }
  HWND window = static_cast<HWND>(owner);
  if (!window) {
    window = GetForegroundWindow();
    flags |= MB_TOPMOST;
  }
  switch (MessageBoxA(window, text, caption, flags)) {
    case IDOK: return QXMB_RESULT_OK;
    case IDYES: return QXMB_RESULT_YES;
    case IDNO: return QXMB_RESULT_NO;
    default: return QXMB_RESULT_CANCEL;
  }
}

int QXU_ShowMessage(const char* text, const char* caption, int kind) {
  return QXU_MessageBox(GetForegroundWindow(), text, caption, kind);
}

int QXU_ShowMessageText(const char* text, int kind) { return QXU_ShowMessage(text, "", kind); }

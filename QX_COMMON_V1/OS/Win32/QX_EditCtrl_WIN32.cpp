#include "QX_EditCtrl.h"
#include "QX_StringUtility.h"

QX_EditCtrl::QX_EditCtrl(QX_Wnd* parent) : QX_Wnd(parent, false) {}

void QX_EditCtrl::SetText(const char* text) { QX_Wnd::SetText(QXU_LfToCrLf(text).c_str()); }

void QX_EditCtrl::SetReadOnly(bool readOnly) { SendMessageA(mHandle, EM_SETREADONLY, readOnly, 0); }

void QX_EditCtrl::LimitText(int32_t characters) { SendMessageA(mHandle, EM_LIMITTEXT, characters, 0); }

void QX_EditCtrl::SelectAll() { SendMessageA(mHandle, EM_SETSEL, 0, -1); }

LRESULT QX_EditCtrl::WndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return CharDispatch(this, hwnd, msg, wparam, lparam);
}

LRESULT QX_EditCtrl::CharDispatch(QX_Wnd* wnd, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (!wnd->GetHandle() || hwnd != wnd->GetHandle()) return 0;
  LRESULT result = wnd->QX_Wnd::WndProc(hwnd, msg, wparam, lparam);
  // Enter has already reached the parent as a command in the window
  // dispatch; a second command would run the parent's action twice.
  if (msg == WM_CHAR && wparam != '\r' && wnd->GetParent())
    wnd->GetParent()->OnCommand(static_cast<uint16_t>(GetDlgCtrlID(hwnd)));
  return result;
}

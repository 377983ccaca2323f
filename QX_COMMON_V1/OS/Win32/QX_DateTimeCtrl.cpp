/*
 * Passes messages to the edit control's character dispatch, so typing notifies the parent.
 */
#include "QX_DateTimeCtrl.h"

#include "QX_EditCtrl.h"

QX_DateTimeCtrl::QX_DateTimeCtrl(QX_Wnd* parent) : QX_Wnd(parent, false) {}

LRESULT QX_DateTimeCtrl::WndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return QX_EditCtrl::CharDispatch(this, hwnd, msg, wparam, lparam);
}

/*
 * Offers a command to the button's own OnCommand, then to the parent, and last to the default
 * procedure, stopping at the first that handles it.
 */
#include "QX_Button.h"

QX_Button::QX_Button(QX_Wnd* parent) : QX_Wnd(parent, false) {}

QX_Button::~QX_Button() { mHandle = nullptr; }

LRESULT QX_Button::WndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg != WM_COMMAND) return QX_Wnd::WndProc(hwnd, msg, wparam, lparam);
  bool handled = OnCommand(LOWORD(wparam));
  if (!handled && mParent) handled = mParent->WndProc(hwnd, msg, wparam, lparam) != 0;
  if (!handled && hwnd == mHandle) handled = DefaultProc(hwnd, msg, wparam, lparam) != 0;
  return handled;
}

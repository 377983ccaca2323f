/*
 * Reads and sets a button's check state by window message; the indeterminate state reads as not
 * checked.
 */
#include "QX_CheckBox.h"

QX_CheckBox::QX_CheckBox(QX_Wnd* parent) : QX_Wnd(parent, false) {}

bool QX_CheckBox::IsChecked(HWND button) { return SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void QX_CheckBox::Check(HWND button, bool check) { SendMessageA(button, BM_SETCHECK, check ? 1 : 0, 0); }

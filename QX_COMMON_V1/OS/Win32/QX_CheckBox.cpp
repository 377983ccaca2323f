#include "QX_CheckBox.h"

QX_CheckBox::QX_CheckBox(QX_Wnd* parent) : QX_Wnd(parent, false) {}

bool QX_CheckBox::GetCheck() { return SendMessageA(mHandle, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void QX_CheckBox::SetCheck(bool check) { SendMessageA(mHandle, BM_SETCHECK, check ? 1 : 0, 0); }

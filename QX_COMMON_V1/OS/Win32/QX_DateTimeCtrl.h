// Wrapper of a date-time picker. Once attached, the picker keeps its own
// window procedure for its messages; its value is read and written with the
// picker's own messages by the code that binds it.
#pragma once
#include "QX_Wnd.h"

class QX_DateTimeCtrl : public QX_Wnd {
  QX_DECLARE_TYPE(QX_DateTimeCtrl, QX_Wnd)
 public:
  explicit QX_DateTimeCtrl(QX_Wnd* parent);

  LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) override;
};

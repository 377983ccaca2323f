// Wrapper of a push button of a dialog template: a click reaches the button
// object first, then its parent as a command with the button's id.
#pragma once
#include "QX_Wnd.h"

class QX_Button : public QX_Wnd {
  QX_DECLARE_TYPE(QX_Button, QX_Wnd)
 public:
  explicit QX_Button(QX_Wnd* parent);
  ~QX_Button() override;

  LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) override;
};

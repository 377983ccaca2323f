// Wrapper of an edit control of a dialog template. Every character typed
// into it reaches the parent as a command with the control's id, which is how
// pages notice that their data changed.
#pragma once
#include "QX_Wnd.h"

class QX_EditCtrl : public QX_Wnd {
  QX_DECLARE_TYPE(QX_EditCtrl, QX_Wnd)
 public:
  explicit QX_EditCtrl(QX_Wnd* parent);

  // Line feeds become CR LF, the only line break an edit control shows.
  void SetText(const char* text) override;
  LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) override;

  void SetReadOnly(bool readOnly);
  void LimitText(int32_t characters);
  void SelectAll();

  // The dispatch of typed characters, shared with the date-time picker.
  static LRESULT CharDispatch(QX_Wnd* wnd, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
};

// Wrapper of a check box or radio button of a dialog template.
#pragma once
#include "QX_Wnd.h"

class QX_CheckBox : public QX_Wnd {
  QX_DECLARE_TYPE(QX_CheckBox, QX_Wnd)
 public:
  explicit QX_CheckBox(QX_Wnd* parent);

  bool GetCheck() { return IsChecked(mHandle); }
  void SetCheck(bool check) { Check(mHandle, check); }

  // The same for any button, whatever object wraps it.
  static bool IsChecked(HWND button);
  static void Check(HWND button, bool check);
};

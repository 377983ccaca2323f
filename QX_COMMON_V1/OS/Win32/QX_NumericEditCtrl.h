// An edit control that takes numbers only: its key filter refuses what
// would make the text invalid, and text that cannot be typed is never set.
#pragma once
#include "QX_EditCtrl.h"

class QX_NumericEditCtrl : public QX_EditCtrl {
 public:
  // precision: digits allowed after the decimal point; 0 = whole numbers.
  QX_NumericEditCtrl(QX_Wnd* parent, bool allowNegative, int32_t precision);

  void Attach(HWND handle) override;
  void SetText(const char* text) override;
  LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) override;

  bool IsValid(const QX_String& text) const;

 private:
  bool mAllowNegative;
  int32_t mPrecision;
};

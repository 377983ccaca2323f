/*
 * Filters what enters an edit control so that it suits a number with a set precision and optional
 * minus. WndProc judges typed characters against the present text and selection before passing
 * them to QX_EditCtrl. IsValid judges whole texts, for SetText and for the result of Ctrl
 * combinations.
 */
#include "QX_NumericEditCtrl.h"

#include "QX_Assert.h"

QX_NumericEditCtrl::QX_NumericEditCtrl(QX_Wnd* parent, bool allowNegative, int32_t precision)
    : QX_EditCtrl(parent), mAllowNegative(allowNegative), mPrecision(precision) {}

void QX_NumericEditCtrl::Attach(HWND handle) {
  QX_ASSERT(mPrecision >= 0);
  QX_Wnd::Attach(handle);
}

void QX_NumericEditCtrl::SetText(const char* text) {
  // A refused text leaves the control as it was.
  if (IsValid(text)) QX_EditCtrl::SetText(text);
}

// Empty text passes, so the control can be cleared. With precision 2, "1.25" passes and "1.255"
// fails at its third decimal.
bool QX_NumericEditCtrl::IsValid(const QX_String& text) const {
  int minus = 0, points = 0, decimals = 0;
  for (int i = 0; i < text.Length(); ++i) {
    char ch = text.c_str()[i];
    if (ch == '-') {
      if (!mAllowNegative || ++minus > 1) return false;
    } else if (ch == '.') {
      if (mPrecision <= 0 || ++points > 1) return false;
    } else if (ch >= '0' && ch <= '9') {
      if (points > 0 && ++decimals > mPrecision) return false;
    } else {
      return false;
    }
  }
  return true;
}

LRESULT QX_NumericEditCtrl::WndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (!mHandle || hwnd != mHandle) return 0;
  if (msg != WM_CHAR) return QX_EditCtrl::WndProc(hwnd, msg, wparam, lparam);

  QX_String text;
  GetText(text);
  DWORD start = 0, end = 0;
  SendMessageA(mHandle, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));

  if (GetKeyState(VK_CONTROL) < 0) {
    // Paste, cut and copy run as usual; what they leave must still be a
    // number, else the text and selection go back as they were.
    QX_EditCtrl::WndProc(hwnd, msg, wparam, lparam);
    QX_String after;
    GetText(after);
    if (!IsValid(after)) {
      QX_EditCtrl::SetText(text.c_str());
      SendMessageA(mHandle, EM_SETSEL, start, end);
    }
    return 1;
  }
  const char ch = static_cast<char>(wparam);
  if (wparam == VK_BACK) return QX_EditCtrl::WndProc(hwnd, msg, wparam, lparam);
  if (ch == '-') {
    if (!mAllowNegative) return 1;
    bool negative = text.Length() > 0 && text.c_str()[0] == '-';
    // At the very start the minus can go in as an ordinary character.
    if (start == 0 && !negative) return QX_EditCtrl::WndProc(hwnd, msg, wparam, lparam);
    // Typed elsewhere, the minus toggles the sign and the caret stays by
    // the same digit.
    if (negative) {
      SendMessageA(mHandle, EM_SETSEL, 1, 1);
      SendMessageA(mHandle, WM_CHAR, VK_BACK, lparam);
      // "-12" with the caret at 3 becomes "12" with the caret at 2. The test for 0 keeps the
      // unsigned position from wrapping.
      DWORD caret = start > 0 ? start - 1 : 0;
      SendMessageA(mHandle, EM_SETSEL, caret, caret);
    } else {
      SendMessageA(mHandle, EM_SETSEL, 0, 0);
      // This nested message finds the caret at 0 and no minus, so it is inserted, not toggled
      // again.
      SendMessageA(mHandle, WM_CHAR, '-', lparam);
      SendMessageA(mHandle, EM_SETSEL, start + 1, start + 1);
    }
    return 1;
  }
  if (ch >= '0' && ch <= '9') {
    if (mPrecision == 0) return QX_EditCtrl::WndProc(hwnd, msg, wparam, lparam);
    int point = -1;
    text.FindLast('.', &point);
    // Only digits after the point are limited: with precision 2, "1.25" takes no digit at position
    // 4 but still takes one at 0.
    if (point >= 0 && static_cast<int>(start) > point && text.Length() - point - 1 >= mPrecision) return 1;
    return QX_EditCtrl::WndProc(hwnd, msg, wparam, lparam);
  }
  if (ch == '.') {
    if (mPrecision == 0 || text.Find('.')) return 1;
    return QX_EditCtrl::WndProc(hwnd, msg, wparam, lparam);
  }
  // Any other character is swallowed without reaching the edit control.
  return 1;
}

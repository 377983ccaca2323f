/*
 * Imitates a user's typing, clicks and selections with window messages, and lets pending messages
 * run before each function returns.
 */
#include "UserInput.h"

#include "MessagePump.h"
#include "TabQuery.h"

#include <commctrl.h>

void TypeChar(HWND control, char ch) {
  // The cast keeps a character above 0x7F from being sign-extended into a different WPARAM.
  PostMessageA(control, WM_CHAR, static_cast<unsigned char>(ch), 1);
  PumpUntilIdle();
}

void TypeText(HWND control, const char* text) {
  for (; *text; ++text) TypeChar(control, *text);
}

void ClickButton(HWND button) {
  PostMessageA(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
  PumpUntilIdle();
}

void SelectComboItem(HWND combo, int index) {
  // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE a user would cause is posted
  // separately.
  SendMessageA(combo, CB_SETCURSEL, index, 0);
  PostMessageA(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(combo));
  PumpUntilIdle();
}

void ClickTab(HWND tabControl, int index) {
  RECT item = {};
  TabItemRect(tabControl, index, item);
  LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
  PostMessageA(tabControl, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageA(tabControl, WM_LBUTTONUP, 0, at);
  PumpUntilIdle();
}

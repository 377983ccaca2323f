// Sends the messages that a user's actions send to controls, then lets them
// run. Keys are characters (WM_CHAR, as the message loop's translation makes
// them); hold Shift or Ctrl with HeldKeys.
#pragma once
#include <windows.h>

void TypeChar(HWND control, char ch);
void TypeText(HWND control, const char* text);
// The notification a click on a button sends to its parent.
void ClickButton(HWND button);
// Picks an item of a combo box as the user does: the selection changes and
// the parent hears CBN_SELCHANGE.
void SelectComboItem(HWND combo, int index);
// A mouse click on the middle of a tab (of this or another process). A real
// click, because the tab control's own selection message changes the tab
// even when the parent refuses the change.
void ClickTab(HWND tabControl, int index);

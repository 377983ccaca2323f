// A user's clicks on check boxes, radio buttons and the check boxes of
// list-view rows, and what those controls show. The controls toggle as
// under a real click and tell their parent so, then the messages run.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// A click on a check box or radio button: its state changes, then the
// parent hears BN_CLICKED.
void ClickCheck(HWND button);
bool IsChecked(HWND button);
// A click on the check box of a list-view row (one with the check-box
// extended style): the row's check turns over and the parent hears
// LVN_ITEMCHANGED.
void ClickListCheck(HWND list, int row);
bool IsListRowChecked(HWND list, int row);
// The text of each row's first column.
std::vector<std::string> ListRowTexts(HWND list);

// Questions to a list view in report style, of this process or of a
// program the test started; and the row pick a click makes (this process).
#pragma once
#include <windows.h>

#include <string>
#include <vector>

int ListCount(HWND list);
std::string ListText(HWND list, int row, int column);
// The header's column titles, in order.
std::vector<std::string> ListColumnTitles(HWND list);
// The rows' texts of one column, in order.
std::vector<std::string> ListColumn(HWND list, int column);
// The selected row; -1 without one.
int ListSelected(HWND list);
// Picks a row as a click on it does: it becomes the selected and focused
// one, and the parent hears LVN_ITEMCHANGED; then the messages run.
void SelectListRow(HWND list, int row);

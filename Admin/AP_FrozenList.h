// Stops a list from painting while it is refilled, and paints it once
// afterwards: Wine's list view repaints the whole list at every column and
// row otherwise, which takes seconds on a long list. The column headings
// are a child window of the list that missed its own repaints meanwhile:
// they are painted again with it.
#pragma once
#include <windows.h>

class AP_FrozenList {
 public:
  explicit AP_FrozenList(HWND list) : mList(list) { SendMessageA(mList, WM_SETREDRAW, FALSE, 0); }
  ~AP_FrozenList() {
    SendMessageA(mList, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(mList, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  }
  AP_FrozenList(const AP_FrozenList&) = delete;
  AP_FrozenList& operator=(const AP_FrozenList&) = delete;

 private:
  HWND mList;
};

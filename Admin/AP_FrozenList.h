// Stops a list from painting while it is refilled, and paints it once
// afterwards: Wine's list view repaints the whole list at every column and
// row otherwise, which takes seconds on a maximised grid (a shown list
// costs some 75 ms a row).
#pragma once
#include <windows.h>

class AP_FrozenList {
 public:
  explicit AP_FrozenList(HWND list) : mList(list) { SendMessageA(mList, WM_SETREDRAW, FALSE, 0); }
  ~AP_FrozenList() {
    SendMessageA(mList, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(mList, nullptr, TRUE);
  }
  AP_FrozenList(const AP_FrozenList&) = delete;
  AP_FrozenList& operator=(const AP_FrozenList&) = delete;

 private:
  HWND mList;
};

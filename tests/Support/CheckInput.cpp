/*
 * Works controls by sending them messages; the two functions that click then pump messages until
 * idle, so that what the click set off has run before they return.
 */
#include "CheckInput.h"

#include "MessagePump.h"

#include <commctrl.h>

void ClickCheck(HWND button) {
  SendMessageA(button, BM_CLICK, 0, 0);
  PumpUntilIdle();
}

bool IsChecked(HWND button) { return SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void ClickListCheck(HWND list, int row) {
  LVITEMA item = {};
  item.stateMask = LVIS_STATEIMAGEMASK;
  // State image 1 is unchecked and 2 checked, so a checked row gets 1.
  item.state = INDEXTOSTATEIMAGEMASK(IsListRowChecked(list, row) ? 1 : 2);
  SendMessageA(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
  PumpUntilIdle();
}

bool IsListRowChecked(HWND list, int row) {
  const UINT state = static_cast<UINT>(SendMessageA(list, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK));
  return ((state & LVIS_STATEIMAGEMASK) >> 12) == 2;
}

std::vector<std::string> ListRowTexts(HWND list) {
  std::vector<std::string> texts;
  const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    char text[256] = "";
    LVITEMA item = {};
    item.iSubItem = 0;
    item.pszText = text;
    // The size counts the closing null, so a longer text is cut to 255 characters.
    item.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    texts.push_back(text);
  }
  return texts;
}

/*
 * Asks a list view for its rows, columns and selection through window messages. Texts come back
 * through a ForeignBuffer laid out as the request struct followed by the characters, because the
 * control writes through a pointer that must be valid in its own process. Selecting a row passes a
 * local struct instead, so it is for lists of this process.
 */
#include "ListViewQuery.h"

#include "ForeignBuffer.h"
#include "MessagePump.h"

#include <commctrl.h>

int ListCount(HWND list) { return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }

std::string ListText(HWND list, int row, int column) {
  const size_t textSize = 1024;
  ForeignBuffer buffer(list, sizeof(LVITEMA) + textSize);
  LVITEMA item = {};
  item.iSubItem = column;
  // pszText must hold the address as the control's process sees it: just past the struct at the
  // buffer's start.
  item.pszText = buffer.Address() + sizeof(LVITEMA);
  item.cchTextMax = static_cast<int>(textSize);
  char text[textSize] = "";
  if (!buffer.Write(0, &item, sizeof item)) return text;
  SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(buffer.Address()));
  buffer.Read(sizeof(LVITEMA), text, textSize);
  text[textSize - 1] = '\0';
  return text;
}

std::vector<std::string> ListColumnTitles(HWND list) {
  std::vector<std::string> titles;
  const HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
  const int count = static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0));
  const size_t textSize = 256;
  ForeignBuffer buffer(list, sizeof(LVCOLUMNA) + textSize);
  for (int i = 0; i < count; ++i) {
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT;
    column.pszText = buffer.Address() + sizeof(LVCOLUMNA);
    column.cchTextMax = static_cast<int>(textSize);
    char text[textSize] = "";
    // The first column that fails ends the loop, and the titles read so far are returned.
    if (!buffer.Write(0, &column, sizeof column) ||
        !SendMessageA(list, LVM_GETCOLUMNA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer.Address())) ||
        !buffer.Read(sizeof(LVCOLUMNA), text, textSize))
      break;
    text[textSize - 1] = '\0';
    titles.push_back(text);
  }
  return titles;
}

std::vector<std::string> ListColumn(HWND list, int column) {
  std::vector<std::string> texts;
  for (int row = 0; row < ListCount(list); ++row) texts.push_back(ListText(list, row, column));
  return texts;
}

int ListSelected(HWND list) {
  // Starting from -1 searches from the first row, so with several rows selected the topmost is
  // returned.
  return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void SelectListRow(HWND list, int row) {
  LVITEMA item = {};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  PumpUntilIdle();
}

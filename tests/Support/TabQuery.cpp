/*
 * Asks a tab control for its titles and rectangles through a buffer in the control's own process,
 * since these messages carry bare pointers that mean nothing across processes. Each request passes
 * an address in that buffer, and the answer is copied back from it.
 */
#include "TabQuery.h"

#include "ForeignBuffer.h"

#include <commctrl.h>

#include <cstring>

std::vector<std::string> TabTitles(HWND tabControl) {
  std::vector<std::string> titles;
  const int count = static_cast<int>(SendMessageA(tabControl, TCM_GETITEMCOUNT, 0, 0));
  const size_t textSize = 128;
  ForeignBuffer buffer(tabControl, sizeof(TCITEMA) + textSize);
  for (int i = 0; i < count; ++i) {
    TCITEMA item;
    memset(&item, 0, sizeof item);
    item.mask = TCIF_TEXT;
    // The text lies right behind the TCITEMA in the same buffer, and the pointer must be an
    // address of the control's process, not of this one.
    item.pszText = buffer.Address() + sizeof(TCITEMA);
    item.cchTextMax = static_cast<int>(textSize);
    char text[textSize] = "";
    if (!buffer.Write(0, &item, sizeof item) ||
        !SendMessageA(tabControl, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(buffer.Address())) ||
        !buffer.Read(sizeof(TCITEMA), text, textSize))
      break;
    // A title that fills the buffer may come without its null; at most 127 characters are kept.
    text[textSize - 1] = '\0';
    titles.push_back(text);
  }
  return titles;
}

bool TabItemRect(HWND tabControl, int index, RECT& rect) {
  ForeignBuffer buffer(tabControl, sizeof(RECT));
  return SendMessageA(tabControl, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(buffer.Address())) &&
         buffer.Read(0, &rect, sizeof rect);
}

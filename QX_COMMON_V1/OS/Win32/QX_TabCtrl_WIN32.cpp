/*
 * Switches the pages of a tab control. Each tab's item data holds its page pointer, and
 * mCurrentPage the index of the page shown, or -1. A user's click first brings TCN_SELCHANGING,
 * which the page may refuse, then TCN_SELCHANGE. By then the control's selection is already the
 * new tab while mCurrentPage still names the old one, so SelectPage can hide one page and show the
 * other.
 */
#include "QX_TabCtrl.h"

#include "QX_Assert.h"
#include "QX_TabCtrlPage.h"

#include <commctrl.h>

#include <cstring>

QX_TabCtrl::QX_TabCtrl(QX_Wnd* parent) : QX_Wnd(parent, false), mCurrentPage(-1) {}

void QX_TabCtrl::Detach() {
  // Must come before the base Detach: HidePage asks the control for the page pointer and needs its
  // handle.
  if (mCurrentPage >= 0) HidePage(mCurrentPage);
  mCurrentPage = -1;
  QX_Wnd::Detach();
}

bool QX_TabCtrl::CheckIndex(int32_t idx) {
  QX_ASSERT(idx >= 0 && idx < PageCount());
  return idx >= 0 && idx < PageCount();
}

void QX_TabCtrl::InsertPage(const char* title, int32_t idx, QX_TabCtrlPage* page) {
  TCITEMA item;
  memset(&item, 0, sizeof item);
  item.mask = TCIF_TEXT | TCIF_PARAM;
  item.pszText = const_cast<char*>(title);
  item.lParam = reinterpret_cast<LPARAM>(page);
  SendMessageA(mHandle, TCM_INSERTITEMA, idx, reinterpret_cast<LPARAM>(&item));
}

int32_t QX_TabCtrl::PageCount() { return static_cast<int32_t>(SendMessageA(mHandle, TCM_GETITEMCOUNT, 0, 0)); }

int32_t QX_TabCtrl::GetCurSel() { return static_cast<int32_t>(SendMessageA(mHandle, TCM_GETCURSEL, 0, 0)); }

void QX_TabCtrl::SelectPage(int32_t idx) {
  // Compares with mCurrentPage, not with the control's selection, so the first SelectPage(0)
  // builds its page even if the control already selects tab 0.
  if (!CheckIndex(idx) || idx == mCurrentPage) return;
  if (mCurrentPage >= 0) HidePage(mCurrentPage);
  // TCM_SETCURSEL sends no TCN_SELCHANGE, so the page has to be shown here.
  SendMessageA(mHandle, TCM_SETCURSEL, idx, 0);
  ShowPage(idx);
  mCurrentPage = idx;
}

QX_String QX_TabCtrl::GetPageTitle(int32_t idx) {
  if (!CheckIndex(idx)) return QX_String();
  char title[129] = "";
  TCITEMA item;
  memset(&item, 0, sizeof item);
  item.mask = TCIF_TEXT;
  item.pszText = title;
  item.cchTextMax = 128;
  SendMessageA(mHandle, TCM_GETITEMA, idx, reinterpret_cast<LPARAM>(&item));
  // The control may point pszText at its own text instead of filling the buffer, so the title is
  // read through the item.
  return QX_String(item.pszText);
}

QX_String QX_TabCtrl::GetCurrentPageTitle() { return mCurrentPage >= 0 ? GetPageTitle(mCurrentPage) : QX_String(); }

QX_TabCtrlPage* QX_TabCtrl::GetPage(int32_t idx) {
  if (!CheckIndex(idx)) return nullptr;
  TCITEMA item;
  memset(&item, 0, sizeof item);
  item.mask = TCIF_PARAM;
  SendMessageA(mHandle, TCM_GETITEMA, idx, reinterpret_cast<LPARAM>(&item));
  return reinterpret_cast<QX_TabCtrlPage*>(item.lParam);
}

QX_TabCtrlPage* QX_TabCtrl::GetCurrentPage() { return mCurrentPage >= 0 ? GetPage(mCurrentPage) : nullptr; }

void QX_TabCtrl::ShowPage(int32_t idx) {
  QX_TabCtrlPage* page = GetPage(idx);
  if (!page) return;
  page->Create();
  ShowWindow(page->GetHandle(), SW_SHOW);
}

void QX_TabCtrl::HidePage(int32_t idx) {
  QX_TabCtrlPage* page = GetPage(idx);
  if (!page) return;
  page->OnDestroy();
  HWND handle = page->GetHandle();
  ShowWindow(handle, SW_HIDE);
  CloseWindow(handle);
  DestroyWindow(handle);
  // Clears the page's handle; with the old one left in place, Create would take the page as
  // already built.
  page->Detach();
}

LRESULT QX_TabCtrl::WndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_CHAR && wparam == '\t') {
    int32_t selected = GetCurSel();
    QX_TabCtrlPage* page = selected >= 0 ? GetPage(selected) : nullptr;
    HWND first = page ? GetNextDlgTabItem(page->GetHandle(), nullptr, FALSE) : nullptr;
    if (first && (GetWindowLongPtrA(first, GWL_EXSTYLE) & WS_EX_ACCEPTFILES))
      first = GetNextDlgTabItem(GetForegroundWindow(), nullptr, FALSE);
    if (first) ::SetFocus(first);
    return 0;
  }
  if (msg != WM_NOTIFY) return QX_Wnd::WndProc(hwnd, msg, wparam, lparam);
  switch (reinterpret_cast<const NMHDR*>(lparam)->code) {
    case TCN_SELCHANGING: {
      int32_t selected = GetCurSel();
      QX_TabCtrlPage* page = selected >= 0 ? GetPage(selected) : nullptr;
      // A nonzero answer to TCN_SELCHANGING keeps the old tab, which matches QuerySave's true.
      return page && page->QuerySave();
    }
    case TCN_SELCHANGE:
      if (QX_TabCtrlPage* page = GetCurrentPage()) page->OnDeselect();
      SelectPage(GetCurSel());
      return 0;
  }
  return 1;
}

/*
 * Turns calls into list view messages, for two kinds of list. Plain items are stored in the list
 * view by AddItem and InsertItem, and GetItemData reads back their datum. After SetCallback the
 * texts come from the owner: WndProc answers the list view's text requests through the callback,
 * while GetItemText and GetSelectedText ask it directly. The handle must be set, by Attach or
 * SetHandle, before SetCallback.
 */
#include "QX_ListCtrl.h"

#include "QX_Assert.h"

#include <commctrl.h>

#include <cstring>

QX_ListCtrl::QX_ListCtrl(QX_Wnd* parent) : QX_Wnd(parent, false), mCallbackObject(nullptr), mPfnCallback(nullptr) {}

// Runs before the base destructor, which therefore sees a null handle.
QX_ListCtrl::~QX_ListCtrl() { mHandle = nullptr; }

void QX_ListCtrl::Attach(HWND handle) {
  // Must come before InsertColumn, which sends its message to mHandle.
  mHandle = handle;
  InsertColumn("", 0, 1600, LVCFMT_LEFT);
}

// The owner gets the reset notice before the repaint is requested, so the rows are rebuilt by the
// time they are drawn.
void QX_ListCtrl::Invalidate(bool erase) {
  if (mPfnCallback) {
    QX_String ignored;
    mPfnCallback(mCallbackObject, ignored, this, -1, -1);
  }
  QX_Wnd::Invalidate(erase);
}

LRESULT QX_ListCtrl::WndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // The message test has to come first: lparam points to an NMHDR only for WM_NOTIFY.
  if (msg != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lparam)->code != LVN_GETDISPINFOA)
    return QX_Wnd::WndProc(hwnd, msg, wparam, lparam);
  NMLVDISPINFOA* request = reinterpret_cast<NMLVDISPINFOA*>(lparam);
  if (mPfnCallback && (request->item.mask & LVIF_TEXT)) {
    // The list view reads the characters after this returns: they live in
    // the buffer until the next request.
    mPfnCallback(mCallbackObject, mTextBuffer, this, request->item.iItem, request->item.iSubItem);
    request->item.pszText = const_cast<char*>(mTextBuffer.c_str());
    // Counts the terminating NUL too: "abc" gives 4.
    request->item.cchTextMax = mTextBuffer.Length() + 1;
  }
  return 1;
}

void QX_ListCtrl::SetCallback(void* object, QX_ListTextFn callback) {
  QX_ASSERT(mHandle != NULL);
  // Both members are stored before the notice goes out, because SetItemCount, which an owner may
  // call while rebuilding, asserts that a callback is set. A null callback ends here without a
  // notice.
  mCallbackObject = object;
  mPfnCallback = callback;
  if (!callback) return;
  QX_ASSERT(mCallbackObject != NULL);
  QX_String ignored;
  mPfnCallback(mCallbackObject, ignored, this, -1, -1);
}

void QX_ListCtrl::InsertColumn(const char* title, int32_t idx, int32_t width, int32_t format) {
  LVCOLUMNA column;
  memset(&column, 0, sizeof column);
  column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
  column.fmt = format;
  column.cx = width;
  column.pszText = const_cast<char*>(title);
  column.iSubItem = idx;
  SendMessageA(mHandle, LVM_INSERTCOLUMNA, idx, reinterpret_cast<LPARAM>(&column));
}

void QX_ListCtrl::DeleteColumn(int32_t idx) { SendMessageA(mHandle, LVM_DELETECOLUMN, idx, 0); }

void QX_ListCtrl::SetColumn(const char* title, int32_t idx, int32_t width, int32_t format) {
  LVCOLUMNA column;
  memset(&column, 0, sizeof column);
  column.mask = LVCF_FMT | LVCF_TEXT | LVCF_SUBITEM;
  column.fmt = format;
  column.pszText = const_cast<char*>(title);
  column.iSubItem = idx;
  // Without LVCF_WIDTH in the mask the list view ignores cx and keeps its present width.
  if (width != -1) {
    column.mask |= LVCF_WIDTH;
    column.cx = width;
  }
  SendMessageA(mHandle, LVM_SETCOLUMNA, idx, reinterpret_cast<LPARAM>(&column));
}

int32_t QX_ListCtrl::GetColumnWidth(int32_t idx) {
  return static_cast<int32_t>(SendMessageA(mHandle, LVM_GETCOLUMNWIDTH, idx, 0));
}

void QX_ListCtrl::SetColumnWidth(int32_t idx, int32_t width) {
  SendMessageA(mHandle, LVM_SETCOLUMNWIDTH, idx, MAKELPARAM(static_cast<WORD>(width), 0));
}

int32_t QX_ListCtrl::AddItem(const char* text, intptr_t data) { return AddItem(text, &data); }

int32_t QX_ListCtrl::AddItem(const char* text) { return AddItem(text, nullptr); }

// Serves both public overloads. The datum comes as a pointer so that a datum of 0 differs from
// none; null leaves LVIF_PARAM out of the mask.
int32_t QX_ListCtrl::AddItem(const char* text, const intptr_t* data) {
  LVITEMA item;
  memset(&item, 0, sizeof item);
  item.mask = LVIF_TEXT;
  // Asks for the place after the last item: with three items, 0 to 2, this is 3.
  item.iItem = ItemCount();
  item.pszText = const_cast<char*>(text);
  if (data) {
    item.mask |= LVIF_PARAM;
    item.lParam = static_cast<LPARAM>(*data);
  }
  return static_cast<int32_t>(SendMessageA(mHandle, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

// For plain items only, as the assertion says. The list view appends the item when idx is beyond
// the end.
int32_t QX_ListCtrl::InsertItem(int32_t idx, const char* text, intptr_t data) {
  QX_ASSERT(mPfnCallback == NULL);
  LVITEMA item;
  memset(&item, 0, sizeof item);
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = idx;
  item.pszText = const_cast<char*>(text);
  item.lParam = static_cast<LPARAM>(data);
  return static_cast<int32_t>(SendMessageA(mHandle, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

// Unlike SetItemText, this does not check the item index first; the list view itself turns down a
// bad one.
void QX_ListCtrl::SetItem(int32_t subItem, const char* text, int32_t itemIdx) {
  LVITEMA item;
  memset(&item, 0, sizeof item);
  item.mask = LVIF_TEXT;
  item.iItem = itemIdx;
  item.iSubItem = subItem;
  item.pszText = const_cast<char*>(text);
  SendMessageA(mHandle, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

bool QX_ListCtrl::CheckIndex(int32_t idx) {
  QX_ASSERT(idx >= 0 && idx < ItemCount());
  return idx >= 0 && idx < ItemCount();
}

void QX_ListCtrl::SetItemText(int32_t itemIdx, int32_t subItem, const char* text) {
  if (!CheckIndex(itemIdx)) return;
  LVITEMA item;
  memset(&item, 0, sizeof item);
  item.iSubItem = subItem;
  item.pszText = const_cast<char*>(text);
  SendMessageA(mHandle, LVM_SETITEMTEXTA, itemIdx, reinterpret_cast<LPARAM>(&item));
}

// A bad index gives an empty text. With a callback the owner supplies the text at any length; a
// plain item's text is cut to 255 characters by the local buffer.
void QX_ListCtrl::GetItemText(QX_String& text, int32_t itemIdx, int32_t subItem) {
  text = "";
  if (!CheckIndex(itemIdx)) return;
  if (mPfnCallback) {
    mPfnCallback(mCallbackObject, text, this, itemIdx, subItem);
    return;
  }
  char buffer[256] = "";
  LVITEMA item;
  memset(&item, 0, sizeof item);
  item.iSubItem = subItem;
  item.pszText = buffer;
  item.cchTextMax = sizeof buffer;
  LRESULT length = SendMessageA(mHandle, LVM_GETITEMTEXTA, itemIdx, reinterpret_cast<LPARAM>(&item));
  // The message answers the number of characters copied, without the NUL.
  text = QX_String(buffer, static_cast<int32_t>(length));
}

// For lists with a callback: gives the first selected row's text in column 0, or an empty text
// when nothing is selected.
QX_String QX_ListCtrl::GetSelectedText() {
  QX_String text;
  QX_ASSERT(mPfnCallback != NULL);
  int32_t selected = GetSelectedIndex();
  if (mPfnCallback && selected >= 0) mPfnCallback(mCallbackObject, text, this, selected, 0);
  return text;
}

int32_t QX_ListCtrl::ItemCount() { return static_cast<int32_t>(SendMessageA(mHandle, LVM_GETITEMCOUNT, 0, 0)); }

void QX_ListCtrl::SetItemCount(int32_t count) {
  QX_ASSERT(mPfnCallback != NULL);
  if (mHandle) SendMessageA(mHandle, LVM_SETITEMCOUNT, count, 0);
}

intptr_t QX_ListCtrl::GetItemData(int32_t itemIdx) {
  LVITEMA item;
  memset(&item, 0, sizeof item);
  item.mask = LVIF_PARAM;
  item.iItem = itemIdx;
  SendMessageA(mHandle, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  // The zeroed structure makes this 0 when the item does not exist.
  return item.lParam;
}

// With no selection the index is -1 and the answer 0, which looks the same as an item whose datum
// is 0.
intptr_t QX_ListCtrl::GetSelectedData() { return GetItemData(GetSelectedIndex()); }

void QX_ListCtrl::DeleteAllItems() { SendMessageA(mHandle, LVM_DELETEALLITEMS, 0, 0); }

void QX_ListCtrl::SelectItem(int32_t itemIdx) {
  LVITEMA item;
  memset(&item, 0, sizeof item);
  // Bits in the mask but not in the state are cleared, so the cut and drop marks go. Other items
  // keep their selection in a multiple-selection list.
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED | LVIS_CUT | LVIS_DROPHILITED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(mHandle, LVM_SETITEMSTATE, itemIdx, reinterpret_cast<LPARAM>(&item));
}

int32_t QX_ListCtrl::GetSelectedIndex() { return GetNextSelected(-1); }

// The search starts after from, and -1 starts it at the first item. With items 2 and 5 selected,
// -1 gives 2, 2 gives 5, and 5 gives -1.
int32_t QX_ListCtrl::GetNextSelected(int32_t from) {
  if (ItemCount() == 0) return -1;
  return static_cast<int32_t>(SendMessageA(mHandle, LVM_GETNEXTITEM, from, MAKELPARAM(LVNI_SELECTED, 0)));
}

void QX_ListCtrl::EnsureSelectedVisible() {
  // FALSE asks for the whole item to be in view, not just part of it.
  SendMessageA(mHandle, LVM_ENSUREVISIBLE, GetSelectedIndex(), FALSE);
  ::SetFocus(mHandle);
}

void QX_ListCtrl::SetCheck(int32_t itemIdx, bool check) {
  LVITEMA item;
  memset(&item, 0, sizeof item);
  item.stateMask = LVIS_STATEIMAGEMASK;
  // State image 1 is the empty box and 2 the ticked one. The macro shifts the index left by 12
  // bits, so 2 becomes 0x2000.
  item.state = INDEXTOSTATEIMAGEMASK(check ? 2 : 1);
  SendMessageA(mHandle, LVM_SETITEMSTATE, itemIdx, reinterpret_cast<LPARAM>(&item));
}

bool QX_ListCtrl::GetCheck(int32_t itemIdx) {
  UINT state = static_cast<UINT>(SendMessageA(mHandle, LVM_GETITEMSTATE, itemIdx, LVIS_STATEIMAGEMASK));
  // Shifts the image index back down: 0x1000 gives 1, unchecked; 0x2000 gives 2, checked; no image
  // gives 0, also checked.
  return ((state & LVIS_STATEIMAGEMASK) >> 12) != 1;
}

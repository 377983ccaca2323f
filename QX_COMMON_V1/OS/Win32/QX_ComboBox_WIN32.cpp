/*
 * Turns calls into combo box messages and sorts the notifications that come back. Calls that need
 * the control go through CheckHandle, which asserts; without a window they then do nothing or
 * return an empty or error result. An owner that set a callback supplies the items itself:
 * SetCallback and Invalidate send it the reset notice, and it rebuilds the content through the
 * same methods.
 */
#include "QX_ComboBox.h"

#include "QX_Assert.h"

#include <cstring>

namespace {

// The id under which a combo box's own drop-down list reports to it.
const WORD kDropDownListId = 1000;

}  // namespace

QX_ComboBox::QX_ComboBox(QX_Wnd* parent)
    : QX_Wnd(parent, false), mCallbackCount(0), mCallbackObject(nullptr), mCallback(nullptr) {}

QX_ComboBox::~QX_ComboBox() { mHandle = nullptr; }

bool QX_ComboBox::CheckHandle() {
  QX_ASSERT(mHandle != NULL);
  return mHandle != nullptr;
}

LRESULT QX_ComboBox::WndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (!mHandle) return 0;
  if (msg != WM_COMMAND) return QX_Wnd::WndProc(hwnd, msg, wparam, lparam);
  const WORD code = HIWORD(wparam);
  const WORD id = LOWORD(wparam);
  if (code != CBN_SELCHANGE && code != CBN_SETFOCUS) {
    // The control's own business (drop-down, close-up, edit changes): it
    // keeps it, the parent never hears of it.
    if (hwnd == mHandle) DefaultProc(hwnd, msg, wparam, lparam);
    return 1;
  }
  if (id != kDropDownListId) return QX_Wnd::WndProc(hwnd, msg, wparam, lparam);
  // The drop-down list told its combo box: the parent hears it under the
  // combo box's own id, and the combo box still gets to act on it.
  const WPARAM asCombo = MAKEWPARAM(GetDlgCtrlID(mHandle), code);
  // The parent is asked only if OnCommand returns zero. For a combo box with id 42, a selection
  // change from list id 1000 reaches both as id 42 with the same code, while the default procedure
  // below gets the original id.
  LRESULT result = OnCommand(LOWORD(asCombo));
  if (!result && mParent) result = mParent->WndProc(hwnd, msg, asCombo, lparam);
  if (hwnd == mHandle) DefaultProc(hwnd, msg, wparam, lparam);
  return result;
}

void QX_ComboBox::Invalidate(bool erase) {
  // The owner rebuilds before the repaint, so the window is drawn with the new items. The text
  // argument has no meaning for this notice.
  if (mCallback) {
    QX_String ignored;
    mCallback(mCallbackObject, ignored, this, -1);
  }
  QX_Wnd::Invalidate(erase);
}

int32_t QX_ComboBox::AddString(const char* text, intptr_t data) {
  if (!CheckHandle()) return CB_ERR;
  // The returned index is used for the datum because a sorted box may place the item anywhere. A
  // negative result is an error, passed on to the caller with no datum set.
  LRESULT idx = SendMessageA(mHandle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  if (idx >= 0) SendMessageA(mHandle, CB_SETITEMDATA, idx, static_cast<LPARAM>(data));
  return static_cast<int32_t>(idx);
}

void QX_ComboBox::DeleteString(int32_t idx) {
  if (CheckHandle()) SendMessageA(mHandle, CB_DELETESTRING, idx, 0);
}

void QX_ComboBox::ResetContent() {
  if (CheckHandle()) SendMessageA(mHandle, CB_RESETCONTENT, 0, 0);
}

int32_t QX_ComboBox::ItemCount() {
  return CheckHandle() ? static_cast<int32_t>(SendMessageA(mHandle, CB_GETCOUNT, 0, 0)) : 0;
}

int32_t QX_ComboBox::GetCurSel() {
  return CheckHandle() ? static_cast<int32_t>(SendMessageA(mHandle, CB_GETCURSEL, 0, 0)) : CB_ERR;
}

// Setting the selection by message sends no CBN_SELCHANGE, so the parent does not hear of a change
// made here.
void QX_ComboBox::SetCurSel(int32_t idx) {
  if (!CheckHandle()) return;
  QX_ASSERT(idx >= -1 && idx < ItemCount());
  SendMessageA(mHandle, CB_SETCURSEL, idx, 0);
}

intptr_t QX_ComboBox::GetItemData(int32_t idx) {
  if (!CheckHandle()) return CB_ERR;
  QX_ASSERT(idx >= -1 && idx < ItemCount());
  return SendMessageA(mHandle, CB_GETITEMDATA, idx, 0);
}

// An item whose datum is -1 cannot be told from no selection, as CB_ERR is -1 too.
intptr_t QX_ComboBox::GetSelectedData() {
  if (!CheckHandle()) return CB_ERR;
  LRESULT selected = SendMessageA(mHandle, CB_GETCURSEL, 0, 0);
  return selected == CB_ERR ? CB_ERR : SendMessageA(mHandle, CB_GETITEMDATA, selected, 0);
}

void QX_ComboBox::GetItemText(QX_String& text, int32_t idx) {
  text = "";
  if (!CheckHandle()) return;
  QX_ASSERT(idx >= 0 && idx < ItemCount());
  LRESULT length = SendMessageA(mHandle, CB_GETLBTEXTLEN, idx, 0);
  if (length == CB_ERR) return;
  // The reported length leaves out the terminator that CB_GETLBTEXT also writes: a text of 4
  // characters needs 5 bytes.
  char* buffer = static_cast<char*>(QX_ALLOC(static_cast<size_t>(length) + 1));
  if (!buffer) return;
  LRESULT got = SendMessageA(mHandle, CB_GETLBTEXT, idx, reinterpret_cast<LPARAM>(buffer));
  if (got != CB_ERR) text = QX_String(buffer, static_cast<int32_t>(got));
  QXU_Free(buffer);
}

QX_String QX_ComboBox::GetSelectedText() {
  QX_String text;
  int32_t selected = GetCurSel();
  if (selected >= 0) GetItemText(text, selected);
  return text;
}

void QX_ComboBox::SetItemData(int32_t idx, intptr_t data) {
  if (!CheckHandle()) return;
  QX_ASSERT(idx >= 0 && idx < ItemCount());
  SendMessageA(mHandle, CB_SETITEMDATA, idx, static_cast<LPARAM>(data));
}

int32_t QX_ComboBox::InsertString(int32_t idx, const char* text, intptr_t data) {
  if (!CheckHandle()) return CB_ERR;
  QX_ASSERT(idx >= 0 && idx <= ItemCount());
  LRESULT at = SendMessageA(mHandle, CB_INSERTSTRING, idx, reinterpret_cast<LPARAM>(text));
  if (at < 0) return static_cast<int32_t>(at);
  SendMessageA(mHandle, CB_SETITEMDATA, at, static_cast<LPARAM>(data));
  const int32_t count = ItemCount();
  // In an empty box the count is now 1 and the new item is just selected. In a box of one it is 2:
  // the old item has moved to index 1, is deleted, and the new one is selected. From 3 on nothing
  // is replaced and the selection is not set here.
  if (idx == 0 && (count == 1 || count == 2)) {
    if (count == 2) SendMessageA(mHandle, CB_DELETESTRING, 1, 0);
    SendMessageA(mHandle, CB_SETCURSEL, 0, 0);
  }
  return static_cast<int32_t>(at);
}

// Matches the start of an item without regard to case, so "mon" finds "Monday". Starting after -1
// searches from the top.
int32_t QX_ComboBox::FindString(const char* text) {
  if (!CheckHandle()) return CB_ERR;
  return static_cast<int32_t>(SendMessageA(mHandle, CB_FINDSTRING, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(text)));
}

// Appends to the items already there. "Off:0", "On:5" and "Auto" on three lines give the data 0, 5
// and 3. The buffer holds at most 255 characters of the resource string, and an empty string still
// adds one empty item with datum 1.
void QX_ComboBox::LoadStrings(uint16_t stringId) {
  if (!CheckHandle()) return;
  char text[256] = "";
  LoadStringA(sAppInstanceHandle, stringId, text, sizeof text);
  intptr_t lineNumber = 1;
  for (char* line = text;; ++lineNumber) {
    char* end = strchr(line, '\n');
    if (end) *end = '\0';
    intptr_t data = lineNumber;
    if (char* colon = strchr(line, ':')) {
      *colon = '\0';
      // The first colon ends the text; if no number follows it, strtol gives 0.
      data = strtol(colon + 1, nullptr, 10);
    }
    AddString(line, data);
    if (!end) break;
    line = end + 1;
  }
}

// The reset notice goes out before this returns, so the object must already be able to rebuild its
// items. A null callback only ends the arrangement and leaves the items in place.
void QX_ComboBox::SetCallback(void* object, QX_ComboTextFn callback) {
  mCallbackObject = object;
  mCallback = callback;
  if (!callback) return;
  QX_ASSERT(mCallbackObject != NULL);
  QX_String ignored;
  mCallback(mCallbackObject, ignored, this, -1);
}

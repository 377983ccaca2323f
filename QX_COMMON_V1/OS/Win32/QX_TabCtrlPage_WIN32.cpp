/*
 * Runs a tab page as a modeless dialog whose window comes and goes while the object stays. Create
 * builds the window and stores the object in its user data, where DialogProc finds it and turns
 * clicks, edits and list changes into OnCommand. The modified flag links the other operations:
 * SetModified shows it on the buttons, QuerySave asks about it, and the base Apply and Cancel
 * clear it.
 */
#include "QX_TabCtrlPage.h"

#include "QX_Assert.h"
#include "QX_MessageBox.h"

#include <commctrl.h>

#include <initializer_list>

QX_TabCtrlPage::QX_TabCtrlPage(QX_Wnd* parent, uint16_t dialogId)
    : QX_Wnd(parent, false), mDialogId(dialogId), mModified(false) {}

QX_TabCtrlPage::~QX_TabCtrlPage() { mHandle = nullptr; }

bool QX_TabCtrlPage::OnInit() {
  EnableApplyCancel();
  return true;
}

void QX_TabCtrlPage::Refresh() {}
void QX_TabCtrlPage::OnDestroy() {}
void QX_TabCtrlPage::Apply() { SetModified(false); }
void QX_TabCtrlPage::Cancel() { SetModified(false); }
void QX_TabCtrlPage::OnDeselect() {}

bool QX_TabCtrlPage::QuerySave() {
  if (!mModified) return false;
  switch (QXU_MessageBox(mHandle, "The data has changed, do you wish to save the changes?", "Please Answer",
                         QXMB_YESNOCANCEL, QXMB_ICON_QUESTION)) {
    case QXMB_RESULT_YES:
      Apply();
      return false;
    case QXMB_RESULT_NO:
      Cancel();
      return false;
    default:
      // Cancel, or an answer not listed above, keeps the page with its changes still marked.
      return true;
  }
}

void QX_TabCtrlPage::SetModified(bool modified) {
  mModified = modified;
  EnableApplyCancel();
}

void QX_TabCtrlPage::EnableApplyCancel() {
  // The flag can change while there is no window; OnInit shows it on the next one.
  if (!mHandle) return;
  for (int32_t id : {IDOK, IDCANCEL})
    if (HWND button = FindDlgItem(mHandle, id)) EnableWindow(button, mModified);
}

bool QX_TabCtrlPage::Create() {
  if (mHandle) return true;
  QX_ASSERT(sAppInstanceHandle != NULL);
  const DLGTEMPLATE* dialog = LoadDialogTemplate(mDialogId);
  if (!dialog) return false;
  HWND handle = CreateDialogIndirectParamA(sAppInstanceHandle, dialog, mParent ? mParent->GetHandle() : nullptr,
                                           &QX_TabCtrlPage::DialogProc, 0);
  if (!handle) return false;
  mHandle = handle;
  SetWindowPos(handle, nullptr, 10, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // Messages sent during creation, WM_INITDIALOG among them, arrive before this line, find no page
  // and get FALSE. That is why OnInit is called from here and not from DialogProc.
  SetWindowLongPtrA(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  OnInit();
  return true;
}

INT_PTR CALLBACK QX_TabCtrlPage::DialogProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  DispatchScope scope;
  QX_TabCtrlPage* page = reinterpret_cast<QX_TabCtrlPage*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!page) return FALSE;
  if (msg == WM_COMMAND) {
    WORD code = HIWORD(wparam);
    if (code == BN_CLICKED || code == CBN_SELCHANGE || code == EN_CHANGE) return page->OnCommand(LOWORD(wparam));
    return FALSE;
  }
  if (msg != WM_NOTIFY) return FALSE;
  const NMHDR* header = reinterpret_cast<const NMHDR*>(lparam);
  const UINT code = header->code;
  if (code == TCN_SELCHANGING || code == TCN_SELCHANGE || code == static_cast<UINT>(-800)) {
    // Tab controls nested in the page decide their own notifications.
    HWND item = FindDlgItem(hwnd, LOWORD(wparam));
    QX_Wnd* control = item ? FromHandle(item) : nullptr;
    if (!control) return FALSE;
    // A dialog procedure hands over a notification's result through DWLP_MSGRESULT; the TRUE
    // returned below only says that it is set.
    SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, control->WndProc(hwnd, msg, wparam, lparam));
    return TRUE;
  }
  if (code == LVN_ITEMCHANGED) {
    UINT state = reinterpret_cast<const NMLISTVIEW*>(lparam)->uNewState;
    if (state == (LVIS_SELECTED | LVIS_FOCUSED) || (state & 0x3000)) page->OnCommand(LOWORD(wparam));
  } else if (code == UDN_DELTAPOS) {
    page->OnCommand(LOWORD(wparam));
  }
  return FALSE;
}

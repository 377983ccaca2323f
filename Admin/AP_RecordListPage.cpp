/*
 * Ties the page's record list and buttons to a bound recordset for as long as the records are
 * open. OpenRecords must succeed before the list is used, and CloseRecords undoes it so the page
 * can open again. Each list entry carries its record id as item data, by which entries are read
 * and selected.
 */
#include "AP_RecordListPage.h"

#include "AP_App.h"
#include "QX_Assert.h"
#include "QX_Log.h"
#include "QX_MessageBox.h"
#include "QX_Msg.h"
#include "QX_Status.h"

#include <windows.h>

AP_RecordListPage::AP_RecordListPage(QX_Wnd* parent, uint16_t dialogId)
    : QX_TabCtrlPage(parent, dialogId),
      mRecordList(this),
      mApplyButton(this),
      mCancelButton(this),
      mCloseButton(this) {}

bool AP_RecordListPage::OnCommand(uint16_t id) {
  // The base class gets the command too, after Apply or Cancel has run.
  if (id == IDOK) Apply();
  if (id == IDCANCEL) Cancel();
  return QX_TabCtrlPage::OnCommand(id);
}

bool AP_RecordListPage::IsDbLocked(QX_Status& status) {
  if (AP_App::GetDbLockHolder() == "None") return false;
  QX_String text;
  QXU_MsgFormat(text, "ERR_SYNC_IN_PROGRESS", nullptr);
  status.SetError(text, "ERR_SYNC_IN_PROGRESS");
  return true;
}

bool AP_RecordListPage::OpenRecords(int32_t tableId, int32_t keyFieldId, uint16_t listId, uint16_t closeId) {
  QX_ASSERT(!mRecords);
  QX_Status status;
  mRecords = AP_App::GetApp()->OpenBoundRecordset(status, tableId, keyFieldId);
  // The controls are attached only after this check, so a failed open leaves nothing to detach.
  if (!mRecords) {
    QXU_Log("%s", status.Description().c_str());
    return false;
  }
  mRecordList.Attach(GetDlgItem(mHandle, listId));
  mApplyButton.Attach(GetDlgItem(mHandle, IDOK));
  mCancelButton.Attach(GetDlgItem(mHandle, IDCANCEL));
  mCloseButton.Attach(GetDlgItem(mHandle, closeId));
  return true;
}

void AP_RecordListPage::CloseRecords() {
  mRecordList.Detach();
  for (QX_Button* button : {&mApplyButton, &mCancelButton, &mCloseButton}) button->Detach();
  mRecords.reset();
}

int32_t AP_RecordListPage::SelectedRecId() {
  // A list that is not attached counts as having no selection.
  const int32_t entry = mRecordList.GetHandle() ? mRecordList.GetCurSel() : -1;
  return entry < 0 ? 0 : static_cast<int32_t>(mRecordList.GetItemData(entry));
}

// When no entry carries the id, the selection stays as it was.
void AP_RecordListPage::SelectListed(int32_t recId) {
  for (int32_t i = 0; i < mRecordList.ItemCount(); ++i)
    if (mRecordList.GetItemData(i) == recId) mRecordList.SetCurSel(i);
}

bool AP_RecordListPage::LeaveRecord() {
  if (!IsModified()) return true;
  if (QXU_MessageBox(mHandle, "The current record has changed, do you wish to save the changes?", "Melvar Admin Msg",
                     QXMB_YESNO, QXMB_ICON_QUESTION) != QXMB_RESULT_YES) {
    SetModified(false);
    return true;
  }
  QX_Status status;
  // Three outcomes: false means no save was tried and the edits are dropped; true with a good
  // status means saved; true with a failed status keeps the modified flag and the page on the
  // record.
  if (!SaveEdits(status) || status.Ok()) {
    SetModified(false);
    return true;
  }
  MessageBox(status.Description().c_str());
  return false;
}

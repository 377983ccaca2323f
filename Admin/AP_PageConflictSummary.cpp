/*
 * Keeps a list whose row n is the conflict at position n of the recordset shared with the
 * Conflicts page. Refresh walks that recordset from start to end to build the rows, so it has to
 * put the position back afterwards. Selection runs both ways: SelectCurrent moves the highlight to
 * the current record, and OnCommand moves the record to the clicked row, with mSelecting keeping
 * the first from setting off the second.
 */
#include "AP_PageConflictSummary.h"

#include "AP_ConflictView.h"
#include "AP_ControlFieldIds.h"
#include "AP_FrozenList.h"
#include "AP_PageConflicts.h"
#include "AP_ResourceIds.h"
#include "AP_SyncUtility.h"
#include "QX_FieldValue.h"
#include "QX_Status.h"

#include <commctrl.h>

using namespace AP_FieldId;

namespace {

struct Column {
  const char* title;
  int32_t width;
};
// AddRow writes its texts by position, so the order here must match: the time in column 0, then
// its six texts in columns 1 to 6.
const Column kColumns[] = {{"Date", 40},  {"Description", 403}, {"User", 100}, {"Company", 150},
                           {"Step", 50}, {"Record", 50},       {"Table", 50}};

}  // namespace

AP_PageConflictSummary::AP_PageConflictSummary(QX_Wnd* parent, AP_PageConflicts& conflicts)
    : QX_TabCtrlPage(parent, IDD_PAGE_CONFLICT_SUMMARY), mConflicts(conflicts), mList(this), mSelecting(false) {}

bool AP_PageConflictSummary::OnInit() {
  mList.SetHandle(GetDlgItem(mHandle, IDC_CONFLICT_SUMMARY_LIST));
  int32_t index = 0;
  for (const Column& column : kColumns) mList.InsertColumn(column.title, index++, column.width, LVCFMT_LEFT);
  ListView_SetExtendedListViewStyleEx(mList.GetHandle(), LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  Refresh();
  return QX_TabCtrlPage::OnInit();
}

void AP_PageConflictSummary::Refresh() {
  if (!mHandle) return;
  QX_Recordset* conflicts = mConflicts.GetConflictRecordset();
  AP_FrozenList frozen(mList.GetHandle());
  mList.DeleteAllItems();
  if (!conflicts || !IsOnRecord(*conflicts)) return;
  // The walk moves the current conflict for everything that shares the recordset: from position 2
  // of 5 it ends on 4, and the move back restores 2.
  const int32_t current = conflicts->CurrentIdx();
  QX_Status status;
  const int32_t count = conflicts->Count(status);
  for (int32_t position = 0; position < count && status.Ok(); ++position) {
    conflicts->Move(status, position);
    if (status.Ok()) AddRow();
  }
  // A fresh status, so the way back is tried also when the walk failed.
  QX_Status back;
  conflicts->Move(back, current);
  SelectCurrent();
}

void AP_PageConflictSummary::AddRow() {
  QX_Recordset& conflicts = *mConflicts.GetConflictRecordset();
  const auto number = [&](int32_t field) { return conflicts.GetFieldById(field)->GetInt32(); };
  const int32_t item = mList.AddItem(AP_ConflictTimeText(conflicts).c_str());
  const QX_String texts[] = {
      conflicts.GetFieldById(Conflict::kDesc)->GetString(),
      AP_ConflictUserName(*mConflicts.GetUserRecordset(), number(Conflict::kUserRecId)),
      AP_ConflictCompanyName(*mConflicts.GetCompanyRecordset(), number(Conflict::kCompanyRecId)),
      AP_ConflictStepText(number(Conflict::kSyncStep)),
      QXU_Format("%d", number(Conflict::kRecId)),
      QXU_Format("%d", number(Conflict::kTableId)),
  };
  int32_t subItem = 1;
  for (const QX_String& text : texts) mList.SetItemText(item, subItem++, text.c_str());
}

void AP_PageConflictSummary::SelectCurrent() {
  QX_Recordset* conflicts = mConflicts.GetConflictRecordset();
  if (!mHandle || !conflicts || !IsOnRecord(*conflicts)) return;
  mSelecting = true;
  mList.SelectItem(conflicts->CurrentIdx());
  mList.EnsureSelectedVisible();
  mSelecting = false;
}

bool AP_PageConflictSummary::OnCommand(uint16_t id) {
  QX_Recordset* conflicts = mConflicts.GetConflictRecordset();
  if (id == IDC_CONFLICT_SUMMARY_LIST && !mSelecting && conflicts) {
    const int32_t selected = mList.GetSelectedIndex();
    QX_Status status;
    // No selected row gives a negative index, and the current conflict then stays.
    if (selected >= 0) conflicts->Move(status, selected);
    mConflicts.UpdateButtons();
  }
  return QX_TabCtrlPage::OnCommand(id);
}

void AP_PageConflictSummary::OnDestroy() {
  mList.SetHandle(nullptr);
  QX_TabCtrlPage::OnDestroy();
}

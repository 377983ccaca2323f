/*
 * Shows one conflict as a grid, with a row per field of its table and a column per version on
 * file. Refresh does the main work: it reads the record on which the Conflicts page's recordset
 * stands, writes the header, lists the field names, then decodes each stored version and fills its
 * column. The page does not move the recordset itself, so its caller positions that first and then
 * calls Refresh.
 */
#include "AP_PageConflictDetail.h"

#include "AP_ConflictView.h"
#include "AP_ControlFieldIds.h"
#include "AP_FrozenList.h"
#include "AP_PageConflicts.h"
#include "AP_ResourceIds.h"
#include "AP_Schema.h"
#include "AP_SyncUtility.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_SchemaField.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"

#include <commctrl.h>

#include <vector>

using namespace AP_FieldId;

namespace {

// Each side's column title names the side its record stands for.
const char* const kSideTitles[kConflictSideCount] = {"QuickBooks", "Pda (Server db)", "Quickbooks (User db)", "Pda"};
const int32_t kSideWidth = 153;

}  // namespace

AP_PageConflictDetail::AP_PageConflictDetail(QX_Wnd* parent, AP_PageConflicts& conflicts)
    : QX_TabCtrlPage(parent, IDD_PAGE_CONFLICT_DETAIL), mConflicts(conflicts), mList(this) {}

bool AP_PageConflictDetail::OnInit() {
  mList.SetHandle(GetDlgItem(mHandle, IDC_CONFLICT_DETAIL_LIST));
  ListView_SetExtendedListViewStyleEx(mList.GetHandle(), LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT,
                                      LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  mList.InsertColumn("Field", 0, 120, LVCFMT_LEFT);
  mList.InsertColumn("PDA", 1, 160, LVCFMT_LEFT);
  mList.InsertColumn("QuickBooks", 2, 160, LVCFMT_LEFT);
  Refresh();
  return QX_TabCtrlPage::OnInit();
}

void AP_PageConflictDetail::SetHeader(const char* date, const char* position, const char* desc, const char* company,
                                      const char* user) {
  SetDlgItemTextA(mHandle, IDC_CONFLICT_DATE, date);
  SetDlgItemTextA(mHandle, IDC_CONFLICT_POSITION, position);
  SetDlgItemTextA(mHandle, IDC_CONFLICT_DESC, desc);
  SetDlgItemTextA(mHandle, IDC_CONFLICT_COMPANY, company);
  SetDlgItemTextA(mHandle, IDC_CONFLICT_USER, user);
}

void AP_PageConflictDetail::Refresh() {
  if (!mHandle) return;
  AP_FrozenList frozen(mList.GetHandle());
  // Rows and columns both depend on the conflict, so everything but the Field column is dropped,
  // including the two other columns OnInit adds.
  mList.DeleteAllItems();
  while (Header_GetItemCount(ListView_GetHeader(mList.GetHandle())) > 1) mList.DeleteColumn(1);
  QX_Recordset* conflicts = mConflicts.GetConflictRecordset();
  // With no current conflict the header is blanked and the list stays empty.
  if (!conflicts || !IsOnRecord(*conflicts)) {
    SetHeader("", "", "", "", "");
    return;
  }
  QX_Status status;
  const auto number = [&](int32_t field) { return conflicts->GetFieldById(field)->GetInt32(); };
  // The index counts from zero: index 0 of 3 conflicts reads "Conflict: 1 of 3".
  const QX_String position = QXU_Format("Conflict: %d of %d", conflicts->CurrentIdx() + 1, conflicts->Count(status));
  const QX_String user = "User: " + AP_ConflictUserName(*mConflicts.GetUserRecordset(), number(Conflict::kUserRecId));
  SetHeader(AP_ConflictTimeText(*conflicts).c_str(), position.c_str(),
            conflicts->GetFieldById(Conflict::kDesc)->GetString().c_str(),
            AP_ConflictCompanyName(*mConflicts.GetCompanyRecordset(), number(Conflict::kCompanyRecId)).c_str(),
            user.c_str());

  const int32_t tableId = number(Conflict::kTableId);
  const QX_SchemaTable* table = SvrSchema.FindTable(tableId);
  // An unknown table leaves the header in place above an empty list.
  if (!table) return;
  // Element n is the id of the field listed in row n. The fill below relies on this, so a row
  // added to the list needs its id added here.
  std::vector<int32_t> rows;
  for (QX_SchemaFieldIter fields = table->FieldIter(); fields.Current(); fields.Next()) {
    const QX_SchemaField* field = fields.Current();
    if (!AP_IsConflictFieldShown(tableId, field->Id())) continue;
    mList.AddItem(field->Name().c_str());
    rows.push_back(field->Id());
  }
  // Each version fills the row of each field by its id: the user and
  // device tables lack some of the company table's fields, whose cells
  // stay empty.
  int32_t column = 1;
  for (int32_t side = 0; side < kConflictSideCount; ++side) {
    // A version not on file takes no column, and the next one moves up: with just sides 0 and 3
    // present, they get columns 1 and 2.
    if (!AP_HasConflictBlob(*conflicts, static_cast<AP_ConflictSide>(side))) continue;
    mList.InsertColumn(kSideTitles[side], column, kSideWidth, LVCFMT_LEFT);
    QX_Status decoding;
    QX_Ref<QX_Record> record = AP_DecodeConflictBlob(decoding, *conflicts, static_cast<AP_ConflictSide>(side));
    // A version that cannot be decoded ends the fill, with its title above empty cells.
    if (!record.Get()) return;
    for (size_t row = 0; row < rows.size(); ++row) {
      const QX_FieldValue* value = record->FieldById(rows[row]);
      QX_String text;
      if (value) value->GetAsString(text, true);
      mList.SetItemText(static_cast<int32_t>(row), column, text.c_str());
    }
    ++column;
  }
}

void AP_PageConflictDetail::OnDestroy() {
  mList.SetHandle(nullptr);
  QX_TabCtrlPage::OnDestroy();
}

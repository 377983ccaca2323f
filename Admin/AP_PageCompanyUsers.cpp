/*
 * Lists the users whose record names the selected company, by scanning the whole user table and
 * skipping the others. OnInit sets up the columns and fills the list; a later refresh empties it
 * and reads the table anew, so no rows are carried over. The list handle tells whether the page
 * has a window, and filling without one does nothing.
 */
#include "AP_PageCompanyUsers.h"

#include "AP_App.h"
#include "AP_ControlFieldIds.h"
#include "AP_PageCompany.h"
#include "AP_ResourceIds.h"
#include "QX_BoundItem.h"
#include "QX_DateTime.h"
#include "QX_FieldValue.h"
#include "QX_Log.h"
#include "QX_Recordset.h"

#include <commctrl.h>

using namespace AP_FieldId;

AP_PageCompanyUsers::AP_PageCompanyUsers(QX_Wnd* parent, AP_PageCompany* owner)
    : AP_PageCompanyTab(parent, IDD_PAGE_COMPANY_USERS, owner), mUsers(this) {}

bool AP_PageCompanyUsers::OnCommand(uint16_t id) { return AP_PageCompanyTab::OnCommand(id); }

bool AP_PageCompanyUsers::OnInit() {
  mUsers.SetHandle(GetDlgItem(mHandle, IDC_COMPANY_USERS_LIST));
  mUsers.InsertColumn("User", 0, 100, LVCFMT_LEFT);
  // Wide enough for a whole sync time ("Wed 30 Sep 2026, 23:59:59").
  mUsers.InsertColumn("Last Update", 1, 190, LVCFMT_LEFT);
  ListView_SetExtendedListViewStyleEx(mUsers.GetHandle(), LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  Refresh();
  return AP_PageCompanyTab::OnInit();
}

// The base refresh is not called, as this page binds no controls to company fields.
void AP_PageCompanyUsers::Refresh() { FillUsers(Owner()->GetSelectedCompanyId()); }

void AP_PageCompanyUsers::OnDestroy() {
  mUsers.SetHandle(nullptr);
  AP_PageCompanyTab::OnDestroy();
}

void AP_PageCompanyUsers::FillUsers(int32_t companyRecId) {
  if (!mUsers.GetHandle()) return;
  mUsers.DeleteAllItems();
  // Users without a company are not this page's to list.
  if (companyRecId == 0) return;
  QX_Status status;
  QX_Ref<QX_Recordset> users = AP_App::GetApp()->OpenUserRecordset(status);
  if (!status.Ok()) return QXU_Log("%s", status.Description().c_str());
  // An empty table ends the loop at once through Bof or Eof; a failed move ends it too, leaving
  // the rows added so far and a log entry.
  for (users->MoveFirst(status); status.Ok() && !users->Bof() && !users->Eof(); users->MoveNext(status)) {
    if (users->GetFieldById(UserConfig::kUserCompanyRecId)->GetInt32() != companyRecId) continue;
    const int32_t row = mUsers.AddItem(users->GetFieldById(UserConfig::kUserName)->GetString().c_str(),
                                       users->GetFieldById(UserConfig::kRecId)->GetInt32());
    const int32_t lastSync = users->GetFieldById(UserConfig::kLastSyncDateTime)->GetInt32();
    // The formatted text is a temporary that lives until the end of this statement, which is long
    // enough for the call.
    mUsers.SetItemText(row, 1,
                       lastSync == 0 ? "never" : QX_DateTime(lastSync).Format("%a %d %b %Y, %H:%M:%S").c_str());
  }
  if (!status.Ok()) QXU_Log("%s", status.Description().c_str());
}

/*
 * Lets the administrator choose the expense account, the date and the way quantities are sent,
 * then has AP_InvAdjData::CommitToQuickBooks post the reviewed inventory. The account is not
 * passed to that call: picking one writes its ListID to the company record at once, and the commit
 * reads it from there. Date and quantity mode are taken from the controls only when the commit
 * starts. A failed commit leaves the dialog open for another try, while success or cancel detaches
 * the controls and closes it.
 */
#include "AP_InventoryAdjCommitFrame.h"

#include "AP_ControlFieldIds.h"
#include "AP_DbUtility.h"
#include "AP_InvAdjData.h"
#include "AP_ListFieldIds.h"
#include "AP_ResourceIds.h"
#include "AP_Schema.h"
#include "AP_TableIds.h"
#include "QX_DateTime.h"
#include "QX_DbDbTableCreate.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Log.h"
#include "QX_MessageBox.h"
#include "QX_Recordset.h"
#include "QX_Status.h"

#include <commctrl.h>

using namespace AP_FieldId;

namespace {

const char* const kMsgTitle = "Melvar Admin Msg";
const char* const kCommitted =
    "InventoryCount data has been successfully committed\nto QuickBooks.\n\nNOTE: Because ItemAdjustment transactions "
    "are date\nsensitive we are unable to automatically update the\ndisplayed Inventory quantity on hand values.\n\n"
    "The InventoryCount list screen quantities may *not*\nnow be current with the quantity on hand values in\n"
    "QuickBooks.\n\nTo update Inventory quantity on hand values to\nthose in QuickBooks use the utility:\n\n"
    "MelvarAdmin->Company->SyncMethod->CommitChanges\n\nThen re-open the InventoryCount review screen.";

const int32_t kExpenseAccount = 7;

// The company record in the administration database; null (the status
// failed) when there is none.
QX_Ref<QX_Recordset> CompanyRecord(QX_Status& status, int32_t companyRecId) {
  QX_Ref<QX_Recordset> company;
  RS_AdmRsForTableId(company, status, AP_TableId::kQBCompany, companyRecId);
  return status.Ok() ? company : nullptr;
}

QX_Ref<QX_Recordset> ExpenseAccounts(QX_Status& status, const QX_Path& dbPath) {
  // Tested first so that a missing database is reported with its path.
  if (!QXU_FileExists(dbPath)) {
    status.SetDesc(QXU_Format("The company database '%s' does not exist.", dbPath.c_str()));
    return nullptr;
  }
  // The AccountType index holds the active accounts only.
  return RS_OpenTableWhere(status, SvrSchema, AP_TableId::kAccount, Account::kAccountType, kExpenseAccount,
                           Account::kAccountType, QX_DbDbTableCreate(dbPath, false));
}

}  // namespace

// The review data is borrowed, not owned, and must outlive the dialog. The controls are bound to
// their windows later, in OnInit.
AP_InventoryAdjCommitFrame::AP_InventoryAdjCommitFrame(AP_InvAdjData* data, const QX_Path& companyDbPath,
                                                       int32_t companyRecId)
    : QX_Frame(IDD_INVADJ_COMMIT, false, false),
      mDate(this),
      mDifference(this),
      mNewQuantity(this),
      mAccount(this),
      mCommitButton(this),
      mData(data),
      mCompanyDbPath(companyDbPath),
      mCompanyRecId(companyRecId) {}

bool AP_InventoryAdjCommitFrame::OnInit() {
  mAccount.Attach(GetItemHandle(IDC_INVADJ_COMMIT_ACCOUNT));
  mDifference.Attach(GetItemHandle(IDC_INVADJ_COMMIT_DIFFERENCE));
  mNewQuantity.Attach(GetItemHandle(IDC_INVADJ_COMMIT_NEW_QUANTITY));
  mCommitButton.Attach(GetItemHandle(IDC_INVADJ_COMMIT_CHANGES));
  // Without the company or its accounts a commit fails at its own company
  // look-up; nothing is shown here.
  QX_Status status;
  FillAccounts(status);
  if (!status.Ok()) return QX_Frame::OnInit();
  // Sending differences is the preset mode.
  mDifference.SetCheck(true);
  mNewQuantity.SetCheck(false);
  mDate.Attach(GetItemHandle(IDC_INVADJ_COMMIT_DATE));
  SYSTEMTIME now = {};
  QXU_TimeNow().GetSystemTime(now);
  DateTime_SetSystemtime(mDate.GetHandle(), GDT_VALID, &now);
  return QX_Frame::OnInit();
}

void AP_InventoryAdjCommitFrame::FillAccounts(QX_Status& status) {
  QX_Ref<QX_Recordset> company = CompanyRecord(status, mCompanyRecId);
  if (!status.Ok()) return;
  // The company record keeps the account's ListID, so the matching entry is found by ListID and
  // not by record id.
  const QX_String chosen = company->GetFieldById(QBCompany::kAdjustmentAccount)->GetString();
  QX_Ref<QX_Recordset> accounts = ExpenseAccounts(status, mCompanyDbPath);
  if (!status.Ok()) return;
  // Stays -1, which selects nothing, when no account is stored or the stored one is not among the
  // active expense accounts.
  int32_t selected = -1;
  for (accounts->MoveFirst(status); status.Ok() && !accounts->Bof() && !accounts->Eof(); accounts->MoveNext(status)) {
    // Each entry carries the account's record id as its item data; StoreAccount reads it back to
    // find the account.
    const int32_t index = mAccount.AddString(accounts->GetFieldById(Account::kName)->GetString().c_str(),
                                             accounts->GetFieldById(Account::kRecId)->GetInt32());
    if (!chosen.IsEmpty() && accounts->GetFieldById(Account::kListId)->GetString() == chosen) selected = index;
  }
  mAccount.SetCurSel(selected);
}

// Called before EndDialog on both ways out, so the control objects let go of their windows while
// these still exist.
void AP_InventoryAdjCommitFrame::Destroy() {
  mDate.Detach();
  mDifference.Detach();
  mNewQuantity.Detach();
  mAccount.Detach();
  mCommitButton.Detach();
}

bool AP_InventoryAdjCommitFrame::OnCommand(uint16_t id) {
  switch (id) {
    case IDC_INVADJ_COMMIT_CHANGES:
      Commit();
      return true;
    case IDC_INVADJ_COMMIT_DIFFERENCE:
      // Each mode button clears the other, which keeps the two exclusive. Commit looks at
      // mNewQuantity alone, so that check decides the mode.
      mNewQuantity.SetCheck(false);
      return true;
    case IDC_INVADJ_COMMIT_NEW_QUANTITY:
      mDifference.SetCheck(false);
      return true;
    case IDC_INVADJ_COMMIT_ACCOUNT:
      // Only the control's id arrives here, not the kind of notification, so StoreAccount must
      // cope with being called while nothing is selected.
      StoreAccount();
      return true;
    case IDCANCEL:
    case IDC_INVADJ_COMMIT_CANCEL:
      Destroy();
      // The dialog's result is the id that closed it. An account picked before cancelling stays
      // stored.
      EndDialog(id);
      return true;
  }
  return QX_Frame::OnCommand(id);
}

void AP_InventoryAdjCommitFrame::Commit() {
  // Disabled for the whole call so that a second click cannot post the adjustment twice; only a
  // failure enables it again.
  mCommitButton.Enable(false);
  QXU_Log("User requests commit InventoryAdjustment to QuickBooks.");
  const bool newQuantity = mNewQuantity.GetCheck();
  SYSTEMTIME picked = {};
  QX_DateTime date(0);
  if (DateTime_GetSystemtime(mDate.GetHandle(), &picked) == GDT_VALID) date.SetSystemTime(picked);
  QX_Status status;
  mData->CommitToQuickBooks(status, mCompanyRecId, newQuantity, date);
  if (status.Ok()) {
    // Shown before the dialog ends, because the box uses the dialog's window as its owner.
    QXU_MessageBox(mHandle, kCommitted, kMsgTitle, QXMB_OK);
    Destroy();
    EndDialog(IDOK);
    return;
  }
  QXU_Log("%s", status.Description().c_str());
  QXU_MessageBox(mHandle, status.Description().c_str(), kMsgTitle, QXMB_OK, QXMB_ICON_ERROR);
  mCommitButton.Enable(true);
}

void AP_InventoryAdjCommitFrame::StoreAccount() {
  const int32_t index = mAccount.GetCurSel();
  if (index < 0) return;
  const int32_t accountRecId = static_cast<int32_t>(mAccount.GetItemData(index));
  QX_Status status;
  QX_Ref<QX_Recordset> account;
  RS_RsForTableOrderByRecId(account, status, mCompanyDbPath, SvrSchema.FindTable(AP_TableId::kAccount), accountRecId);
  // A failed look-up ends quietly and leaves the previously stored account in force.
  if (!status.Ok()) return;
  const QX_String listId = account->GetFieldById(Account::kListId)->GetString();
  QX_Ref<QX_Recordset> company = CompanyRecord(status, mCompanyRecId);
  if (!status.Ok()) return;
  // The ListID is stored because it is QuickBooks' own key for the account; the commit sends it
  // unchanged as the AccountRef.
  company->GetFieldById(QBCompany::kAdjustmentAccount)->SetString(listId);
  company->Update(status);
}

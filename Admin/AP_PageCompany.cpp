/*
 * Keeps one bound recordset on the selected QuickBooks company and moves it as the list entry
 * changes, while the tab pages edit its edit copy. OnInit opens the records and fills the list,
 * and OnDestroy lets go of the windows before the records. Changing the selection, adding, closing
 * and QuerySave pass through CanLeaveRecord first, so unsaved edits are dealt with before the
 * recordset moves. Saving merges the modified fields into a freshly read record. Adding builds the
 * new record in the same recordset and backs out through BackToSelected, while removing deletes
 * files first, then changes records, with the company's own record last.
 */
#include "AP_PageCompany.h"

#include "AP_AccessQbXml.h"
#include "AP_App.h"
#include "AP_ControlFieldIds.h"
#include "AP_ControlRec.h"
#include "AP_DbAccessClaim.h"
#include "AP_ListFieldIds.h"
#include "AP_MainFrame.h"
#include "AP_NewCompany.h"
#include "AP_Path.h"
#include "AP_QbTableCache.h"
#include "AP_QuickBooksXml.h"
#include "AP_RecordCopy.h"
#include "AP_RecordDbFile.h"
#include "AP_RecordLog.h"
#include "AP_ResourceIds.h"
#include "AP_Schema.h"
#include "AP_ShellUtility.h"
#include "AP_TableIds.h"
#include "QX_Assert.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Log.h"
#include "QX_MessageBox.h"
#include "QX_Msg.h"
#include "QX_Record.h"
#include "QX_Ref.h"
#include "QX_Status.h"

#include <windows.h>

#include <initializer_list>
#include <memory>
#include <vector>

using namespace AP_FieldId;

namespace {

const char* const kMsgCaption = "Melvar Admin Msg";

// Ties a tab's title to its InnerTab value, which also serves as the tab's position and as the
// index into the page array in OnInit.
struct InnerTabTitle {
  AP_PageCompany::InnerTab tab;
  const char* title;
};
// Must stay in the order of InnerTab: Refresh compares the tab control's selection with kUsers, so
// Users has to be the sixth entry, at index 5.
const InnerTabTitle kInnerTabs[] = {
    {AP_PageCompany::kDetails, "Details"},   {AP_PageCompany::kBarcodes, "Barcodes"},
    {AP_PageCompany::kItems, "Items"},       {AP_PageCompany::kSyncRes, "Sync Res"},
    {AP_PageCompany::kSyncMethod, "Sync Method"}, {AP_PageCompany::kUsers, "Users"},
};

// A wait cursor for as long as it lives.
class WaitCursor {
 public:
  WaitCursor() : mPrevious(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}
  // SetCursor returns null when no cursor was shown before; the arrow then takes its place, as
  // passing null on would remove the cursor from the screen.
  ~WaitCursor() { SetCursor(mPrevious ? mPrevious : LoadCursorA(nullptr, IDC_ARROW)); }
  // A copy would restore the cursor a second time, possibly while the other object still wants the
  // wait cursor.
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR mPrevious;
};

// Used after talking to QuickBooks, whose window may be in front by then, so that the next message
// box or the new company is seen. Does nothing without a main frame. Windows may refuse the
// foreground change; its result is not looked at.
void BringMainWindowForward() {
  if (AP_MainFrame* frame = AP_App::GetMainFrame()) {
    SetForegroundWindow(frame->GetHandle());
    ::SetFocus(frame->GetHandle());
  }
}

}  // namespace

QX_Seam<uint32_t> AP_PageCompany::sQuickBooksSettleMs(5000);

// The remembered values start at 0, which is the first company and the Details tab. They are list
// and tab positions, not record ids, and outlive the window, so the page reopens where it was
// left.
AP_PageCompany::AP_PageCompany(QX_Wnd* parent)
    : AP_RecordListPage(parent, IDD_PAGE_COMPANY),
      mRememberedCombo(0),
      mRememberedTab(0),
      mTabs(this),
      mAddButton(this),
      mRemoveButton(this),
      mPageDetails(&mTabs, this),
      mPageSettings(&mTabs, this),
      mPageSyncMethod(&mTabs, this),
      mPageSyncRes(&mTabs, this),
      mPageUsers(&mTabs, this),
      mPageItems(&mTabs, this) {}

AP_PageCompany::~AP_PageCompany() {}

// Fills the list from the records, then attaches the tabs and shows the remembered company. An
// empty table leaves the recordset on a new, unsaved record with the company controls hidden. An
// error while reading is only logged; a failed OpenRecords is what stops the page.
bool AP_PageCompany::OnInit() {
  if (!OpenRecords(AP_TableId::kQBCompany, QBCompany::kRecId, IDC_COMPANY_LIST, IDC_COMPANY_CLOSE)) return false;
  mAddButton.Attach(GetDlgItem(mHandle, IDC_COMPANY_ADD));
  mRemoveButton.Attach(GetDlgItem(mHandle, IDC_COMPANY_REMOVE));
  mRecordList.ResetContent();

  QX_Status status;
  const int32_t count = mRecords->Count(status);
  if (count == 0) {
    mRecords->AddNew(status);
  } else {
    // Each entry carries the record id as its item data; selection and removal go by that id
    // rather than by the position.
    for (int32_t i = 0; i < count && status.Ok(); ++i) {
      mRecords->Move(status, i);
      if (status.Ok())
        mRecordList.AddString(mRecords->GetFieldById(QBCompany::kCompanyName)->GetString().c_str(),
                              mRecords->GetFieldById(QBCompany::kRecId)->GetInt32());
    }
    // Companies may have gone since the position was remembered: with 4 remembered and three
    // entries, 4 >= 3 falls back to the first entry.
    if (mRememberedCombo >= mRecordList.ItemCount()) mRememberedCombo = 0;
    if (status.Ok()) mRecords->Move(status, mRememberedCombo);
  }
  if (!status.Ok()) QXU_Log("%s", status.Description().c_str());
  const bool company = !mRecords->IsNew();
  if (company) mRecordList.SetCurSel(mRememberedCombo);

  mTabs.Attach(GetDlgItem(mHandle, IDC_COMPANY_TABS));
  // Indexed by InnerTab, so the order counts: index 1, kBarcodes, is mPageSettings, which
  // therefore appears under the title "Barcodes". A new tab needs its enum value, its title and
  // its place here to agree.
  QX_TabCtrlPage* pages[kInnerTabCount] = {&mPageDetails,   &mPageSettings, &mPageItems,
                                           &mPageSyncRes,   &mPageSyncMethod, &mPageUsers};
  for (const InnerTabTitle& tab : kInnerTabs) mTabs.InsertPage(tab.title, tab.tab, pages[tab.tab]);
  mTabs.SelectPage(mRememberedTab);
  ShowCompanyControls(company);
  // The selection is set from code here, so OnCompanySelected is called directly to find the
  // record by its id and refresh the shown tab.
  if (company) {
    mRecordList.SetCurSel(mRememberedCombo);
    OnCompanySelected();
  }
  return QX_TabCtrlPage::OnInit();
}

// The Add button is left out on purpose of the toggled controls: it must stay usable on an empty
// page to attach the first company.
void AP_PageCompany::ShowCompanyControls(bool show) {
  mTabs.Show(show);
  mTabs.Enable(show);
  for (QX_Button* button : {&mApplyButton, &mCancelButton, &mRemoveButton}) button->Show(show);
}

void AP_PageCompany::OnDestroy() {
  // The tab pages let their bound items go while the recordset still lives.
  mTabs.Detach();
  for (QX_Button* button : {&mAddButton, &mRemoveButton}) button->Detach();
  // Comes after the detaching above, since the pages' controls are bound to the recordset this
  // closes.
  CloseRecords();
  QX_TabCtrlPage::OnDestroy();
}

// Runs the page's own handling first and then hands every id on to the base class, including those
// handled here.
bool AP_PageCompany::OnCommand(uint16_t id) {
  switch (id) {
    case IDC_COMPANY_ADD:
      CompanyAdd();
      break;
    case IDC_COMPANY_REMOVE:
      CompanyRemove(false);
      break;
    case IDC_COMPANY_LIST:
      OnCompanySelected();
      break;
    case IDC_COMPANY_CLOSE:
      // The window closes only when the edits could be left; a failed save keeps it open with the
      // edits in place.
      if (CanLeaveRecord()) AP_App::GetMainFrame()->Close(0);
      break;
    case IDC_COMPANY_DB_CHECK:
      DbCheck();
      break;
  }
  return AP_RecordListPage::OnCommand(id);
}

int32_t AP_PageCompany::GetSelectedCompanyId() { return SelectedRecId(); }

bool AP_PageCompany::CanLeaveRecord() {
  // With no listed company the current record is at most the blank new one, so there is nothing to
  // ask about or save.
  if (!mRecords || mRecordList.ItemCount() == 0) return true;
  return LeaveRecord();
}

// Tells of failure through status alone; the return value is true even when SaveCompany failed.
bool AP_PageCompany::SaveEdits(QX_Status& status) {
  QXU_Log("Company '%s' - Updated", mRecords->GetFieldById(QBCompany::kCompanyName)->GetString().c_str());
  SaveCompany(status);
  return true;
}

// The list already stands on the new entry when this runs, while the recordset is still on the old
// company. That gap lets the old company's edits be saved first and the selection be put back if
// that fails.
bool AP_PageCompany::OnCompanySelected() {
  if (!mRecords) return false;
  // Taken before CanLeaveRecord, because a save requeries the recordset. A new record has no list
  // entry and counts as 0.
  const int32_t shown = mRecords->IsNew() ? 0 : mRecords->GetFieldById(QBCompany::kRecId)->GetInt32();
  if (!CanLeaveRecord()) {
    // The save failed: the edits and the company they belong to stay.
    SelectListed(shown);
    return false;
  }
  const int32_t entry = mRecordList.GetCurSel();
  if (entry < 0) return false;
  mRememberedCombo = entry;
  ReloadSelected();
  return true;
}

// Finds the record by its id and not by its list position, so it also works after a requery or an
// add. Without a selected company it leaves the recordset alone.
void AP_PageCompany::ReloadSelected() {
  const int32_t recId = GetSelectedCompanyId();
  if (!mRecords || recId == 0) return;
  QX_Status status;
  mRecords->FindRecId(status, recId);
  if (!status.Ok()) QXU_Log("%s", status.Description().c_str());
  if (QX_TabCtrlPage* shown = mTabs.GetCurrentPage()) shown->Refresh();
}

// Has two paths. A new record is written as it stands, since no one else can have changed it. An
// existing one is read again through a second recordset, gets just the modified fields, and is
// then reloaded into the page. Failures, a locked database among them, are left in status for the
// caller to show.
void AP_PageCompany::SaveCompany(QX_Status& status) {
  if (!mRecords || IsDbLocked(status)) return;
  if (mRecords->IsNew()) {
    AP_LogRecord(mRecords->SchemaTable(), mRecords->GetRecord(), "Old: ");
    mRecords->Update(status);
    if (status.Ok()) AP_LogRecord(mRecords->SchemaTable(), mRecords->GetRecord(), "New: ");
    return;
  }
  // Only the page's edits go onto the stored record: a pull stamps its
  // last-read time and the inventory commit its own field while the page
  // shows the record read before.
  mRecords->SaveAll();
  // Kept because Requery at the end loses the position; the same id finds the company again.
  const int32_t recId = mRecords->GetFieldById(QBCompany::kRecId)->GetInt32();
  QX_Ref<QX_Recordset> stored = AP_App::GetApp()->OpenCompanyRecordset(status);
  if (!status.Ok()) return;
  // The record may have been deleted since the page read it. The error is set here so that the
  // caller does not take the lost edits for saved.
  if (!stored->FindRecId(status, recId)) {
    status.KeepFirstError(QXU_Format("The company record %d no longer exists.", static_cast<int>(recId)));
    return;
  }
  AP_LogRecord(mRecords->SchemaTable(), stored->GetRecord(), "Old: ");
  QX_Record* edit = mRecords->GetEditRecord();
  // Example: the page read a last-read time of 100, a pull has since stored 200, and the user
  // changed only the name. Only the name is modified, so it is assigned and 200 stays; writing the
  // whole edit record would bring back 100.
  for (QX_RecordFieldIter it = edit->FieldIter(); it.Current(); it.Next()) {
    const QX_SchemaField* field = it.Current()->SchemaField();
    if (mRecords->IsFieldModified(field)) stored->GetField(field)->Assign(*it.Current());
  }
  stored->Update(status);
  if (!status.Ok()) return;
  AP_LogRecord(mRecords->SchemaTable(), stored->GetRecord(), "New: ");
  // The page shows what is stored now.
  mRecords->Requery(status);
  if (status.Ok()) mRecords->FindRecId(status, recId);
}

void AP_PageCompany::Apply() {
  // A new record is the placeholder of an empty table; CompanyAdd is what saves new companies.
  if (!mRecords || mRecords->IsNew()) return;
  QXU_Log("Company '%s' - Updated", mRecords->GetFieldById(QBCompany::kCompanyName)->GetString().c_str());
  QX_Status status;
  SaveCompany(status);
  if (!status.Ok()) {
    MessageBox(status.Description().c_str(), kMsgCaption, QXMB_OK);
    return;
  }
  // Only after a good save, so that the schedule is not rebuilt for settings that were not stored.
  AP_App::GetApp()->ScheduleAllCompanies();
  if (QX_TabCtrlPage* shown = mTabs.GetCurrentPage()) shown->Refresh();
  QX_TabCtrlPage::Apply();
}

void AP_PageCompany::Cancel() {
  ReloadSelected();
  QX_TabCtrlPage::Cancel();
}

// Both positions are noted before the save question, as the controls may be gone later. The handle
// checks cover a page whose window does not exist.
bool AP_PageCompany::QuerySave() {
  if (mRecordList.GetHandle() && mRecordList.GetCurSel() >= 0) mRememberedCombo = mRecordList.GetCurSel();
  if (mTabs.GetHandle()) mRememberedTab = mTabs.GetCurSel();
  // A failed save keeps the tab, the edits and their modified flag.
  if (!CanLeaveRecord()) return true;
  return QX_TabCtrlPage::QuerySave();
}

void AP_PageCompany::Refresh() {
  // The other tabs are left alone, so a refresh from outside does not disturb what is being edited
  // there.
  if (mTabs.GetHandle() && mTabs.GetCurSel() == kUsers)
    if (QX_TabCtrlPage* users = mTabs.GetCurrentPage()) users->Refresh();
  QX_TabCtrlPage::Refresh();
}

// Adding.

bool AP_PageCompany::FindCompanyFile(QX_Status& status, const QX_Path& quickBooksFile) {
  // Uses a recordset of its own, so the search leaves the page's current record and its edits
  // where they are.
  QX_Ref<QX_Recordset> companies = AP_App::GetApp()->OpenCompanyRecordset(status);
  if (!status.Ok()) return false;
  const int32_t count = companies->Count(status);
  for (int32_t i = 0; i < count && status.Ok(); ++i) {
    companies->Move(status, i);
    if (status.Ok() &&
        companies->GetFieldById(QBCompany::kQuickbooksFilePath)->GetString() == quickBooksFile.GetString())
      return true;
  }
  // False also follows from a read error, so the caller has to check status before taking it as
  // "not attached yet".
  return false;
}

// Brings the recordset back to one of the two states the page knows: on the selected company, or
// on a new record when the list is empty.
void AP_PageCompany::BackToSelected() {
  QX_Status status;
  if (mRecords->IsNew()) mRecords->CancelNew(status);
  // An error from CancelNew must not keep the steps below from running.
  status.Reset();
  if (mRecordList.ItemCount() == 0)
    mRecords->AddNew(status);
  else
    ReloadSelected();
}

// Works in an order where refusals come early: save question, confirmation, QuickBooks' open file,
// database lock, record id, duplicate check. Only then is the new record started in mRecords,
// filled, loaded from QuickBooks and saved. From the duplicate check's refusal on, each way out
// that gives up goes through BackToSelected or leaves the recordset untouched.
void AP_PageCompany::CompanyAdd() {
  if (!mRecords || !CanLeaveRecord()) return;
  const QX_String question = QX_String("This utility will attach to the currently open QuickBooks company file.") +
                             "\n" + "\nBe paitent as it may take 10 or 15 seconds to respond." + "\n" +
                             "\nQuickBooks (if you have not used Melvar to access the file before) will" +
                             "\npresent a screen requiring your confirmation it is ok to get data." +
                             "\nIt is best if you select the 'Yes Always' access option." + "\n" +
                             "\nEnsure that QuickBooks is open at the company you wish to link to." + "\n" +
                             "\nClick OK to proceed." + "\nClick Cancel to abort.";
  if (MessageBox(question.c_str(), "Connect to QuickBooks", QXMB_OKCANCEL) != QXMB_RESULT_OK) return;
  QX_Status status;
  QX_Path quickBooksFile;
  {
    // The block ends this session before QuickBooks is launched and before LoadCompanyData makes
    // its own request.
    AP_AccessQbXml session("Zell Technologies", "MelvarAdmin", 2, QX_Path());
    quickBooksFile = session.GetCurrentQuickBooksFile(status);
    session.Close();
  }
  if (!status.Ok()) {
    MessageBox(status.Description().c_str());
    return;
  }
  if (IsDbLocked(status)) {
    MessageBox(status.Description().c_str());
    return;
  }
  // The id is the add's first use of the administration database: when
  // another task holds it, the add stops here, before it started anything.
  AP_ControlRec control(SvrSchema);
  const QX_Path adminDbPath = AP_App::GetApp()->GetAdminDbPath();
  control.Open(status, adminDbPath);
  // The -1 is never stored: the check below returns whenever status is not Ok.
  const int32_t recId = status.Ok() ? control.NextRecId(status) : -1;
  if (!status.Ok()) {
    QXU_Log("Unable to get control record when adding company %s", quickBooksFile.c_str());
    MessageBox(status.Description().c_str());
    return;
  }
  const bool attached = FindCompanyFile(status, quickBooksFile);
  if (!status.Ok()) {
    MessageBox(status.Description().c_str());
    return;
  }
  if (attached) {
    const QX_String text =
        QXU_Format("A company with the path\n%s\nAlready exists within Melvar\n", quickBooksFile.c_str());
    QXU_Log("%s", text.c_str());
    MessageBox(text.c_str(), "Melvar Admin", QXMB_OK);
    BackToSelected();
    return;
  }
  const QX_Path dbFolder(AP_App::GetApp()->GetIniPath().GetDriveDir());
  const QX_Path dbPath = AP_NewCompanyDbPath(status, adminDbPath, dbFolder, quickBooksFile, recId);
  // On an empty page the recordset is already on a new record from OnInit or BackToSelected, so a
  // second AddNew is skipped.
  if (status.Ok() && !mRecords->IsNew()) mRecords->AddNew(status);
  if (status.Ok()) AP_FillNewCompany(*mRecords, dbPath, quickBooksFile, recId);
  // The wait blocks the program for the seam's time, 5000 ms by default. A value of 0 skips Sleep
  // altogether.
  if (status.Ok() && AP_ShellUtility().LaunchQuickBooks(quickBooksFile) == 0 && sQuickBooksSettleMs.Get())
    Sleep(sQuickBooksSettleMs.Get());
  // Needs the record filled already, since it takes both file paths and the record id from it.
  if (status.Ok()) LoadCompanyData(status, *mRecords);
  if (!status.Ok()) {
    QXU_Log("Failed to add company from file %s. Status %s", quickBooksFile.c_str(), status.Description().c_str());
    MessageBox(status.Description().c_str(), kMsgCaption, QXMB_OK);
    status.Reset();
    BackToSelected();
    return;
  }
  BringMainWindowForward();
  // The list shows companies by name, so an empty one is replaced by the QuickBooks file's name
  // before the record is saved and logged.
  if (mRecords->GetFieldById(QBCompany::kCompanyName)->GetString().IsEmpty()) {
    ShowNoCompanyName();
    mRecords->GetFieldById(QBCompany::kCompanyName)->SetString(quickBooksFile.GetName());
  }
  if (QX_TabCtrlPage* shown = mTabs.GetCurrentPage()) shown->Refresh();
  const QX_String name = mRecords->GetFieldById(QBCompany::kCompanyName)->GetString();
  QXU_Log("Company added '%s' QuickBooks file '%s'", name.c_str(), quickBooksFile.c_str());
  // The record is still new here, so SaveCompany takes its short path and writes it whole.
  SaveCompany(status);
  if (!status.Ok()) {
    MessageBox(status.Description().c_str());
    BackToSelected();
    return;
  }
  // Read before AddString, after which the count is at least 1 and the first company could not be
  // told from a later one.
  const bool first = mRecordList.ItemCount() == 0;
  mRememberedCombo = mRecordList.AddString(name.c_str(), recId);
  mRecordList.SetCurSel(mRememberedCombo);
  ReloadSelected();
  if (first) ShowCompanyControls(true);
  AP_App::GetApp()->ScheduleAllCompanies();
}

void AP_PageCompany::ShowNoCompanyName() {
  MessageBox(
      "The company file is not reporting a company name.\n\nIf there is no company name setup within QuickBooks "
      "then this is not\nan issue.  However if you have setup your QuickBooks file with a\ncompany name then you may "
      "be the victim of a known bug within some\nQuickBooks files.\n\nThe good news is that Intuit have advised us "
      "that there is a fix\nthat works most times.\n\n  1: Open the company in QuickBooks\n  2: Under the File menu "
      "choose Easystep Interview\n  3: Go through the entire interview choosing No when asked if you\n     want to "
      "add accounts, have customers with balances, etc...\n  4: After finishing the entire interview click Leave "
      "to\n     close the interview\n  5: Close the company file\n  6: Re-open the company file\n\nFor now Melvar "
      "will display the company file name in place\nof the company name.",
      "Melvar Admin", QXMB_OK);
}

// Fetches the company data from QuickBooks, retrying as long as the user says Yes, and writes it
// as one record into the company's own database. Only the name is put back into the company
// record, which the caller saves. Answering No leaves the error in status, and CompanyAdd then
// gives up.
void AP_PageCompany::LoadCompanyData(QX_Status& status, QX_Recordset& company) {
  const QX_Path dbPath(company.GetFieldById(QBCompany::kServerFilePath)->GetString());
  const QX_Path quickBooksFile(company.GetFieldById(QBCompany::kQuickbooksFilePath)->GetString());
  QX_Ref<QX_Recordset> data = AP_App::GetApp()->OpenCompanyDataRecordset(status, dbPath, 0);
  if (!status.Ok()) return;
  data->AddNew(status);
  if (!status.Ok()) return;
  WaitCursor wait;
  QX_Ref<AP_QuickBooksXml> loader;
  for (;;) {
    // Each try gets a fresh loader, so nothing of a failed query is carried into the next.
    loader = QX_NEW AP_QuickBooksXml();
    loader->CompanyQuery(status, quickBooksFile);
    if (status.Ok()) break;
    BringMainWindowForward();
    if (!ShowQuickBooksAccessError(status, quickBooksFile.GetString())) return;
    // Without the reset the old error would still stand when the query is repeated.
    status.Reset();
  }
  AP_QbTableCache* records = loader->CachedRecords(AP_TableId::kCompanyData);
  // An empty answer is not an error: status stays Ok and the caller carries on with the add
  // without a company data record.
  if (!records || records->Count() == 0) {
    MessageBox("No Company data returned from QuickBooks.", kMsgCaption, QXMB_OK);
    QXU_Log("*** No Company data returned from QuickBooks ***");
    return;
  }
  QX_Record* row = data->GetRecord();
  CopyFieldsById(data->SchemaTable(), *records->Record(0), *row);
  company.GetFieldById(QBCompany::kCompanyName)->SetString(data->GetFieldById(CompanyData::kCompanyName)->GetString());
  // Set after the copy, so that the copied fields cannot overwrite it; it ties the data to the
  // company's record id.
  data->GetFieldById(CompanyData::kRecId)->SetInt32(company.GetFieldById(QBCompany::kRecId)->GetInt32());
  // Separate from the caller's status: a failed write is shown here, but the add itself goes on.
  QX_Status saved;
  data->Update(saved);
  if (!saved.Ok()) MessageBox(saved.Description().c_str(), kMsgCaption, QXMB_OK);
}

bool AP_PageCompany::ShowQuickBooksAccessError(const QX_Status& status, const QX_String& filePath) {
  QX_String text;
  // The codes have the top bit set and do not fit a signed 32-bit value: 0x8004040A would read as
  // -2147220470. Compared as unsigned, they match the labels as written.
  switch (static_cast<uint32_t>(status.GetCode())) {
    case 0x8004040A:
      text = QXU_Format(
          "The QuickBooks company file:\n'%s'\nis unable to be opened, at this time, by the Melvar "
          "applications.\n\nThe reason that the QuickBooks file cannot be opened is that the QuickBooks application "
          "has a different company file open.\n\nPlease open the file\n'%s'\nin QuickBooks and click.\nYES to retry "
          "access to QuickBooks.\nNO  to skip this step.",
          filePath.c_str(), filePath.c_str());
      break;
    case 0x80040414:
      text =
          "MelvarAdmin is not able to access QuickBooks at this time as\nthere is a window or dialog box opened "
          "within QuickBooks.\nClose the dialog box within QuickBooks and click\nYES to retry access to "
          "QuickBooks.\nNO  to skip this step\n";
      break;
    case 0x80040418:
    case 0x8004041D:
      text = QXU_Format(
          "Company file '%s' is not open in QuickBooks.\n\nPlease open the file in QuickBooks and click.\nYES to "
          "retry access to QuickBooks.\nNO  to skip this step.",
          filePath.c_str());
      break;
    default:
      // Any other error shows its own description, still with Yes and No, so these too can be
      // retried.
      text = status.Description();
  }
  return MessageBox(text.c_str(), "QuickBooks Access Error", QXMB_YESNO) == QXMB_RESULT_YES;
}

// Removing.

bool AP_PageCompany::WaitForFreeDatabases(const char* question) {
  AP_App* app = AP_App::GetApp();
  // A chain writes the databases without a database lock of its own.
  for (QX_String holder = AP_App::GetDbLockHolder(); holder != "None" || app->GetBatchChain().IsActive();
       holder = AP_App::GetDbLockHolder()) {
    // A lock holder is named as it is. When no lock is held the loop is here because of an active
    // batch chain, which runs in this program, so its own name is given.
    const QX_String text = QXU_Format(question, holder != "None" ? holder.c_str() : "MelvarAdmin");
    // OK only closes the box; the loop then reads the holder and the chain again and asks anew if
    // either is still busy.
    if (MessageBox(text.c_str(), "Databases In Use", QXMB_OKCANCEL) != QXMB_RESULT_OK) return false;
  }
  return true;
}

void AP_PageCompany::CompanyRemove(bool refreshOnly) {
  // Held to the end: a device sync must not write the databases this
  // deletes.
  std::unique_ptr<AP_DbAccessGuard> guard = AP_ClaimDbAccess(*this);
  if (!guard) return;
  QX_Status status;
  RemoveCompany(status, refreshOnly);
  // A cancelled question also returns with status Ok, so the failure box is kept for real errors.
  if (status.Ok()) return;
  QXU_Log("******* CompanyRemove() failed %s ", status.Description().c_str());
  MessageBox(status.Description().c_str(), "Company Remove Failed", QXMB_OK);
}

// Collects what belongs to the company, asks, deletes the files and then changes the records. Up
// to the file deletion nothing is altered, so a cancel or a read error costs nothing.
void AP_PageCompany::RemoveCompany(QX_Status& status, bool refreshOnly) {
  QXU_Log("CompanyRemove() clicked.");
  if (!WaitForFreeDatabases("Process %s is seems to be accessing the databases.\n\nClick OK if you wish to retry."))
    return;
  AP_App* app = AP_App::GetApp();
  const int32_t recId = GetSelectedCompanyId();
  if (!mRecords || recId == 0 || !mRecords->FindRecId(status, recId)) return;
  QX_Ref<QX_Recordset> conflicts = app->OpenConflictRecordset(status);
  if (!status.Ok()) return;
  QX_Ref<QX_Recordset> users = app->OpenUserRecordset(status);
  if (!status.Ok()) return;
  const QX_String name = mRecords->GetFieldById(QBCompany::kCompanyName)->GetString();
  const QX_String companyDb = mRecords->GetFieldById(QBCompany::kServerFilePath)->GetString();

  QX_String question = QX_String("You are about to delete the Melvar files and records for") + "\n'" + name + "'\n\n";
  // Only files that exist are named in the question, so the user is not asked about databases
  // never created.
  if (!companyDb.IsEmpty() && QXU_FileExists(QX_Path(companyDb))) question += companyDb + "\n";
  std::vector<int32_t> companyUsers;
  const int32_t userCount = users->Count(status);
  for (int32_t i = 0; i < userCount && status.Ok(); ++i) {
    users->Move(status, i);
    if (!status.Ok() || users->GetFieldById(UserConfig::kUserCompanyRecId)->GetInt32() != recId) continue;
    // Positions in the users recordset, not ids. The later passes move straight back to them, so
    // no user may be added to or deleted from this recordset in between.
    companyUsers.push_back(i);
    const QX_String userDb = users->GetFieldById(UserConfig::kUserFilePath)->GetString();
    if (!userDb.IsEmpty() && QXU_FileExists(QX_Path(userDb))) question += userDb + "\n";
  }
  int32_t conflictCount = 0;
  const int32_t allConflicts = conflicts->Count(status);
  for (int32_t i = 0; i < allConflicts && status.Ok(); ++i) {
    conflicts->Move(status, i);
    if (status.Ok() && conflicts->GetFieldById(Conflict::kCompanyRecId)->GetInt32() == recId) ++conflictCount;
  }
  if (!status.Ok()) return;
  if (conflictCount > 0) question += QXU_Format("and %d conflicts.\n", static_cast<int>(conflictCount));
  question += QX_String("\n") + "Pressing <OK> will delete these file(s)\n" +
              "Pressing <Cancel> will abort the deletion of these file(s)";
  if (MessageBox(question.c_str(), "Zell Technologies Melvar", QXMB_OKCANCEL) != QXMB_RESULT_OK) {
    QXU_Log("User Cancels Remove at msg %s", question.c_str());
    return;
  }
  QXU_Log("User says Ok to %s", question.c_str());
  // A caller that already asked for a refresh is not asked again. Yes turns this removal into a
  // refresh; No continues with the full removal.
  if (!refreshOnly &&
      MessageBox("Would you like to just delete the desktop and\npda databases in preparation for having them\nrefreshed "
                 "during the next update with QuickBooks?\n\nSelecting YES will attempt to preserve the\ncompany and "
                 "user settings.  Data will be\nreloaded from QuickBooks on the next sync.\n\nSelecting NO will "
                 "remove the company from\nMelvarAdmin completely *and* detach the\ncompany from each of the pda "
                 "users.\nThe company can be re-added at a later time.",
                 kMsgCaption, QXMB_YESNO) == QXMB_RESULT_YES) {
    QXU_Log("User chooses to refresh data files only.");
    refreshOnly = true;
  }

  // Every file goes before any record changes: a file that stays leaves
  // the records as they were.
  QXU_Log("Deleting file '%s'", companyDb.c_str());
  AP_DeleteRecordDbFile(status, companyDb);
  for (size_t k = 0; k < companyUsers.size() && status.Ok(); ++k) {
    users->Move(status, companyUsers[k]);
    const QX_String userDb = status.Ok() ? users->GetFieldById(UserConfig::kUserFilePath)->GetString() : QX_String();
    if (!status.Ok()) break;
    QXU_Log("Deleting file '%s'", userDb.c_str());
    AP_DeleteRecordDbFile(status, userDb);
  }
  if (!status.Ok()) return;

  for (size_t k = 0; k < companyUsers.size() && status.Ok(); ++k) {
    users->Move(status, companyUsers[k]);
    if (!status.Ok()) break;
    // A refresh keeps the users attached with their settings; a full removal clears the link, the
    // file path, the company name and the last sync time.
    if (!refreshOnly) {
      users->GetFieldById(UserConfig::kUserCompanyRecId)->SetInt32(0);
      users->GetFieldById(UserConfig::kUserCompanyRecIdPda)->SetInt32(0);
      users->GetFieldById(UserConfig::kUserFilePath)->SetString("");
      users->GetFieldById(UserConfig::kCompanyName)->SetString("");
      users->GetFieldById(UserConfig::kLastSyncDateTime)->SetInt32(0);
    }
    // The next transfer sends the documents' numbering and layouts again.
    for (int32_t flag : UserConfig::kDocumentChangedFlags) users->GetFieldById(flag)->SetBool(true);
    users->Update(status);
  }
  if (!status.Ok()) return;

  QXU_Log("Deleting %ld conflict records", static_cast<long>(conflictCount));
  // After a delete the next record moves into position i, so i only advances past records that
  // stay, and the count is read anew each round. With company ids 7, 7, 3 and recId 7, both
  // deletes happen at position 0; then 3 is passed and the loop ends at 1.
  for (int32_t i = 0; i < conflicts->Count(status) && status.Ok();) {
    conflicts->Move(status, i);
    if (!status.Ok()) break;
    if (conflicts->GetFieldById(Conflict::kCompanyRecId)->GetInt32() == recId)
      conflicts->Delete(status);
    else
      ++i;
  }
  if (!status.Ok()) return;

  if (refreshOnly) {
    // The next pull reloads everything into the new database.
    QX_Ref<QX_Recordset> stored = app->OpenCompanyRecordset(status);
    // Written through a separate recordset, so the tab pages' unsaved edits are not stored along
    // with the zeroed time. ReloadSelected then shows the stored record.
    if (status.Ok() && stored->FindRecId(status, recId)) {
      stored->GetFieldById(QBCompany::kLastReadDateTime)->SetInt32(0);
      stored->Update(status);
    }
    if (status.Ok()) ReloadSelected();
    return;
  }
  // Last of the record changes: an error in any earlier step returns before this, and the company
  // stays in the list.
  mRecords->Delete(status);
  if (!status.Ok()) return;
  QXU_Log("Company record removed from MelvarAdmin.krv");
  for (int32_t i = 0; i < mRecordList.ItemCount(); ++i)
    if (mRecordList.GetItemData(i) == recId) mRecordList.DeleteString(i);
  // Must precede OnCompanySelected, which asks CanLeaveRecord first: the edits belonged to the
  // record just deleted.
  SetModified(false);
  if (mRecordList.ItemCount() > 0) {
    mRecordList.SetCurSel(0);
    mRememberedCombo = 0;
    OnCompanySelected();
  } else {
    mRecordList.SetCurSel(-1);
    mRememberedCombo = 0;
    // A status of its own, so trouble with starting the blank record is not reported as a failed
    // removal; the company is gone by now.
    QX_Status added;
    mRecords->AddNew(added);
    ShowCompanyControls(false);
  }
  QXU_Log("RemoveCompany() completed successfully");
}

/*
 * Lets the administrator pick a device user, edit that user's record on the sub pages and save it,
 * and brings the user table in line with the users HotSync and ActiveSync know. OnInit() fills the
 * list and puts mRecords on one user; from then on the current record of mRecords is the user
 * being edited, and leaving it goes through ConfirmSave(). SaveUser() writes the record, after
 * flagging changed settings and settling the company. The remembered user and sub tab carry the
 * position over to the next OnInit(). Discovery works on a recordset of its own, adding users
 * before it offers to remove others.
 */
#include "AP_PageUser.h"

#include "AP_App.h"
#include "AP_ControlFieldIds.h"
#include "AP_ControlRec.h"
#include "AP_DbAccessClaim.h"
#include "AP_InstallPdaFrame.h"
#include "AP_MainFrame.h"
#include "AP_PageUserCredit.h"
#include "AP_PageUserCustomer.h"
#include "AP_PageUserEstimate.h"
#include "AP_PageUserInvoice.h"
#include "AP_PageUserItems.h"
#include "AP_PageUserPurchase.h"
#include "AP_PageUserSettings.h"
#include "AP_PageUserVendor.h"
#include "AP_Path.h"
#include "AP_RecordDbFile.h"
#include "AP_RecordLog.h"
#include "AP_RegistryKey.h"
#include "AP_ResourceIds.h"
#include "AP_Schema.h"
#include "AP_TableIds.h"
#include "AP_UserCompany.h"
#include "AP_UserDefaults.h"
#include "QX_Assert.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Log.h"
#include "QX_MessageBox.h"
#include "QX_Msg.h"
#include "QX_Record.h"
#include "QX_Ref.h"
#include "QX_Registry.h"
#include "QX_Status.h"

#include <windows.h>

#include <cstring>

using namespace AP_FieldId;

namespace {

const char* const kMsgCaption = "Melvar Admin Msg";
// Stored in kMagicNumber to mark a removed user whose record is still there. OnInit() leaves such
// users out of the list, and AddOrReactivateUsers() clears the mark when the name turns up again.
const char* const kRemoved = "Removed";

// DiscoverDeviceUsers() uses these values less one as array indexes, so they must stay 1 and 2.
const int32_t kPalm = 1, kPocketPC = 2;

struct SubPage {
  const char* title;
  uint16_t dialogId;
};
// The position in this table is the tab index, and OnInit() pairs entry i with mSubPages[i]. A new
// page has to go in at the same place here and in the constructor.
const SubPage kSubPages[AP_PageUser::kSubTabCount] = {
    {"Settings", IDD_PAGE_USER_SETTINGS}, {"Customer", IDD_PAGE_USER_CUSTOMER},
    {"Vendor", IDD_PAGE_USER_VENDOR},     {"Items", IDD_PAGE_USER_ITEMS},
    {"Invoice", IDD_PAGE_USER_INVOICE},   {"Credit Memo", IDD_PAGE_USER_CREDIT},
    {"Estimate", IDD_PAGE_USER_ESTIMATE}, {"Purchase Order", IDD_PAGE_USER_PURCHASE},
};

// The device type shown beside a user in the list: a stored type of neither
// kind shows as "Unknown" instead of the assertion PdaTypeName raises.
QX_String TypeName(int32_t pdaType) { return AP_IsKnownPdaType(pdaType) ? PdaTypeName(pdaType) : "Unknown"; }

// A library of the desktop synchronisation software, loaded from the
// program folder only (never from the current folder or the search path),
// and freed again.
class ProgramFolderLibrary {
 public:
  explicit ProgramFolderLibrary(const char* name)
      : mModule(LoadLibraryA((PTH_ProgramFolder() + name).c_str())), mError(mModule ? 0 : GetLastError()) {}
  ~ProgramFolderLibrary() {
    if (mModule) FreeLibrary(mModule);
  }
  // A copy would free the same module a second time when it is destroyed.
  ProgramFolderLibrary(const ProgramFolderLibrary&) = delete;
  ProgramFolderLibrary& operator=(const ProgramFolderLibrary&) = delete;

  bool Loaded() const { return mModule != nullptr; }
  DWORD Error() const { return mError; }
  // The pointer is good only while this object lives, since the destructor frees the library. It
  // is null when the library does not export the name, so callers test it before the call.
  template <typename Fn>
  Fn Entry(const char* name) const {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(mModule, name)));
  }

 private:
  // The order of these two members matters: members are initialised as declared, and mError needs
  // the result of the load in mModule and the last error that load left.
  HMODULE mModule;
  DWORD mError;
};

}  // namespace

AP_PageUser::AP_PageUser(QX_Wnd* parent)
    : AP_RecordListPage(parent, IDD_PAGE_USER),
      mRememberedUser(0),
      mRememberedSubTab(0),
      mSubTabs(this),
      mInstallButton(this),
      mCustomerPage(new AP_PageUserCustomer(&mSubTabs, this)) {
  // In the order of kSubPages.
  mSubPages.emplace_back(new AP_PageUserSettings(&mSubTabs, this));
  // mSubPages takes ownership here; mCustomerPage remains as a plain pointer for the filter calls
  // and must not be deleted through.
  mSubPages.emplace_back(mCustomerPage);
  mSubPages.emplace_back(new AP_PageUserVendor(&mSubTabs, this));
  mSubPages.emplace_back(new AP_PageUserItems(&mSubTabs, this));
  mSubPages.emplace_back(new AP_PageUserInvoice(&mSubTabs, this));
  mSubPages.emplace_back(new AP_PageUserCredit(&mSubTabs, this));
  mSubPages.emplace_back(new AP_PageUserEstimate(&mSubTabs, this));
  mSubPages.emplace_back(new AP_PageUserPurchase(&mSubTabs, this));
}

// The pages were given mSubTabs as their parent. Emptying the vector in the body destroys them
// while that member still exists, since members are destroyed after the body has run.
AP_PageUser::~AP_PageUser() {
  // Last made, first gone.
  while (!mSubPages.empty()) mSubPages.pop_back();
}

bool AP_PageUser::OnInit() {
  if (!OpenRecords(AP_TableId::kUserConfig, UserConfig::kRecId, IDC_USER_LIST, IDC_USER_CLOSE)) return false;
  mInstallButton.Attach(GetDlgItem(mHandle, IDC_USER_INSTALL));

  QX_Status status;
  const int32_t count = mRecords->Count(status);
  // An empty table gets a new, unsaved record, so mRecords has a current one. The IsNew() tests in
  // the other methods keep this placeholder from being saved, reloaded or remembered.
  if (count == 0) mRecords->AddNew(status);
  // The remembered user when listed, else the first listed.
  int32_t shownRecId = 0, shownEntry = -1;
  for (int32_t i = 0; i < count && status.Ok(); ++i) {
    mRecords->Move(status, i);
    if (!status.Ok() || mRecords->GetFieldById(UserConfig::kMagicNumber)->GetString() == kRemoved) continue;
    const int32_t recId = mRecords->GetFieldById(UserConfig::kRecId)->GetInt32();
    const QX_String text = mRecords->GetFieldById(UserConfig::kUserName)->GetString() + " (" +
                           TypeName(mRecords->GetFieldById(UserConfig::kPdaType)->GetInt32()) + ")";
    const int32_t entry = mRecordList.AddString(text.c_str(), recId);
    // mRememberedUser is an index into the recordset, not into the list, which lacks removed
    // users. With records 0 and 2 listed, 1 removed and 2 remembered, record 0 is taken first and
    // record 2 then replaces it; with 1 remembered, record 0 stays.
    if (shownEntry < 0 || i == mRememberedUser) {
      shownEntry = entry;
      shownRecId = recId;
    }
  }
  // The loop left the recordset on the last record it visited; the edits must go to the user
  // shown.
  if (shownEntry >= 0) mRecords->FindRecId(status, shownRecId);
  if (!status.Ok()) QXU_Log("%s", status.Description().c_str());

  mSubTabs.Attach(GetDlgItem(mHandle, IDC_USER_TABS));
  // The pages stay owned by mSubPages; the tab control gets plain pointers.
  for (int32_t i = 0; i < kSubTabCount; ++i) mSubTabs.InsertPage(kSubPages[i].title, i, mSubPages[i].get());
  mSubTabs.SelectPage(mRememberedSubTab);
  if (shownEntry < 0) {
    ShowEmptyMode();
  } else {
    ShowEditMode();
    mRecordList.SetCurSel(shownEntry);
  }
  return QX_TabCtrlPage::OnInit();
}

void AP_PageUser::ShowEditMode() {
  mSubTabs.Show(true);
  mSubTabs.Enable(true);
  mApplyButton.Show(true);
  mCancelButton.Show(true);
}

// With no listed user there is nothing to edit or apply, so the tabs and the two buttons go out of
// sight together.
void AP_PageUser::ShowEmptyMode() {
  mSubTabs.Show(false);
  mSubTabs.Enable(false);
  mApplyButton.Show(false);
  mCancelButton.Show(false);
}

void AP_PageUser::OnDestroy() {
  mSubTabs.Detach();
  mInstallButton.Detach();
  CloseRecords();
  QX_TabCtrlPage::OnDestroy();
}

bool AP_PageUser::OnCommand(uint16_t id) {
  switch (id) {
    case IDC_USER_CLOSE:
      // A save that fails keeps the window open, so the edits are not lost.
      if (ConfirmSave()) AP_App::GetMainFrame()->Close(0);
      break;
    case IDC_USER_LIST:
      OnUserSelected();
      break;
    case IDC_USER_INSTALL:
      InstallToDevice();
      break;
    case IDC_USER_REFRESH:
      ForceDataRefresh();
      break;
  }
  return AP_RecordListPage::OnCommand(id);
}

// Finds the selected user's record again and has the visible sub page show it. Both Cancel() and a
// change of user end here. It answers false, with the pages untouched, when nothing is selected or
// the record cannot be found.
bool AP_PageUser::ReloadSelected() {
  const int32_t recId = SelectedRecId();
  if (!mRecords || recId == 0) return false;
  QX_Status status;
  if (!mRecords->FindRecId(status, recId) || !status.Ok()) return false;
  // The filter's edits go with the edit record's.
  mCustomerPage->ReloadFilter();
  if (QX_TabCtrlPage* shown = mSubTabs.GetCurrentPage()) shown->Refresh();
  return true;
}

void AP_PageUser::OnUserSelected() {
  if (!mRecords || mRecords->IsNew()) return;
  // The recordset still stands on the user being left, while the list already shows the new pick.
  // Comparing the two tells a real change from a repeated report.
  const int32_t shown = mRecords->GetFieldById(UserConfig::kRecId)->GetInt32();
  // The drop-down reports one pick twice; the second finds it done.
  if (SelectedRecId() == shown) return;
  if (!ConfirmSave()) {
    // The save failed: the edits and the user they belong to stay.
    SelectListed(shown);
    return;
  }
  // Only now does the recordset move; before the save it would have taken the edits to the wrong
  // user.
  ReloadSelected();
}

std::unique_ptr<AP_DbAccessGuard> AP_PageUser::ClaimDbAccess() { return AP_ClaimDbAccess(*this); }

bool AP_PageUser::ConfirmSave() { return LeaveRecord(); }

// The guard is held until SaveUser() has returned. False means database access was not granted and
// nothing was tried; true means only that the save was tried, and the status tells whether it
// worked.
bool AP_PageUser::SaveEdits(QX_Status& status) {
  std::unique_ptr<AP_DbAccessGuard> guard = ClaimDbAccess();
  if (!guard) return false;
  SaveUser(status);
  return true;
}

// Sets the changed flag that belongs to each modified setting. It has to run before Update(), so
// that the flags are stored together with the settings they speak for.
void AP_PageUser::SetChangedFlags() {
  for (const UserConfig::GovernedField& governed : UserConfig::kSettingsGoverned) {
    if (mRecords->IsFieldModifiedById(governed.field)) mRecords->GetFieldById(governed.changedFlag)->SetBool(true);
  }
}

void AP_PageUser::SaveUser(QX_Status& status) {
  if (!mRecords || mRecords->IsNew()) return;
  if (IsDbLocked(status)) return;
  AP_App* app = AP_App::GetApp();
  QX_Ref<QX_Recordset> companies = app->OpenCompanyRecordset(status);
  if (!status.Ok()) return;
  mRecords->SaveAll();
  // Taken before the company is assigned and the record is updated, while the field still shows
  // whether the administrator changed it.
  const bool companyChanged = mRecords->IsFieldModifiedById(UserConfig::kUserCompanyRecId);
  const int32_t companyRecId = mRecords->GetFieldById(UserConfig::kUserCompanyRecId)->GetInt32();
  SetChangedFlags();
  mCustomerPage->StoreFilter();
  // A company id of 0 means no company. That case and an id that is not found both pass a null
  // recordset to AP_AssignUserCompany() below.
  const bool found = companyRecId != 0 && companies->FindRecId(status, companyRecId);
  if (!status.Ok()) return;
  // Handed over as a callback, so the question appears only if AP_AssignUserCompany() calls for
  // it. Yes answers true.
  const auto removeOld = [] {
    return QXU_MessageBox(nullptr,
                          "Warning!  You have changed the company associated with a user.\nAny data on the PDA "
                          "related to the old company will be removed\nduring the next sync process.  If you need to "
                          "save some data that\nexists currently on the PDA then click NO below, re-cradle your "
                          "PDA,\nand sync data to QuickBooks.\n\nRemove previous company data from PDA on next sync?",
                          "Melvar Admin", QXMB_YESNO, QXMB_ICON_ERROR) == QXMB_RESULT_YES;
  };
  // When this answers false, Update() is not reached and the stored record keeps its old values.
  if (!AP_AssignUserCompany(status, app->GetAdminDbPath(), *mRecords, found ? companies.Get() : nullptr, companyChanged,
                            removeOld))
    return;
  QX_SchemaTable* table = mRecords->SchemaTable();
  AP_LogRecord(table, mRecords->GetRecord(), "Old: ");
  mRecords->Update(status);
  if (status.Ok()) AP_LogRecord(table, mRecords->GetRecord(), "New: ");
}

void AP_PageUser::Apply() {
  QX_Status status;
  SaveUser(status);
  if (status.Ok()) {
    // The base class hears of the apply only after a good save; on a failure the reason is shown
    // instead.
    QX_TabCtrlPage::Apply();
    return;
  }
  MessageBox(status.Description().c_str(), kMsgCaption, QXMB_OK);
}

void AP_PageUser::Cancel() {
  ReloadSelected();
  QX_TabCtrlPage::Cancel();
}

bool AP_PageUser::QuerySave() {
  // Both positions are noted before the save, so they are kept even when it fails. The index comes
  // from the recordset, as OnInit() expects.
  if (mRecords && !mRecords->IsNew()) mRememberedUser = mRecords->CurrentIdx();
  if (mSubTabs.GetHandle()) mRememberedSubTab = mSubTabs.GetCurSel();
  // A failed save keeps the tab, the edits and their modified flag.
  if (!ConfirmSave()) return true;
  return QX_TabCtrlPage::QuerySave();
}

void AP_PageUser::Refresh() {
  if (!mRecords || mRecords->IsNew()) return;
  const int32_t shown = mSubTabs.GetCurSel();
  // The tabs between Settings and Invoice skip the requery and keep what they show.
  if (shown != kSettings && shown < kInvoice) return;
  QX_Status status;
  mRecords->Requery(status);
  if (!status.Ok()) return;
  // After the requery, Cancel() finds the selected user again by record id and redraws the sub
  // page.
  Cancel();
  QX_TabCtrlPage::Refresh();
}

void AP_PageUser::InstallToDevice() {
  // Called first because it saves pending edits and also sets mRememberedUser, the index the
  // dialog is given.
  QuerySave();
  AP_InstallPdaFrame dialog(mRememberedUser);
  dialog.DoModal(mHandle);
}

// Changes only the remembered index; the list itself follows at the next OnInit(). An unknown name
// answers false and leaves the index as it was.
bool AP_PageUser::SelectUserByName(const QX_String& name) {
  QX_Status status;
  QX_Ref<QX_Recordset> users = AP_App::GetApp()->OpenUserRecordset(status);
  if (!status.Ok()) return false;
  const int32_t count = users->Count(status);
  for (int32_t i = 0; i < count && status.Ok(); ++i) {
    users->Move(status, i);
    if (!status.Ok()) return false;
    if (users->GetFieldById(UserConfig::kUserName)->GetString() == name) {
      mRememberedUser = i;
      return true;
    }
  }
  return false;
}

// Deletes the user's desktop file, flags the document kinds as changed, and starts a batch run
// that rebuilds the data. The checks and the question come before the first change, so an early
// refusal leaves files and records alone.
void AP_PageUser::ForceDataRefresh() {
  if (!mRecords || mRecords->IsNew()) return;
  const QX_String userName = mRecords->GetFieldById(UserConfig::kUserName)->GetString();
  const QX_String userFile = mRecords->GetFieldById(UserConfig::kUserFilePath)->GetString();
  // The Update() further down writes the whole edit record, so unsaved edits would be stored along
  // with the flags.
  if (IsModified()) {
    MessageBox("You must apply any changes before running this utility.", kMsgCaption, QXMB_OK);
    return;
  }
  if (userFile.IsEmpty()) {
    MessageBox(QXU_Format("User '%s' is *not* attached to a company\nso this utility will have no effect.",
                          userName.c_str())
                   .c_str(),
               kMsgCaption, QXMB_OK);
    return;
  }
  const QX_String question = QXU_Format(
      "This utility will force a refresh of the data\nheld on the desktop (and the pda) for the\npda user '%s'.\n\nThe "
      "data is refreshed by removing some files\nfrom the desktop and then rebuilding them\nfrom data held in "
      "QuickBooks.\n\nAny data for user '%s' that is *not* already\nin QuickBooks *will* be lost.\n\nYes - to proceed "
      "to with refresh.\nNo   - to abort/cancel.",
      userName.c_str(), userName.c_str());
  if (MessageBox(question.c_str(), kMsgCaption, QXMB_YESNO) != QXMB_RESULT_YES) return;
  QXU_Log("Request for ForceDataRefresh for user '%s'", userName.c_str());
  if (!QXU_FileExists(QX_Path(userFile))) QXU_Log("User file '%s' does not exist.", userFile.c_str());
  // Held until the method returns, so it covers the deletion, the update and the start of the
  // batch run.
  std::unique_ptr<AP_DbAccessGuard> guard = ClaimDbAccess();
  if (!guard) return;
  QX_Status removed;
  AP_DeleteRecordDbFile(removed, userFile);
  // The file itself is the test, not the status of the deletion: a file that was already missing
  // counts as removed, and the refresh goes on.
  if (QXU_FileExists(QX_Path(userFile))) {
    QXU_Log("*** Unable to remove user file '%s' ***", userFile.c_str());
    MessageBox(QXU_Format("Unable to remove user file '%s'", userFile.c_str()).c_str(), kMsgCaption, QXMB_OK);
    return;
  }
  // Set only once the file is gone, and stored by the Update() below before a run is started.
  for (int32_t flag : UserConfig::kDocumentChangedFlags) mRecords->GetFieldById(flag)->SetBool(true);
  QX_Status status;
  mRecords->Update(status);
  if (!status.Ok()) {
    MessageBox(status.Description().c_str(), kMsgCaption, QXMB_OK);
    return;
  }
  QXU_Log("User file '%s' removed ok.", userFile.c_str());
  AP_App* app = AP_App::GetApp();
  QX_Ref<QX_Recordset> companies = app->OpenCompanyRecordset(status);
  if (!status.Ok()) {
    MessageBox(status.Description().c_str(), kMsgCaption, QXMB_OK);
    return;
  }
  const int32_t companyRecId = mRecords->GetFieldById(UserConfig::kUserCompanyRecId)->GetInt32();
  if (companyRecId == 0 || !companies->FindRecId(status, companyRecId)) {
    QXU_Log("*** did not find AP_QBCOMPANY_RECID for user ***");
    return;
  }
  const int32_t kDeviceInitiated = 1;
  // Here the device starts the sync, so no run begins on the desktop. The flags are already
  // stored.
  if (companies->GetFieldById(QBCompany::kSyncMethod)->GetInt32() == kDeviceInitiated) {
    QXU_Log("SyncMethod is PdaInitiated so batch run not performed.");
    return;
  }
  QXU_Log("Doing batch run to refresh data.");
  app->UnscheduleCompany(companyRecId);
  app->StartBatch(companyRecId);
  AP_App::GetMainFrame()->SelectTab(AP_MainFrame::kTabStatus);
}

// Discovery.

bool AP_PageUser::GetHotSyncUsers(QX_Status& status, QX_StringArray& names) {
  const char* const kLibrary = "Instaide.dll";
  ProgramFolderLibrary library(kLibrary);
  if (!library.Loaded()) {
    QX_String text;
    QXU_MsgFormat(text, "ERR_LOAD_PALM_DLL", "dll", kLibrary, "err", static_cast<int>(library.Error()), nullptr);
    status.SetError(text, "ERR_LOAD_PALM_DLL");
    QXU_Log("%s", text.c_str());
    return false;
  }
  typedef int16_t(WINAPI * UserCountFn)();
  typedef int16_t(WINAPI * UserFn)(uint16_t index, char* name, uint16_t* size);
  const UserCountFn userCount = library.Entry<UserCountFn>("PltGetUserCount");
  const UserFn user = library.Entry<UserFn>("PltGetUser");
  if (!userCount || !user) {
    QXU_Log("%s lacks PltGetUserCount or PltGetUser", kLibrary);
    return false;
  }
  const int16_t count = userCount();
  for (int16_t i = 0; i < count; ++i) {
    char name[80] = "";
    // Passed by address, so it is set afresh for each user; a length written by one call must not
    // limit the next.
    uint16_t size = sizeof name;
    // A name the library could not give is not taken for an empty one.
    if (user(static_cast<uint16_t>(i), name, &size) < 0) {
      QXU_Log("%s gave no user at index %d", kLibrary, static_cast<int>(i));
      continue;
    }
    // Never read past the buffer, whatever the library left in it.
    name[sizeof name - 1] = '\0';
    names.Add(QX_String(name));
  }
  return true;
}

// Lists the ActiveSync profiles by display name. Failures are only logged and the status parameter
// is unused; the return value says whether the library and its four entry points were there.
bool AP_PageUser::GetActiveSyncUsers(QX_Status&, QX_StringArray& names) {
  ProgramFolderLibrary library("CEUTIL.DLL");
  if (!library.Loaded()) {
    QXU_Log("Failed to load WinCE helper, CEUTIL.DLL");
    return false;
  }
  typedef HKEY Handle;
  typedef HRESULT(WINAPI * EnumProfilesFn)(Handle * enumeration, DWORD index, DWORD * profileId);
  typedef HRESULT(WINAPI * OpenExFn)(Handle enumeration, const char* path, BOOL create, Handle* profile);
  typedef HRESULT(WINAPI * GetStringFn)(Handle profile, const char* name, char* value, DWORD size);
  typedef HRESULT(WINAPI * CloseFn)(Handle profile);
  const EnumProfilesFn enumProfiles = library.Entry<EnumProfilesFn>("CeSvcEnumProfiles");
  const OpenExFn openEx = library.Entry<OpenExFn>("CeSvcOpenEx");
  const GetStringFn getString = library.Entry<GetStringFn>("CeSvcGetString");
  const CloseFn close = library.Entry<CloseFn>("CeSvcClose");
  if (!enumProfiles || !openEx || !getString || !close) {
    QXU_Log("CEUTIL.DLL lacks one of the CeSvc entry points");
    return false;
  }
  // Declared outside the loop because the enumeration handle is carried from one call to the next
  // and is also needed to open each profile.
  Handle enumeration = nullptr;
  DWORD profileId = 0;
  for (DWORD index = 0; enumProfiles(&enumeration, index, &profileId) == 0; ++index) {
    if (profileId == 0xFFFFFFFF) continue;
    Handle profile = nullptr;
    // The path is the profile id as eight hex digits with leading zeros, so 0x1A2B is opened as
    // "00001a2b". A profile that does not open is passed over.
    if (openEx(enumeration, QXU_Format("%08x", static_cast<unsigned>(profileId)).c_str(), FALSE, &profile) < 0)
      continue;
    char displayName[260] = "";
    if (getString(profile, "DisplayName", displayName, sizeof displayName) >= 0) {
      displayName[sizeof displayName - 1] = '\0';
      names.Add(QX_String(displayName));
    }
    // Reached with or without a display name, so an opened profile is closed either way.
    close(profile);
  }
  return true;
}

bool AP_PageUser::DiscoverDeviceUsers() {
  QX_Status status;
  QX_StringArray hotSync, activeSync;
  const bool hotSyncListed = GetHotSyncUsers(status, hotSync);
  // A failure in one family must not stop the other or the opening of the user table, so the
  // status starts clean each time.
  status.Reset();
  const bool activeSyncListed = GetActiveSyncUsers(status, activeSync);
  status.Reset();
  QX_Ref<QX_Recordset> users = AP_App::GetApp()->OpenUserRecordset(status);
  if (!status.Ok()) {
    MessageBox(status.Description().c_str());
    return false;
  }
  // Both families are added before removals are offered, so names that have just turned up are
  // already in the table.
  AddOrReactivateUsers(hotSync, *users, kPalm);
  AddOrReactivateUsers(activeSync, *users, kPocketPC);
  // Without its library a family's list says nothing of its users.
  const bool listed[] = {hotSyncListed, activeSyncListed};
  // Indexed by device type less one: kPalm, 1, uses entry 0 and kPocketPC, 2, uses entry 1.
  const QX_StringArray* lists[] = {&hotSync, &activeSync};
  for (int32_t pdaType : {kPalm, kPocketPC}) {
    if (listed[pdaType - 1])
      RemoveUnknownUsers(*lists[pdaType - 1], *users, pdaType);
    else
      QXU_Log("No %s library: its users are kept as they are", PdaTypeName(pdaType).c_str());
  }
  return true;
}

// On true the recordset stands on the first record with this name, and callers edit that record
// directly. The device type is not compared, so a name both families list finds the same record.
// False can also mean a failed read, which the status tells.
bool AP_PageUser::FindUserByName(QX_Status& status, QX_Recordset& users, const QX_String& name) {
  const int32_t count = users.Count(status);
  for (int32_t i = 0; i < count && status.Ok(); ++i) {
    users.Move(status, i);
    if (status.Ok() && users.GetFieldById(UserConfig::kUserName)->GetString() == name) return true;
  }
  return false;
}

void AP_PageUser::AddUser(QX_Status& status, QX_Recordset& users, const QX_String& name, int32_t pdaType) {
  users.AddNew(status);
  AP_ControlRec control(SvrSchema);
  if (status.Ok()) control.Open(status, PTH_MelvarAdminDbPath());
  // The id comes from the control record in the admin database, not from the user table. It is
  // asked for before any field is filled, so that a failure leaves just the empty new record to
  // cancel.
  const int32_t recId = status.Ok() ? control.NextRecId(status) : 0;
  if (!status.Ok()) {
    users.CancelNew(status);
    return;
  }
  users.GetFieldById(UserConfig::kRecId)->SetInt32(recId);
  SetNewUserDefaults(*users.GetRecord(), name, pdaType);
  SetUserPermissionDefaults(*users.GetRecord());
  users.Update(status);
}

void AP_PageUser::AddOrReactivateUsers(const QX_StringArray& names, QX_Recordset& users, int32_t pdaType) {
  for (int32_t i = 0; i < names.Count(); ++i) {
    const QX_String& name = names.GetAt(i);
    // Each name its own status: one that could not be stored (a busy
    // database) leaves the next to be tried.
    QX_Status status;
    const bool found = FindUserByName(status, users, name);
    // An active user is left as is. From here on, found means a removed user to bring back.
    if (found && users.GetFieldById(UserConfig::kMagicNumber)->GetString() != kRemoved) continue;
    if (found) {
      users.GetFieldById(UserConfig::kMagicNumber)->SetString("");
      users.Update(status);
    } else if (status.Ok()) {
      AddUser(status, users, name, pdaType);
    }
    if (!status.Ok())
      QXU_Log("User '%s' not %s: %s", name.c_str(), found ? "made active again" : "added",
              status.Description().c_str());
    else if (found)
      QXU_Log("User '%s' was previously removed, now active again", name.c_str());
    else
      QXU_Log("User '%s' automatically added", name.c_str());
  }
  if (names.Count() == 0) QXU_Log("There are no %s PDA users defined", PdaTypeName(pdaType).c_str());
}

// Offers to remove users of one device type whose names the device software no longer lists. Each
// removal needs a Yes, and deletes the user's file as well as the record.
void AP_PageUser::RemoveUnknownUsers(const QX_StringArray& names, QX_Recordset& users, int32_t pdaType) {
  QX_Status status;
  if (QX_Registry(AP_REGISTRY_KEY).GetString(status, "InactiveUsers", "") == "Leave") return;
  // A registry read that failed is not a "Leave", so its error is cleared before the walk begins.
  status.Reset();
  users.MoveFirst(status);
  while (status.Ok() && !users.Bof() && !users.Eof()) {
    const QX_String name = users.GetFieldById(UserConfig::kUserName)->GetString();
    // Users of the other type start out as known, so this list is not held against them.
    bool known = users.GetFieldById(UserConfig::kPdaType)->GetInt32() != pdaType;
    for (int32_t i = 0; i < names.Count() && !known; ++i) known = names.GetAt(i) == name;
    if (known) {
      users.MoveNext(status);
      continue;
    }
    const QX_String question = QXU_Format(
        "User '%s' seems unknown to ActiveSync or HotSync.\nIs it ok for MelvarAdmin to remove this user?",
        name.c_str());
    if (MessageBox(question.c_str(), kMsgCaption, QXMB_YESNO) != QXMB_RESULT_YES) {
      QXU_Log("User elects not to remove user '%s'.", name.c_str());
      users.MoveNext(status);
      continue;
    }
    QXU_Log("Removing user '%s' as no longer needed.", name.c_str());
    const QX_String file = users.GetFieldById(UserConfig::kUserFilePath)->GetString();
    QX_Status removed;
    AP_DeleteRecordDbFile(removed, file);
    if (!file.IsEmpty() && QXU_FileExists(QX_Path(file)))
      QXU_Log("User database file: '%s' could not be removed", file.c_str());
    // The record after a deleted one moves into its place, so the walk goes on at the same index.
    // With three users and index 1 deleted, the old index 2 is now 1 and is visited next; if index
    // 2 goes, 2 is no longer below the count of 2 and the walk ends.
    const int32_t position = users.CurrentIdx();
    users.Delete(status);
    // The status is tested twice because Count() can fail too, after Delete() succeeded.
    if (!status.Ok() || position >= users.Count(status) || !status.Ok()) return;
    users.Move(status, position);
  }
}

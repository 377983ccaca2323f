// The User page: the device users of the administration database, one at a
// time, with their settings on eight sub-pages. Saving assigns the user to
// a company and creates the user database; the page also rebuilds a user's
// desktop data from QuickBooks and opens the device installation. Users
// are not typed in here: discovery learns them from the desktop
// synchronisation software of both device families (HotSync, ActiveSync),
// adds the new ones, reactivates removed ones and offers to remove those
// neither knows any more.
#pragma once
#include "AP_RecordListPage.h"
#include "QX_BoundItem.h"
#include "QX_Button.h"
#include "QX_Recordset.h"
#include "QX_StringArray.h"
#include "QX_TabCtrl.h"

#include <cstdint>
#include <memory>
#include <vector>

class AP_DbAccessGuard;
class AP_PageUserCustomer;
class QX_SchemaTable;
class QX_Status;

class AP_PageUser : public AP_RecordListPage {
  QX_DECLARE_TYPE(AP_PageUser, AP_RecordListPage)
 public:
  enum SubTab { kSettings, kCustomer, kVendor, kItems, kInvoice, kCredit, kEstimate, kPurchase, kSubTabCount };

  explicit AP_PageUser(QX_Wnd* parent);
  ~AP_PageUser() override;

  bool OnCommand(uint16_t id) override;
  bool OnInit() override;
  void Refresh() override;
  void OnDestroy() override;
  void Apply() override;
  void Cancel() override;
  // Remembers the user and sub-tab, then the save question; true keeps the
  // User tab (the save failed).
  bool QuerySave() override;

  // The program's whole command line naming a user (exactly): the page
  // will show that user; true when there is one.
  bool SelectUserByName(const QX_String& name);
  // Adds, reactivates and offers to remove device users; false only when
  // the user table cannot be opened (said in a box).
  bool DiscoverDeviceUsers();
  // The save of the shown user; the outcome is in the status.
  void SaveUser(QX_Status& status);
  // The save question; true when the page may be left.
  bool ConfirmSave();
  // The users with the edit record the sub-pages edit; null while the page
  // has no window.
  QX_BoundRecordset* GetUserRecordset() { return mRecords.get(); }

  // The names the desktop synchronisation libraries of the program folder
  // list; false, the list empty, when the library or one of its entry
  // points is missing.
  static bool GetHotSyncUsers(QX_Status& status, QX_StringArray& names);
  static bool GetActiveSyncUsers(QX_Status& status, QX_StringArray& names);

 private:
  bool SaveEdits(QX_Status& status) override;
  void OnUserSelected();
  void ForceDataRefresh();
  void InstallToDevice();
  void SetChangedFlags();
  void ShowEditMode();
  void ShowEmptyMode();
  // Moves the users to the selected entry's record, which drops the edits;
  // then the shown sub-page shows it. False when there is none.
  bool ReloadSelected();
  // The database access the device syncs share, asked for until granted or
  // the administrator gives up (null).
  std::unique_ptr<AP_DbAccessGuard> ClaimDbAccess();

  void AddOrReactivateUsers(const QX_StringArray& names, QX_Recordset& users, int32_t pdaType);
  void RemoveUnknownUsers(const QX_StringArray& names, QX_Recordset& users, int32_t pdaType);
  static bool FindUserByName(QX_Status& status, QX_Recordset& users, const QX_String& name);
  static void AddUser(QX_Status& status, QX_Recordset& users, const QX_String& name, int32_t pdaType);

  int32_t mRememberedUser;
  int32_t mRememberedSubTab;
  QX_TabCtrl mSubTabs;
  QX_Button mInstallButton;
  std::vector<std::unique_ptr<QX_TabCtrlPage>> mSubPages;

  // The Customer sub-page, among mSubPages: the save stores its filter.
  AP_PageUserCustomer* mCustomerPage;
};

// The Company page: the QuickBooks companies attached to the program, one
// at a time, with their settings on six tab pages. Add attaches the company
// open in QuickBooks (its record, database and company data), Remove deletes
// a company's database files and conflicts and, unless only its data is to
// be refreshed, its record; Apply saves what the tab pages edited.
#pragma once
#include "AP_PageCompanyDetails.h"
#include "AP_PageCompanyItems.h"
#include "AP_PageCompanySettings.h"
#include "AP_PageCompanySyncMethod.h"
#include "AP_PageCompanySyncRes.h"
#include "AP_PageCompanyUsers.h"
#include "AP_RecordListPage.h"
#include "QX_Button.h"
#include "QX_Path.h"
#include "QX_Recordset.h"
#include "QX_Seam.h"
#include "QX_TabCtrl.h"

#include <cstdint>
#include <memory>

class QX_Status;

class AP_PageCompany : public AP_RecordListPage {
  QX_DECLARE_TYPE(AP_PageCompany, AP_RecordListPage)
 public:
  enum InnerTab { kDetails, kBarcodes, kItems, kSyncRes, kSyncMethod, kUsers, kInnerTabCount };

  explicit AP_PageCompany(QX_Wnd* parent);
  ~AP_PageCompany() override;

  bool OnCommand(uint16_t id) override;
  bool OnInit() override;
  // From the main window: the Users tab shows the users again.
  void Refresh() override;
  void OnDestroy() override;
  void Apply() override;
  void Cancel() override;
  // Remembers the company and the tab page, then the save question; true
  // keeps the Company tab (the save failed).
  bool QuerySave() override;

  // The companies; the current record is the selected company and its edit
  // copy holds what the tab pages edited. Null while the page has no window.
  QX_BoundRecordset* GetCompanyRecordset() { return mRecords.get(); }
  // The record id of the selected company; 0 without one.
  int32_t GetSelectedCompanyId();
  // Writes the tab pages' edits onto the selected company's stored record.
  void SaveCompany(QX_Status& status);
  // Deletes the company's database files, its users' and its conflicts;
  // unless refreshOnly (or the administrator asks for it), also its record,
  // detaching its users. The caller holds the database access guard.
  void RemoveCompany(QX_Status& status, bool refreshOnly);

  // The Db Check... button: checks every database, shows the outcome and,
  // when the administrator asks for it, prepares their rebuild.
  void DbCheck();
  // Deletes the company and user databases and, with the administration
  // database sound, the conflicts, for the rebuild.
  void RemoveDatabasesForRebuild(QX_Status& status, bool adminDamaged);

  // The save question; true when the page may leave the record.
  bool CanLeaveRecord();
  // Shows the company of the selected entry; false when the edits stay.
  bool OnCompanySelected();
  // Attaches the company whose file is open in QuickBooks.
  void CompanyAdd();
  // Asks for the database access and removes the selected company.
  void CompanyRemove(bool refreshOnly);
  // QuickBooks' company data into the new company's database; the record's
  // name becomes the company's name in QuickBooks.
  void LoadCompanyData(QX_Status& status, QX_Recordset& company);
  // The retry question for a failed QuickBooks access; true for Yes.
  bool ShowQuickBooksAccessError(const QX_Status& status, const QX_String& filePath);

  // How long Add lets a QuickBooks window it found settle before asking it
  // for the company data; tests put in 0.
  static QX_Seam<uint32_t> sQuickBooksSettleMs;

 private:
  bool SaveEdits(QX_Status& status) override;
  void ShowCompanyControls(bool show);
  // Moves the companies to the selected entry's record, which drops the
  // edits, and lets the shown tab page show it.
  void ReloadSelected();
  bool FindCompanyFile(QX_Status& status, const QX_Path& quickBooksFile);
  void ShowNoCompanyName();
  // After a refused or failed Add: the selected company again, or the new
  // record of an empty table.
  void BackToSelected();
  // Asks question (its %s names the process that holds the databases) until
  // no other process holds them and no chain writes them; false when the
  // administrator cancels.
  bool WaitForFreeDatabases(const char* question);

  int32_t mRememberedCombo;
  int32_t mRememberedTab;
  QX_TabCtrl mTabs;
  QX_Button mAddButton;
  QX_Button mRemoveButton;
  AP_PageCompanyDetails mPageDetails;
  AP_PageCompanySettings mPageSettings;
  AP_PageCompanySyncMethod mPageSyncMethod;
  AP_PageCompanySyncRes mPageSyncRes;
  AP_PageCompanyUsers mPageUsers;
  AP_PageCompanyItems mPageItems;
};

// The administration program's application object: finds the program's
// files and registers them, prepares the databases, creates the main window,
// applies the transaction server's settings, and offers the pages the
// services they share (recordsets of the administration database, the
// holder of the databases, the notification-area icon).
#pragma once
#include "AP_BatchChain.h"
#include "AP_Schedule.h"
#include "QX_App.h"
#include "QX_BoundRecordset.h"
#include "QX_Path.h"
#include "QX_Recordset.h"
#include "QX_Ref.h"
#include "QX_Seam.h"
#include "QX_String.h"
#include "QX_TrayIcon.h"

#include <cstdint>
#include <memory>

class AP_MainFrame;
class QX_Status;

class AP_App : public QX_App {
 public:
  // This computer's address as dotted text.
  typedef QX_String (*LocalAddressFn)();
  static QX_Seam<LocalAddressFn> sLocalAddress;

  AP_App();
  // Removes the notification-area icon and closes a main window still open.
  ~AP_App() override;

  void Init(QX_Status& status) override;
  void InitInstance(QX_Status& status) override;
  void ExitInstance() override {}
  void OnDbOpenFirst(QX_Status&, int, int) override {}
  void OnDbCloseLast(QX_Status&) override {}

  static AP_App* GetApp();
  static AP_MainFrame* GetMainFrame();

  QX_Path GetAdminDbPath() const { return mAdminDbPath; }
  QX_Path GetIniPath() const { return mIniPath; }
  QX_Path GetLogPath() const { return mLogPath; }
  QX_String GetAppCommandLine() const { return mCommandLineCopy; }
  bool IsTrayMode() const { return mTrayMode; }
  void SetTrayMode(bool trayMode) { mTrayMode = trayMode; }
  bool IsDeveloperMode() const { return mDeveloperMode; }
  QX_TrayIcon& GetTrayIcon() { return mTrayIcon; }
  AP_Schedule& GetSchedule() { return mSchedule; }
  static const char* GetVersion();
  static const char* GetBuildStamp();

  // The first IPv4 address of this computer; empty when any step fails.
  static QX_String GetLocalIpAddress();
  // DbLock when it names a holder, else the semaphore's DbLockProcess; empty
  // when the registry cannot be read. Anything but "None" means busy.
  static QX_String GetDbLockHolder();

  // Recordsets of the administration database ordered by record id; unset
  // when the status failed. Companies and conflicts create their table when
  // it is missing, users do not.
  QX_Ref<QX_Recordset> OpenUserRecordset(QX_Status& status);
  QX_Ref<QX_Recordset> OpenCompanyRecordset(QX_Status& status);
  QX_Ref<QX_Recordset> OpenConflictRecordset(QX_Status& status);
  // The edit recordset of a page over a table of the administration
  // database (created when missing), ordered by keyFieldId; null when the
  // status failed.
  std::unique_ptr<QX_BoundRecordset> OpenBoundRecordset(QX_Status& status, int32_t tableId, int32_t keyFieldId);
  // CompanyData of a company database, created when missing; a record id
  // other than 0 positions on it and fails with ERR_QB_COMPANY_REC when
  // there is none.
  QX_Ref<QX_Recordset> OpenCompanyDataRecordset(QX_Status& status, const QX_Path& companyDbPath, int32_t recId);
  // A table of the company's database in table order, on its first record;
  // unset when no company has that id or the open fails.
  QX_Ref<QX_Recordset> OpenCompanyTable(QX_Status& status, int32_t companyRecId, int32_t tableId);
  // The record id of the company's user after previousUserRecId in record id
  // order (the first for 0); 0 when there is none or the previous user is
  // gone.
  int32_t NextUserOfCompany(QX_Status& status, int32_t companyRecId, int32_t previousUserRecId);
  // Beside the company database: "<company file>_<user>_<Palm|CE>.krv".
  static QX_Path BuildUserDbPath(const QX_String& userName, const QX_Path& companyDbPath, int32_t pdaType);
  // A company database that cannot be read gets its last-read time cleared,
  // so that the next QuickBooks-to-company step loads everything.
  void CheckCompanyServerDb(int32_t companyRecId);

  // The timed updates: every company in timer mode gets an entry at its next
  // occurrence; the schedule is rebuilt at start-up and whenever company
  // settings are saved, and renewed after each batch.
  void ScheduleAllCompanies();
  // Adds the company's next entry when its record is in timer mode.
  void ScheduleCompany(QX_Recordset& company);
  // Replaces the company's entry by its next occurrence.
  void RescheduleCompany(int32_t companyRecId);
  // True when the company had an entry, now removed.
  bool UnscheduleCompany(int32_t companyRecId);

  // The batch chains; each request waits in one queue until the poll
  // starts it. A timed batch of a whole company:
  void StartBatch(int32_t companyRecId) { mBatchChain.Request(AP_BatchChain::kTimedBatch, companyRecId, 0); }
  // The desktop synchronisation conduit's round trip of one user.
  void StartRoundTrip(int32_t companyRecId, int32_t userRecId) {
    mBatchChain.Request(AP_BatchChain::kRoundTrip, companyRecId, userRecId);
  }
  void StartUpdate(int32_t companyRecId, int32_t userRecId) {
    mBatchChain.Request(AP_BatchChain::kUpdate, companyRecId, userRecId);
  }
  // The main window's one-second timer.
  void OnSchedulePoll();
  // The conduit's screen update: every open database re-reads its file,
  // then the visible page is refreshed; while a chain is active, once it
  // has ended.
  void OnScreenUpdateRequest();
  AP_BatchChain& GetBatchChain() { return mBatchChain; }
  AP_ProgressStatus& GetProgressStatus() { return mBatchChain.GetProgress(); }

  // Hides the main window behind the notification-area icon.
  void MoveToTray();
  // Applies the server settings of the registry, writing the missing ones
  // with their defaults, and starts the transaction server when asked to.
  void LoadServerSettings(QX_Status& status);

  // Callback message of the notification-area icon.
  static const UINT kTrayMessage = 1223;

  // The main window has gone.
  void MainFrameDestroyed() { mMainFrame = nullptr; }

 private:
  void RegisterPaths();
  // Start-up steps 3 and 4: the database lock and the upgrade; false ends
  // start-up.
  bool CheckDatabaseLock(QX_Status& status);
  // Tells why: a window that fails for a user fails for a reason they can
  // act on (out of window handles, a damaged program file).
  static void MainWindowFailed(QX_Status& status, uint32_t error);
  bool UpgradeDatabases(QX_Status& status);
  // Moves the ".krv" files of the program folder into a new folder of their
  // own, so that start-up can go on with empty databases.
  void SetAsideDatabases(QX_Status& status, QX_Path& folder);
  void StartServer(QX_Status& status);
  // A box of the start-up, told in the log first: on a display no one looks
  // at (scripts/run's virtual one) the program would wait unseen, and the
  // log is where its console learns what the box says.
  static int StartUpBox(const char* text, const char* caption, int kind, int icon);

  bool mDeveloperMode;
  bool mTrayMode;
  QX_Path mIniPath;
  QX_Path mLogPath;
  QX_Path mAdminDbPath;
  QX_String mCommandLineCopy;
  AP_Schedule mSchedule;
  QX_TrayIcon mTrayIcon;
  AP_MainFrame* mMainFrame;
  AP_BatchChain mBatchChain;
  bool mScreenUpdateWaiting;
};

/*
 * Brings the administration program up and down and opens the databases for the rest of it. Init
 * works out the file paths and registers them; InitInstance then goes through a fixed order of
 * schemas, database lock, upgrade, print layouts, schedule, main window and server settings, and a
 * stage that fails keeps the later ones from running. From then on OnSchedulePoll drives the batch
 * chain, which comes back here for recordsets, for the next user of a company and for the renewal
 * of its timed entry. The schedule is shared by both sides: it is filled here and emptied by the
 * chain's poll.
 */
#include "AP_App.h"

#include "AP_ControlFieldIds.h"
#include "AP_DbLock.h"
#include "AP_DbUpgrade.h"
#include "AP_ListFieldIds.h"
#include "AP_MainFrame.h"
#include "AP_Path.h"
#include "AP_PrintLayoutProvider.h"
#include "AP_RegistryKey.h"
#include "AP_ResourceIds.h"
#include "AP_Schema.h"
#include "AP_SocketServer.h"
#include "AP_SvrSyncPdaToUsr.h"
#include "AP_TableIds.h"
#include "AP_UserDefaults.h"
#include "QX_AppVersion.h"
#include "QX_DateTime.h"
#include "QX_Db.h"
#include "QX_DbDbTableCreate.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Filter.h"
#include "QX_Log.h"
#include "QX_MessageBox.h"
#include "QX_Msg.h"
#include "QX_Registry.h"
#include "QX_SchemaTable.h"
#include "QX_StringArray.h"
#include "QX_Status.h"

#include <winsock2.h>
#include <commctrl.h>

#include <cstring>

using namespace AP_FieldId;

namespace {

const char* const kZellTitle = "Zell Technologies Melvar";
const char* const kAdminMsgTitle = "Melvar Admin Msg";
const char* const kUpgradeTitle = "Melvar DbUpgrade failed";
const char* const kPpp = "ppp_peer";

// The schemas are process-wide and must be built once only.
void BuildSchemasOnce() {
  // The comma expression runs AP_SchemaInit and yields true. As the initialiser of a
  // function-local static it runs on the first call only, however often the function is called.
  static const bool built = (AP_SchemaInit(), true);
  (void)built;
}

// A stored address the computer's own may replace: a dotted number, not a
// name such as "ppp_peer".
bool IsDottedNumber(const QX_String& address) {
  // Only letters and dots are looked at: "ppp_peer" ends at its first letter, a bare number fails
  // for having no dots, and a text with three dots and no letters passes without a check of its
  // number ranges.
  int dots = 0;
  for (const char* p = address.c_str(); *p; ++p) {
    if (*p == '.') ++dots;
    if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z')) return false;
  }
  return dots == 3;
}

// A table of the company schema (which also describes the administration
// database) in the file, ordered by the index (-1: table order).
QX_Ref<QX_Recordset> OpenSvrTable(QX_Status& status, const QX_Path& path, int32_t tableId, int32_t indexId,
                                  bool create) {
  // The table is looked up in SvrSchema, so BuildSchemasOnce must have run before the first call.
  // The same lookup serves the administration database and the company databases; only the path
  // tells them apart.
  QX_SchemaTable* schemaTable = SvrSchema.FindTable(tableId);
  QX_Ref<QX_Recordset> rs(QX_NEW QX_Recordset(QX_NEW QX_Filter(schemaTable, indexId)));
  if (path.IsEmpty()) {
    status.SetDesc("*** PTH_MelvarAdminDbPath() failed to return path.  Please report the circumstances of this error "
                   "to Support ***");
    return QX_Ref<QX_Recordset>();
  }
  QX_Ref<QX_DbDbTableCreate> tableCreate(QX_NEW QX_DbDbTableCreate(path, create));
  rs->Open(status, tableCreate.Get());
  // A recordset that failed to open is not handed out: the caller gets an unset reference and must
  // test the status before using it.
  return status.Ok() ? rs : QX_Ref<QX_Recordset>();
}

QX_String SystemLocalAddress() { return AP_App::GetLocalIpAddress(); }

}  // namespace

// LoadServerSettings asks for the address through this pointer and not by calling
// GetLocalIpAddress itself, so another function put here changes what the settings are compared
// with.
QX_Seam<AP_App::LocalAddressFn> AP_App::sLocalAddress(&SystemLocalAddress);

// The main window stays null until InitInstance creates it, and becomes null again through
// MainFrameDestroyed. Users of GetMainFrame have to test for both.
AP_App::AP_App() : mDeveloperMode(false), mTrayMode(false), mMainFrame(nullptr), mScreenUpdateWaiting(false) {}

AP_App::~AP_App() {
  // The chain goes first: ending it waits for the worker, renews the company's schedule entry,
  // sets the icon and refreshes a page, so the window, the icon and the schedule must still exist.
  mBatchChain.Shutdown();
  mTrayIcon.SetIcon(0, 0);
  if (mMainFrame) {
    // The local pointer keeps the object within reach of delete, should MainFrameDestroyed clear
    // mMainFrame in the course of Destroy.
    AP_MainFrame* frame = mMainFrame;
    frame->Destroy();
    delete frame;
  }
}

// The cast is unchecked: the one application instance must be an AP_App. It is null before that
// object exists, which GetMainFrame allows for.
AP_App* AP_App::GetApp() { return static_cast<AP_App*>(QX_App::mInstance); }

AP_MainFrame* AP_App::GetMainFrame() { return GetApp() ? GetApp()->mMainFrame : nullptr; }

const char* AP_App::GetVersion() { return QX_APP_VERSION; }
const char* AP_App::GetBuildStamp() { return "Mar 18, 2014 @ 15:28"; }

void AP_App::Init(QX_Status&) {
  char module[MAX_PATH + 1] = "";
  // The size passed is one less than the zero-filled buffer, so a path cut at MAX_PATH characters
  // still ends in a zero.
  GetModuleFileNameA(nullptr, module, MAX_PATH);
  const QX_Path program(module);
  const QX_String name = program.GetName();
  const QX_Path folder = PTH_ProgramFolder();
  mIniPath = folder + (name + ".ini").c_str();
  mLogPath = folder + (name + ".log").c_str();
  // RegisterPaths writes this path to the registry, so it must be set before that call.
  mAdminDbPath = PTH_MelvarAdminDbPath();
  RegisterPaths();

  // The caller's status is left alone: a registry that cannot be read does not stop the program
  // here.
  QX_Status status;
  const QX_String state = QX_Registry(AP_REGISTRY_KEY).GetString(status, "AdminWindowState", "Maximized");
  // Any stored state other than "Maximized" starts the program in the notification area. A value
  // that is not there counts as "Maximized" through the default, so a first start shows the
  // window.
  mTrayMode = state != "Maximized";
  mDeveloperMode = true;
}

// The three entries are independent: a failure is told in a box, the status is reset and the next
// entry is still tried.
void AP_App::RegisterPaths() {
  QX_Registry registry(AP_REGISTRY_KEY);
  QX_Status status;
  registry.SetString(status, "AdminDb", mAdminDbPath.c_str());
  if (!status.Ok()) QXU_MessageBox(nullptr, status.Description().c_str(), kZellTitle, QXMB_OK, QXMB_ICON_ERROR);

  status.Reset();
  char module[MAX_PATH + 1] = "";
  GetModuleFileNameA(nullptr, module, MAX_PATH);
  registry.SetString(status, "AdminExe", module);
  if (!status.Ok())
    QXU_MessageBox(nullptr, "Unable to set admin exe path into registry", kZellTitle, QXMB_OK, QXMB_ICON_ERROR);

  // A holder of this program's own left behind by an abnormal end.
  status.Reset();
  // Only this family's three names are cleared; another holder's name stays. A left-over
  // "MelvarAdmin", which a timed batch writes, would otherwise make every poll of the batch chain
  // return before starting anything.
  const QX_String holder = registry.GetString(status, "DbLock", "None");
  if (status.Ok() && (holder == "MelvarAdmin" || holder == "MelvarDbValidator" || holder == "MelvarDbViewer"))
    registry.SetString(status, "DbLock", "None");
  // Covers both the read and the write above, as they share one status.
  if (!status.Ok())
    QXU_MessageBox(nullptr, "Unable to clear DbLock value in registry", kZellTitle, QXMB_OK, QXMB_ICON_ERROR);
}

void AP_App::InitInstance(QX_Status& status) {
  mCommandLineCopy = GetCommandLine();
  // These are static members of the window class, so they have to be set before the main window is
  // created below.
  QX_Wnd::sClassName = "MelvarAdmin";
  QX_Wnd::sAppInstanceHandle = GetInstanceHandle();
  QX_Wnd::sLargeIconId = IDI_PROGRAM;
  QX_Wnd::sSmallIconId = IDI_PROGRAM_SMALL;
  // Registers the window classes of the date, tab, list and progress controls. A window that holds
  // one of them cannot create it before this is done.
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_DATE_CLASSES | ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES |
                                                        ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  const DWORD started = GetTickCount();
  DWORD stepStart = started;
  // Each call logs the time since the previous one and starts the next measurement. The unsigned
  // subtraction stays right when the tick counter wraps: from 4294967000 to 704 gives 1000 ms.
  auto stepDone = [&stepStart](const char* step) {
    const DWORD now = GetTickCount();
    QXU_Log("Start-up step '%s' took %lu ms", step, static_cast<unsigned long>(now - stepStart));
    stepStart = now;
  };

  // Everything below that opens a table looks it up in the schemas, so they come first.
  BuildSchemasOnce();
  stepDone("schemas");
  // Both checks show their own boxes, so start-up ends here without the general error box further
  // down.
  if (!CheckDatabaseLock(status)) return;
  if (!UpgradeDatabases(status)) return;
  stepDone("database upgrade");

  AP_PrintLayoutProvider::CreateDefaults(status);
  stepDone("print layouts");
  if (status.Ok()) {
    // Keeps a status of its own: companies that cannot be read are logged and start-up goes on
    // without timed updates.
    ScheduleAllCompanies();
    stepDone("schedule");
    mMainFrame = new AP_MainFrame();
    // A failure goes into the status, which skips both the showing of the window and the server
    // settings and ends in the error box below.
    if (!mMainFrame->Create(false)) MainWindowFailed(status, mMainFrame->GetCreateError());
    GetProgressStatus().SetRefreshWindow(mMainFrame->GetHandle());
    stepDone("main window");
  }
  if (status.Ok()) {
    if (mTrayMode) {
      MoveToTray();
    } else {
      ShowWindow(mMainFrame->GetHandle(), GetShowMode());
      UpdateWindow(mMainFrame->GetHandle());
    }
    // Comes after the window is shown or hidden, as it may stop to ask about the address or to
    // report a server that did not start.
    LoadServerSettings(status);
    stepDone("server settings");
  }
  if (!status.Ok()) {
    StartUpBox(status.Description().c_str(), kAdminMsgTitle, QXMB_OK, QXMB_ICON_ERROR);
    return;
  }
  // The resources hold no accelerator table: the loop translates every
  // message directly.
  LoadAccelerators(128);
  QXU_Log("Start-up took %lu ms", static_cast<unsigned long>(GetTickCount() - started));
}

void AP_App::MainWindowFailed(QX_Status& status, uint32_t error) {
  // Without an error number there is no system text to add, so the plain sentence has to do.
  if (error == 0) {
    status.SetDesc("The main window could not be created.");
    return;
  }
  QX_Status system;
  QXU_StatusFromSystemError(system, error);
  QX_String reason = system.Description();
  // System messages usually end in a line break, which would push the error number onto a line of
  // its own.
  reason.TrimRight();
  status.SetDesc(QXU_Format("The main window could not be created.\n  System msg is: %s (error %lu)", reason.c_str(),
                            static_cast<unsigned long>(error)));
  status.SetCode(static_cast<int32_t>(error));
}

bool AP_App::CheckDatabaseLock(QX_Status& status) {
  // The lock is taken only to find out whether another holder has the databases, and is given back
  // at once. It is not held during the upgrade that follows.
  if (AcquireDbLock(status, "Melvar Admin Initialize", true, false)) {
    QX_Status released;
    ReleaseDbLock(released);
    return true;
  }
  QX_String text;
  QXU_MsgFormat(text, "ERR_DB_LOCK", "user", GetDbLockHolder().c_str(), nullptr);
  // Whatever AcquireDbLock left in the status gives way to ERR_DB_LOCK with the holder's name, so
  // that the caller sees the same error as the user.
  status.Reset();
  status.SetError(text, "ERR_DB_LOCK");
  StartUpBox(text.c_str(), "Database Locked!", QXMB_OK, QXMB_ICON_ERROR);
  return false;
}

// True means that start-up may go on: either the upgrade worked or the old files are out of the
// way. On false the status still holds the reason, that of the upgrade when the user says no, or
// that of the move when it failed.
bool AP_App::UpgradeDatabases(QX_Status& status) {
  DbUpgrade(status);
  if (status.Ok()) return true;
  const QX_Path folder = PTH_ProgramFolder();
  const QX_String question = QXU_Format(
      "DbUpgrade() failed with message:\n%s\n\nIf you are unable to resolve the error preventing\na successful upgrade "
      "of the Melvar databases then\nit is recommended that you allow me to delete all\nfiles with a KRV extension "
      "from the folder:\n   %s\n\nClick YES to attempt to delete files.",
      status.Description().c_str(), folder.c_str());
  if (StartUpBox(question.c_str(), kUpgradeTitle, QXMB_YESNO, QXMB_ICON_QUESTION) != QXMB_RESULT_YES) {
    QXU_Log("*** User elects not to allow delete of *.krv files. ***");
    return false;
  }
  // The upgrade's failure has been answered. Left in place, it would stop the move loop before its
  // first file and end start-up later on.
  status.Reset();
  // The databases are moved aside rather than deleted: they hold every
  // company's and user's data, and the administrator may still want them.
  QX_Path setAside;
  SetAsideDatabases(status, setAside);
  if (!status.Ok()) {
    // The text is passed as an argument, not as the format, so a percent sign in a file name is
    // printed as it stands.
    QXU_Log("%s", status.Description().c_str());
    const QX_String text = QXU_Format(
        "Attempt to delete files failed.\n\nIt is suggested you remove any KRV files from:\n   %s\nmanually using "
        "Windows Explorer and then restart MelvarAdmin.",
        folder.c_str());
    StartUpBox(text.c_str(), kUpgradeTitle, QXMB_OK, QXMB_ICON_ERROR);
    return false;
  }
  QXU_Log("The databases of the failed upgrade were moved to '%s'.", setAside.c_str());
  return true;
}

void AP_App::SetAsideDatabases(QX_Status& status, QX_Path& setAside) {
  const QX_Path folder = PTH_ProgramFolder();
  QX_StringArray names;
  QXU_FindFiles(names, folder, "*.krv");
  const QX_String stamp = QXU_TimeNow().Format("%Y%m%d_%H%M%S");
  // The first choice is "UpgradeFailed_<stamp>"; if that exists, "UpgradeFailed_<stamp>_2" is
  // tried, then "_3" and so on. Each set-aside thus gets a folder of its own, even two within one
  // second, and no earlier set is mixed with a new one.
  setAside = folder + ("UpgradeFailed_" + stamp).c_str();
  for (int32_t n = 2; QXU_FileExists(setAside); ++n)
    setAside = folder + QXU_Format("UpgradeFailed_%s_%d", stamp.c_str(), n).c_str();
  if (!QXU_CreateDirectory(setAside)) {
    status.SetDesc(QXU_Format("Cannot create the folder '%s'.", setAside.c_str()));
    return;
  }
  // Stops at the first file that cannot be moved. Files moved before it stay in the new folder and
  // the rest stay in the program folder.
  for (int32_t i = 0; i < names.Count() && status.Ok(); ++i)
    QXU_FileMove(status, folder + names.GetAt(i).c_str(), setAside + names.GetAt(i).c_str());
}

void AP_App::OnSchedulePoll() {
  // A poll that ends a chain returns without starting another, so a waiting screen update gets its
  // turn below before the next chain can begin.
  mBatchChain.Poll();
  if (mScreenUpdateWaiting && !mBatchChain.IsActive()) {
    // Cleared before the call, as the request would set it again if it had to wait once more.
    mScreenUpdateWaiting = false;
    OnScreenUpdateRequest();
  }
}

void AP_App::OnScreenUpdateRequest() {
  // Re-reading the structure under a running merge would change its
  // databases beneath it.
  if (mBatchChain.IsActive()) {
    // One flag stands for any number of requests: three that arrive during a chain lead to a
    // single re-read after it.
    mScreenUpdateWaiting = true;
    return;
  }
  QX_Status status;
  QX_Db::ReadStructureAll(status);
  // A file busy with a device's or a batch's work keeps what it showed; the
  // page reads it afresh next time.
  if (!status.Ok()) QXU_Log("*** Screen update: %s ***", status.Description().c_str());
  if (mMainFrame) mMainFrame->RefreshPage(0);
}

void AP_App::MoveToTray() {
  // There must be a window to hide, and the icon needs its handle to send kTrayMessage to.
  if (!mMainFrame) return;
  mTrayIcon.Create(mMainFrame->GetHandle(), kTrayMessage, IDM_TRAY);
  mTrayIcon.SetIcon(IDI_TRAY_STILL, IDS_TRAY_TIP);
  ShowWindow(mMainFrame->GetHandle(), SW_HIDE);
}

QX_String AP_App::GetLocalIpAddress() {
  WSADATA data;
  // Winsock was not started in this case, so WSACleanup must not be called; on every other path it
  // is.
  if (WSAStartup(MAKEWORD(1, 1), &data) != 0) return QX_String();
  QX_String address;
  char host[500] = "";
  if (gethostname(host, sizeof host) == 0) {
    const hostent* entry = gethostbyname(host);
    // Only an IPv4 entry with at least one address is used. On a computer with several addresses
    // the first in the list is taken.
    if (entry && entry->h_addrtype == AF_INET && entry->h_addr_list && entry->h_addr_list[0]) {
      in_addr first;
      // The list holds plain char pointers; copying the bytes avoids reading them through a
      // pointer of another type.
      memcpy(&first, entry->h_addr_list[0], sizeof first);
      // The dotted text lies in a buffer of Winsock's own, so it is taken over before WSACleanup.
      address = inet_ntoa(first);
    }
  }
  WSACleanup();
  return address;
}

QX_String AP_App::GetDbLockHolder() {
  QX_Status status;
  const QX_String holder = QX_Registry(AP_REGISTRY_KEY).GetString(status, "DbLock", "None");
  // Empty differs from "None", so a registry that cannot be read counts as busy.
  if (!status.Ok()) return QX_String();
  if (holder != "None") return holder;
  QX_String process;
  GetDbLockProcess(process, status);
  return status.Ok() ? process : QX_String();
}

QX_Ref<QX_Recordset> AP_App::OpenUserRecordset(QX_Status& status) {
  // The record id index matters: NextUserOfCompany walks forward in this order and relies on each
  // later record having a higher id.
  return OpenSvrTable(status, mAdminDbPath, AP_TableId::kUserConfig, UserConfig::kRecId, false);
}

QX_Ref<QX_Recordset> AP_App::OpenCompanyRecordset(QX_Status& status) {
  return OpenSvrTable(status, mAdminDbPath, AP_TableId::kQBCompany, QBCompany::kRecId, true);
}

std::unique_ptr<QX_BoundRecordset> AP_App::OpenBoundRecordset(QX_Status& status, int32_t tableId,
                                                              int32_t keyFieldId) {
  std::unique_ptr<QX_BoundRecordset> recordset(
      new QX_BoundRecordset(QX_NEW QX_Filter(SvrSchema.FindTable(tableId), keyFieldId)));
  QX_Ref<QX_DbDbTableCreate> create(QX_NEW QX_DbDbTableCreate(mAdminDbPath, true));
  recordset->Open(status, create.Get());
  // A failed open leaves null, so a page cannot edit through a recordset that is not open.
  if (!status.Ok()) recordset.reset();
  return recordset;
}

QX_Ref<QX_Recordset> AP_App::OpenConflictRecordset(QX_Status& status) {
  return OpenSvrTable(status, mAdminDbPath, AP_TableId::kConflict, Conflict::kRecId, true);
}

QX_Ref<QX_Recordset> AP_App::OpenCompanyDataRecordset(QX_Status& status, const QX_Path& companyDbPath,
                                                      int32_t recId) {
  QX_Ref<QX_Recordset> rs = OpenSvrTable(status, companyDbPath, AP_TableId::kCompanyData, CompanyData::kRecId, true);
  if (!status.Ok() || recId == 0) return rs;
  if (rs->FindRecId(status, recId)) return rs;
  // FindRecId returns false both for a missing record and for a failed read. Only the first, where
  // the status is still good, becomes ERR_QB_COMPANY_REC; a read error is kept as it is.
  if (status.Ok()) {
    QX_String text;
    QXU_MsgFormat(text, "ERR_QB_COMPANY_REC", "recId", recId, nullptr);
    status.SetError(text, "ERR_QB_COMPANY_REC");
  }
  return QX_Ref<QX_Recordset>();
}

QX_Ref<QX_Recordset> AP_App::OpenCompanyTable(QX_Status& status, int32_t companyRecId, int32_t tableId) {
  const QX_Path path = PTH_CompanyDbPath(status, companyRecId);
  if (!status.Ok()) return QX_Ref<QX_Recordset>();
  // The index -1 asks for table order. The recordset stays open on the company's file for as long
  // as the caller holds the reference.
  QX_Ref<QX_Recordset> rs = OpenSvrTable(status, path, tableId, -1, true);
  if (status.Ok()) rs->MoveFirst(status);
  return status.Ok() ? rs : QX_Ref<QX_Recordset>();
}

// Keeps no cursor between calls, so a batch can run a whole step in between and needs only the
// last id. With users 1, 2 and 4, of whom 1 and 4 belong to the company, 0 gives 1, 1 gives 4 and
// 4 gives 0. A failure also gives 0, and only the status tells it from the end.
int32_t AP_App::NextUserOfCompany(QX_Status& status, int32_t companyRecId, int32_t previousUserRecId) {
  QX_Ref<QX_Recordset> users = OpenUserRecordset(status);
  if (!status.Ok()) return 0;
  if (previousUserRecId == 0) {
    users->MoveFirst(status);
  } else {
    if (!users->FindRecId(status, previousUserRecId)) return 0;
    users->MoveNext(status);
  }
  for (; status.Ok() && !users->Eof(); users->MoveNext(status))
    if (users->GetFieldById(UserConfig::kUserCompanyRecId)->GetInt32() == companyRecId)
      return users->GetFieldById(UserConfig::kRecId)->GetInt32();
  return 0;
}

QX_Path AP_App::BuildUserDbPath(const QX_String& userName, const QX_Path& companyDbPath, int32_t pdaType) {
  QX_Path path = companyDbPath;
  // The name comes from a device's desktop software: nothing in it may
  // lead the path elsewhere.
  const QX_String name = QXU_Format("%s_%s_%s", companyDbPath.GetName().c_str(),
                                    AP_SvrSyncPdaToUsr::SafeFileName(userName).c_str(), PdaTypeName(pdaType).c_str());
  // The folder is the company database's own. For a company file "Shop", user "Bob" and a Palm
  // device the name becomes "Shop_Bob_Palm.krv".
  path.SetNameAndExt(name.c_str(), "krv");
  return path;
}

void AP_App::CheckCompanyServerDb(int32_t companyRecId) {
  QX_Status status;
  const QX_Path path = PTH_CompanyDbPath(status, companyRecId);
  if (!status.Ok()) return;
  QX_File file;
  // The file is opened only to see whether it can be read; nothing is read from it.
  file.Open(status, path, "rb");
  if (status.Ok()) return;
  // The failed open is the very case to deal with here, so its error must not carry over into the
  // work on the company record.
  status.Reset();
  QX_Ref<QX_Recordset> companies = OpenCompanyRecordset(status);
  if (!status.Ok() || !companies->FindRecId(status, companyRecId)) return;
  companies->GetFieldById(QBCompany::kLastReadDateTime)->SetInt32(0);
  companies->Update(status);
  if (!status.Ok()) QXU_Log("%s", status.Description().c_str());
}

void AP_App::ScheduleAllCompanies() {
  QX_Status status;
  QX_Ref<QX_Recordset> companies = OpenCompanyRecordset(status);
  // Comes before the old entries are removed: if the companies cannot be read, the schedule stays
  // as it was.
  if (!status.Ok()) {
    QXU_Log("%s", status.Description().c_str());
    return;
  }
  // Runs from the end because a removal moves the later entries down; counting upwards would skip
  // the entry after each one removed.
  for (int32_t i = mSchedule.Count() - 1; i >= 0; --i)
    if (mSchedule.GetAt(i)->GetAction() == AP_ScheduleEntry::ACTION_BATCH) mSchedule.Remove(status, mSchedule.GetAt(i));
  // An empty table leaves the cursor on no record, where Eof does not say so.
  const int32_t count = companies->Count(status);
  companies->MoveFirst(status);
  for (int32_t i = 0; i < count && status.Ok(); ++i, companies->MoveNext(status)) ScheduleCompany(*companies);
}

// Works on the record the recordset stands on and does not move it, as ScheduleAllCompanies goes
// on from there.
void AP_App::ScheduleCompany(QX_Recordset& company) {
  const int32_t kTimerInitiated = 2;
  if (company.GetFieldById(QBCompany::kSyncMethod)->GetInt32() != kTimerInitiated) return;
  const int32_t recId = company.GetFieldById(QBCompany::kRecId)->GetInt32();
  const QX_String name = company.GetFieldById(QBCompany::kCompanyName)->GetString();
  const int32_t period = company.GetFieldById(QBCompany::kAutoFrequency)->GetInt32();
  const int32_t setting = company.GetFieldById(QBCompany::kAutoInterval)->GetInt32();
  // A period no page offers (stored by hand) has no next occurrence: taking
  // "now" for it would start the company's next batch as soon as the last
  // one ended, without end.
  if (!AP_Schedule::IsPeriod(period)) {
    QXU_Log("No timed update scheduled for '%s': its update period %d is none of Hourly (1), Daily (2) and Weekly (3)",
            name.c_str(), period);
    return;
  }
  const char* const format = "%a %d %b %Y, %H:%M:%S";
  // The "Last Update" in this line is worked out from the period and interval; it is not the
  // stored time of the last read.
  QXU_Log("Last Update for '%s' for %s, freq %d, interval %d", name.c_str(),
          AP_Schedule::PrevOccurrence(period, setting).Format(format).c_str(), period, setting);
  const QX_DateTime due = AP_Schedule::NextOccurrence(period, setting);
  // A time of 0 means that there is no next occurrence, and the company gets no entry.
  if (due.GetTime() == 0) return;
  QX_Status status;
  mSchedule.Add(status, due, AP_ScheduleEntry::ACTION_BATCH, recId);
  QXU_Log("Scheduling Update for '%s' for %s", name.c_str(), due.Format(format).c_str());
}

void AP_App::RescheduleCompany(int32_t companyRecId) {
  // Any entry left for the company goes first, so that it never has two.
  UnscheduleCompany(companyRecId);
  QX_Status status;
  QX_Ref<QX_Recordset> companies = OpenCompanyRecordset(status);
  // A company that is gone or no longer in timer mode simply stays without an entry, as the old
  // one has been removed already.
  if (status.Ok() && companies->FindRecId(status, companyRecId)) ScheduleCompany(*companies);
  if (!status.Ok()) QXU_Log("%s", status.Description().c_str());
}

bool AP_App::UnscheduleCompany(int32_t companyRecId) {
  QX_Status status;
  AP_ScheduleEntry* entry = mSchedule.Find(status, AP_ScheduleEntry::ACTION_BATCH, companyRecId);
  if (!entry) return false;
  mSchedule.Remove(status, entry);
  return true;
}

void AP_App::LoadServerSettings(QX_Status& status) {
  QX_Registry registry(AP_REGISTRY_KEY);
  QX_String local = registry.GetString(status, "Server_HostLocalAddr", "");
  // Each read depends on the one before, so the first error stays in the status.
  QX_String remote = status.Ok() ? registry.GetString(status, "Server_HostRemoteAddr", "") : QX_String();
  QX_String port = status.Ok() ? registry.GetString(status, "Server_HostPort", "") : QX_String();
  QX_String autoStart = status.Ok() ? registry.GetString(status, "Server_AutoStart", "") : QX_String();
  if (!status.Ok()) return;

  QX_String machine = sLocalAddress();
  if (local.IsEmpty()) {
    QXU_Log("No Server_HostLocalAddr in registry - setting to ppp_peer");
    registry.SetString(status, "Server_HostLocalAddr", kPpp);
    if (!status.Ok()) return;
    local = kPpp;
    // Both are set alike so that the comparison below finds no difference and a fresh installation
    // is not asked anything.
    machine = kPpp;
  }
  if (machine != local && IsDottedNumber(local)) {
    const QX_String question = QXU_Format(
        "MelvarAdmin detects that the current HostLocalAddress\nfor the Server is different than the current\nsetting "
        "of this computers HostLocalAddress.\n\n    Server setting:   '%s'\n    PC setting:            '%s'\n\nI can "
        "change the Server setting to '%s'\nat this time if you like.\n\nThe changed settings will *need* to be made "
        "to\nall devices that sync with this PC.\n\nChange to *all* devices *can* be made *manually*\nby edit in the "
        "'Sync To Server' screen on the\ndevice.\n\nSending the changed settings to PocketPC devices\n*can* be "
        "performed by cradling EACH device and\nusing the upgrade button on the User screen.\n   "
        "MelvarAdmin->User->Upgrade/Install\n\nSending the changed settings to Palm devices\n*will* be performed on "
        "next HotSync.\n\nYes - to change Server HostLocalAddress.\nNo  - to leave as is.",
        local.c_str(), machine.c_str(), machine.c_str());
    if (StartUpBox(question.c_str(), kAdminMsgTitle, QXMB_YESNO, QXMB_ICON_QUESTION) == QXMB_RESULT_YES) {
      registry.SetString(status, "Server_HostLocalAddr", machine.c_str());
      // The remote address follows only when it was the same as the old local one. One that
      // differs was set separately and is kept.
      if (status.Ok() && remote == local) registry.SetString(status, "Server_HostRemoteAddr", machine.c_str());
      if (!status.Ok()) return;
    }
  }
  if (port.IsEmpty()) {
    QXU_Log("No Server_HostPort in registry - setting to default (8327).");
    registry.SetString(status, "Server_HostPort", "8327");
    if (!status.Ok()) return;
  }
  if (autoStart.IsEmpty()) {
    QXU_Log("No Server_AutoStart in registry - setting to default (1).");
    registry.SetString(status, "Server_AutoStart", "1");
    if (!status.Ok()) return;
  }
  // The variable is still empty when the default "1" has just been written above, hence the second
  // test. A stored "0" leaves the server stopped.
  if (autoStart == "1" || autoStart.IsEmpty())
    StartServer(status);
  else
    QXU_Log("AutoStart server NOT enabled on app startup.");
}

void AP_App::StartServer(QX_Status&) {
  // A server that cannot listen (the port in use, a bad port value) is
  // reported and left stopped: ending the program would keep the
  // administrator from the Server page that mends the setting.
  AP_SocketServer::AddEvent("AutoStarted server on app startup.");
  // The caller's status is not touched, so InitInstance reaches its normal end even when the
  // server did not start.
  QX_Status started;
  AP_SocketServer::ServerStart(started);
  if (started.Ok()) return;
  AP_SocketServer::AddFailure(started, "ServerStart() failed.");
  StartUpBox(started.Description().c_str(), kAdminMsgTitle, QXMB_OK, QXMB_ICON_ERROR);
}

int AP_App::StartUpBox(const char* text, const char* caption, int kind, int icon) {
  QXU_Log("The box '%s' waits for an answer: %s", caption, text);
  // The box has no owner window, as several of the callers run before the main window exists.
  return QXU_MessageBox(nullptr, text, caption, kind, icon);
}

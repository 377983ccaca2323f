// The batch chains of the administration program, run in this process on
// real windows with fake merge stages plugged into the worker (and once with
// the real ones against the QuickBooks stand-in): which steps each chain
// runs in which order, what every ending frees, the queue, the tray icon
// and the Status page. Each case runs in a private copy of the test program
// (the program folder gets the administration database and the backups).
#include "AP_App.h"
#include "AP_BatchWorker.h"
#include "AP_BusyCompanies.h"
#include "AP_ControlFieldIds.h"
#include "AP_MainFrame.h"
#include "AP_Path.h"
#include "AP_RegistryKey.h"
#include "AP_ResourceIds.h"
#include "AP_Schedule.h"
#include "AP_Schema.h"
#include "AP_SyncRoundTrip.h"
#include "AdminAppRun.h"
#include "DemoSeed.h"
#include "DeviceRun.h"
#include "GuiTest.h"
#include "ListViewQuery.h"
#include "MessagePump.h"
#include "PrivateProgram.h"
#include "ProgramRegistry.h"
#include "QS_TestCompany.h"
#include "QX_DbDbTableCreate.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Filter.h"
#include "QX_Registry.h"
#include "QX_SchemaTable.h"
#include "QX_StringArray.h"
#include "QX_TrayIcon.h"
#include "ScratchFolder.h"
#include "TestHooks.h"
#include "UserInput.h"
#include "WindowScreenshot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <commctrl.h>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

const char* const kPrivateFlag = "MELVAR_BATCH_CHAIN_PRIVATE";
const char* const kRefusal = "Zell Technologies Melvar";

// What the fake stages saw.
struct StepSeen {
  int kind;
  int user;
  std::string dbLock;
  bool companyBusy;
};
std::mutex gSeenLock;
std::vector<StepSeen> gSeen;
std::atomic<int> gRunning{0}, gMostRunning{0};
std::atomic<bool> gHold{false};
int gFailKind = 0, gFailUser = 0;
// The records each push reports QuickBooks refused, and those it held back.
int gRefused = 0;
int gHeldBack = 0;
// A user whose record goes while its step 5 runs.
int gGoneUser = 0;
const char* const kFailure = "The stage could not reach QuickBooks.";

std::string RegistryValue(const char* name) {
  QX_Status status;
  return QX_Registry(AP_REGISTRY_KEY).GetString(status, name, "<absent>").c_str();
}

void FakeStage(QX_Status& status, const AP_SyncStep& step) {
  const int running = ++gRunning;
  for (int most = gMostRunning; running > most && !gMostRunning.compare_exchange_weak(most, running);) {}
  {
    std::lock_guard<std::mutex> hold(gSeenLock);
    gSeen.push_back({step.kind, step.userRecId, RegistryValue("DbLock"), AP_BusyCompanies::IsBusy(step.companyRecId)});
  }
  status.Progress("Fake stage at work", 1, 2);
  while (gHold) Sleep(5);
  if (step.kind == gFailKind && (gFailUser == 0 || gFailUser == step.userRecId)) status.SetDesc(kFailure);
  if (step.kind == AP_SyncStep::kSvrToHst) {
    step.refused = gRefused;
    step.heldBack = gHeldBack;
  }
  if (step.kind == 5 && step.userRecId == gGoneUser) {
    QX_Status gone;
    QX_Ref<QX_Recordset> users = AP_App::GetApp()->OpenUserRecordset(gone);
    if (gone.Ok() && users->FindRecId(gone, gGoneUser)) users->Delete(gone);
    EXPECT_TRUE(gone.Ok()) << gone.Description().c_str();
  }
  --gRunning;
}

QX_DateTime gNow;
QX_DateTime TestNow() { return gNow; }

class BatchChainInPrivateProgram : public GuiTest {
 protected:
  void SetUp() override {
    mRegistry.reset(new ProgramRegistry());
    mRegistry->RemoveAll();
    CleanProgramFolder();
    gSeen.clear();
    gMostRunning = 0;
    gHold = false;
    gFailKind = gFailUser = gGoneUser = 0;
    mTray.reset(new RecordedTray());
    mRegistry->Set("Server_AutoStart", "0");
    RunTestAdminApp([](TestAdminApp&) { return 0; }, "", nullptr);  // the schemas and the database
    QX_Status status;
    const QX_Path folder = PTH_ProgramFolder();
    mAlpha = DemoAddCompany(status, folder, "Alpha", QX_Path("C:\\QB\\Alpha.QBW"), 2, 1, 600);
    mGamma = DemoAddCompany(status, folder, "Gamma", QX_Path("C:\\QB\\Gamma.QBW"), 2, 2, 21600);
    mA = DemoAddUser(status, folder, "Anne", 2, mAlpha);
    mB = DemoAddUser(status, folder, "Bert", 1, mAlpha);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    mRegistry->RemoveAll();
    mRegistry->Set("Server_AutoStart", "0");
    mRegistry->Set("DbLock", "None");
  }
  void TearDown() override {
    if (!mRegistry) return;
    mTray.reset();
    gHold = false;
    CleanProgramFolder();
    mRegistry.reset();
    GuiTest::TearDown();
  }

  static HWND Frame() { return AP_App::GetMainFrame()->GetHandle(); }
  static HWND PageItem(int id) { return GetDlgItem(AP_App::GetMainFrame()->GetChildDialog(), id); }
  // An item of the Status page, which must be the selected one.
  static HWND StatusItem(int id) {
    HWND tabs = GetDlgItem(AP_App::GetMainFrame()->GetChildDialog(), IDC_MAIN_TABS);
    for (HWND child = GetWindow(tabs, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      if (HWND item = GetDlgItem(child, id)) return item;
    return nullptr;
  }
  static std::string Text(HWND window) {
    char text[512] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
  }

  // The steps the fake stages ran, as "5A 5B 6 1 2A 2B".
  std::string StepsSeen() {
    std::lock_guard<std::mutex> hold(gSeenLock);
    std::string text;
    for (const StepSeen& s : gSeen) {
      if (!text.empty()) text += ' ';
      text += std::to_string(s.kind);
      if (s.kind == 2 || s.kind == 5) text += s.user == mA ? "A" : s.user == mB ? "B" : "?";
    }
    return text;
  }
  // Runs the poll, as the one-second timer does but without waiting for
  // it, until no chain is active and nothing waits.
  static bool RunChains(TestAdminApp& app, int timeoutMs = 20000) {
    return PumpUntil(
        [&] {
          app.OnSchedulePoll();
          return !app.GetBatchChain().IsActive() && app.GetBatchChain().QueuedCount() == 0;
        },
        timeoutMs);
  }
  static bool ScheduledFor(TestAdminApp& app, int32_t company) {
    QX_Status status;
    return app.GetSchedule().Find(status, AP_ScheduleEntry::ACTION_BATCH, company) != nullptr;
  }
  static int BackupCount() {
    QX_StringArray names;
    QXU_FindFiles(names, PTH_ProgramFolder(), "Backup_*");
    return names.Count();
  }
  // The database lock's semaphore is gone once its last hold is released.
  static bool SemaphoreFree() {
    HANDLE held = OpenSemaphoreA(SYNCHRONIZE, FALSE, "MelvarSem_Database");
    if (held) CloseHandle(held);
    return held == nullptr && RegistryValue("DbLockProcess") != "MelvarAdmin Batch Process";
  }

  std::unique_ptr<ProgramRegistry> mRegistry;
  int32_t mAlpha = 0, mGamma = 0, mA = 0, mB = 0;

 private:
  std::unique_ptr<RecordedTray> mTray;
  QX_SeamOverride<AP_BatchWorker::RunStepFn> mStage{AP_BatchWorker::sRunStep, &FakeStage};
};

// Each chain's steps in order, what it holds while it runs and what every
// ending, good or bad, leaves behind.
TEST_F(BatchChainInPrivateProgram, ChainsRunTheirStepsAndEveryEndingFreesWhatTheyHeld) {
  enum Start { kBatch, kConduit, kUpdate };
  struct Case {
    const char* name;
    Start start;
    bool gamma;  // the company without users
    int failKind;
    bool failB;  // the failure or the missing record is B's
    const char* steps;
    const char* text;  // the progress text at the end
    bool adminFlag;
    bool pullBox;
    int refused;  // records the push reports refused
    int heldBack = 0;  // and held back
  };
  const Case cases[] = {
      {"timed batch, two users", kBatch, false, 0, false, "5A 5B 6 1 2A 2B", "Batch Update Complete", false, false, 0},
      {"timed batch, no users", kBatch, true, 0, false, "6 1", "Batch Update Complete (no users)", false, false, 0},
      {"round trip from the conduit", kConduit, false, 0, false, "5A 6 1 2A", "Roundtrip Update Complete", true,
       false, 0},
      {"round trip failing in step 6", kConduit, false, 6, false, "5A 6", kFailure, true, false, 0},
      {"update", kUpdate, false, 0, false, "1 2A 5A 6", "Update Complete", false, false, 0},
      {"timed batch whose push had records refused", kBatch, false, 0, false, "5A 5B 6 1 2A 2B",
       "Batch Update Complete; 2 records refused by QuickBooks (see MelvarAdmin.log)", false, false, 2},
      {"update whose push had a record refused", kUpdate, false, 0, false, "1 2A 5A 6",
       "Update Complete; 1 record refused by QuickBooks (see MelvarAdmin.log)", false, false, 1},
      {"timed batch whose push held records back", kBatch, false, 0, false, "5A 5B 6 1 2A 2B",
       "Batch Update Complete; 3 records held back (see MelvarAdmin.log)", false, false, 0, 3},
      {"round trip whose push refused a record and held one back", kConduit, false, 0, false, "5A 6 1 2A",
       "Roundtrip Update Complete; 2 records refused by QuickBooks; 1 record held back (see MelvarAdmin.log)", true,
       false, 2, 1},
      {"timed batch failing for the second user", kBatch, false, 5, true, "5A 5B", kFailure, false, false, 0},
      {"timed batch, pull failing", kBatch, false, 1, false, "5A 5B 6 1", kFailure, false, true, 0},
      {"timed batch, a user gone at the end of its step", kBatch, false, -1, true, "5A 5B",
       "Fake stage at work", false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gSeen.clear();
    gRefused = c.refused;
    gHeldBack = c.heldBack;
    gFailKind = c.failKind;
    gFailUser = c.failB ? mB : 0;
    gGoneUser = c.failKind == -1 ? mB : 0;
    mRegistry->Remove("AdminFlag");
    MessageBoxScript boxes({QXMB_RESULT_OK});
    LogCapture log;
    const int backupsBefore = BackupCount();
    const int32_t company = c.gamma ? mGamma : mAlpha;
    std::string pageText, dbLockAfter;
    bool scheduled = false, busyAfter = true;
    RunTestAdminApp(
        [&](TestAdminApp& app) {
          ClickTab(GetDlgItem(AP_App::GetMainFrame()->GetChildDialog(), IDC_MAIN_TABS), AP_MainFrame::kTabStatus);
          PumpUntilIdle();
          app.UnscheduleCompany(company);
          if (c.start == kBatch) app.StartBatch(company);
          if (c.start == kConduit) PostMessageA(Frame(), AP_MainFrame::kRoundTripRequest, company, mA);
          if (c.start == kUpdate) app.StartUpdate(company, mA);
          PumpUntilIdle();
          EXPECT_TRUE(RunChains(app));
          pageText = Text(StatusItem(IDC_SCHEDULE_ACTION));
          scheduled = ScheduledFor(app, company);
          busyAfter = AP_BusyCompanies::IsBusy(company);
          dbLockAfter = RegistryValue("DbLock");
          return 0;
        },
        "", nullptr);
    EXPECT_EQ(c.steps, StepsSeen());
    EXPECT_EQ(c.text, pageText) << "the Status page shows how the chain ended";
    EXPECT_FALSE(log.Contains(" 1 records")) << "the log's counts of one take the singular";
    if (c.refused == 1) EXPECT_TRUE(log.Contains("': 1 record refused by QuickBooks"));
    EXPECT_FALSE(busyAfter) << "the company is free again";
    EXPECT_EQ("None", dbLockAfter);
    EXPECT_TRUE(SemaphoreFree());
    for (const StepSeen& s : gSeen) {
      EXPECT_EQ(c.start == kBatch ? "MelvarAdmin" : "None", s.dbLock) << "step " << s.kind;
      EXPECT_TRUE(s.companyBusy) << "step " << s.kind << " runs under the company's claim";
    }
    EXPECT_EQ(c.adminFlag ? std::to_string(mA) : std::string("<absent>"), RegistryValue("AdminFlag"));
    if (c.start == kBatch) {
      EXPECT_TRUE(scheduled) << "the company's next timed update";
      EXPECT_EQ(backupsBefore + 1, BackupCount()) << "one backup before the batch";
      EXPECT_TRUE(log.Contains("BatchComplete()"));
    } else {
      EXPECT_FALSE(scheduled);
    }
    if (gGoneUser) { EXPECT_TRUE(log.Contains("User not found at the completion of Step5, stange")); }
    ASSERT_EQ(c.pullBox ? 1u : 0u, boxes.Boxes().size());
    if (c.pullBox) {
      EXPECT_EQ("Melvar Admin", boxes.Boxes()[0].caption);
      EXPECT_EQ(kFailure, boxes.Boxes()[0].text);
    }
  }
}

// A timed batch whose lock another process holds runs nothing, frees the
// company and still gets its next entry.
TEST_F(BatchChainInPrivateProgram, ATimedBatchRefusedItsLockIsRescheduled) {
  MessageBoxScript boxes({QXMB_RESULT_NO});
  bool scheduled = false, busy = true, ran = false;
  std::string dbLock;
  HANDLE held = nullptr;
  RunTestAdminApp(
      [&](TestAdminApp& app) {
        ran = true;
        // Another process takes the databases once the program runs.
        mRegistry->Set("DbLockProcess", "Melvar DbValidator");
        held = CreateSemaphoreA(nullptr, 0, 1, "MelvarSem_Database");
        app.UnscheduleCompany(mAlpha);
        app.StartBatch(mAlpha);
        EXPECT_TRUE(RunChains(app));
        scheduled = ScheduledFor(app, mAlpha);
        busy = AP_BusyCompanies::IsBusy(mAlpha);
        dbLock = RegistryValue("DbLock");
        return 0;
      },
      "", nullptr);
  ASSERT_TRUE(ran);
  ASSERT_NE(nullptr, held);
  CloseHandle(held);
  EXPECT_EQ("", StepsSeen());
  ASSERT_EQ(1u, boxes.Boxes().size());
  EXPECT_EQ("Melvar Lock Conflict", boxes.Boxes()[0].caption);
  EXPECT_TRUE(scheduled);
  EXPECT_FALSE(busy);
  EXPECT_EQ("None", dbLock);
}

// A company in timer mode whose update period is none a page offers (stored
// by hand) gets no timed update: one log line names it and the value, a
// batch started by hand ends without scheduling the next, the poll starts
// none; once the period is chosen it is scheduled again.
TEST_F(BatchChainInPrivateProgram, APeriodNoPageOffersStartsNoTimedBatch) {
  const struct {
    const char* name;
    int32_t period;
  } cases[] = {{"Delta", 0}, {"Omega", 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QX_Status status;
    const int32_t company =
        DemoAddCompany(status, PTH_ProgramFolder(), c.name, QX_Path("C:\\QB\\Other.QBW"), 2, c.period, 600);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    gSeen.clear();
    LogCapture log;
    bool atStart = true, afterBatch = true, afterChoice = false;
    std::string stepsAfterBatch;
    RunTestAdminApp(
        [&](TestAdminApp& app) {
          atStart = ScheduledFor(app, company);
          app.StartBatch(company);
          EXPECT_TRUE(RunChains(app));
          stepsAfterBatch = StepsSeen();
          afterBatch = ScheduledFor(app, company);
          for (int poll = 0; poll < 5; ++poll) {
            app.OnSchedulePoll();
            PumpUntilIdle();
          }
          // The Company page's Apply stores the period and rebuilds the
          // schedule.
          QX_Status chosen;
          QX_Ref<QX_Recordset> companies = app.OpenCompanyRecordset(chosen);
          if (chosen.Ok() && companies->FindRecId(chosen, company)) {
            companies->GetFieldById(AP_FieldId::QBCompany::kAutoFrequency)->SetInt32(AP_Schedule::kHourly);
            companies->Update(chosen);
          }
          EXPECT_TRUE(chosen.Ok()) << chosen.Description().c_str();
          app.ScheduleAllCompanies();
          afterChoice = ScheduledFor(app, company);
          return 0;
        },
        "", nullptr);
    EXPECT_FALSE(atStart);
    EXPECT_EQ("6 1", stepsAfterBatch) << "the batch started by hand ran once";
    EXPECT_TRUE(log.Contains("BatchComplete()"));
    EXPECT_FALSE(afterBatch) << "no next batch for the period";
    EXPECT_EQ("6 1", StepsSeen()) << "the poll started no batch for it";
    EXPECT_TRUE(afterChoice) << "scheduled once a period is chosen";
    const std::string line = std::string("No timed update scheduled for '") + c.name + "': its update period " +
                             std::to_string(c.period) + " is none of Hourly (1), Daily (2) and Weekly (3)";
    int said = 0;
    for (const std::string& logged : log.Lines()) said += logged.find(line) != std::string::npos;
    EXPECT_EQ(2, said) << "once at start-up, once after the batch";
  }
}

// The conduit asks three times for the same round trip while a timed batch
// runs: one worker at a time, the round trip once after the batch; a device
// logon for the company is told the server is busy. Quitting is refused on
// every path while a chain runs, also a round trip that holds no DbLock.
TEST_F(BatchChainInPrivateProgram, RequestsDuringABatchWaitTheirTurnOnce) {
  MessageBoxScript boxes({QXMB_RESULT_OK, QXMB_RESULT_OK, QXMB_RESULT_OK});
  std::string logonAnswer, dbLockDuringRoundTrip;
  bool quitSeen = true;
  int tabAfterRefusal = -1;
  RunTestAdminApp(
      [&](TestAdminApp& app) {
        auto startHeld = [&] {
          gHold = true;
          EXPECT_TRUE(PumpUntil(
              [&] {
                app.OnSchedulePoll();
                return gRunning > 0;
              },
              10000));
        };
        app.StartBatch(mAlpha);
        startHeld();
        for (int i = 0; i < 3; ++i) PostMessageA(Frame(), AP_MainFrame::kRoundTripRequest, mAlpha, mA);
        PumpUntilIdle();
        QX_Status status;
        AP_SyncRoundTrip logon(SvrSchema, UsrSchema, "Anne");
        EXPECT_TRUE(logon.Prepare(status)) << status.Description().c_str();
        logon.Run(status);
        logonAnswer = status.Description().c_str();
        gHold = false;
        EXPECT_TRUE(RunChains(app));

        app.StartRoundTrip(mAlpha, mB);
        startHeld();
        dbLockDuringRoundTrip = RegistryValue("DbLock");
        // Neither the server runs nor a timed update waits: the close box
        // would end the program at once.
        app.UnscheduleCompany(mAlpha);
        app.UnscheduleCompany(mGamma);
        PostMessageA(Frame(), WM_CLOSE, 0, 0);
        PostMessageA(Frame(), WM_COMMAND, IDM_TRAY_QUIT, 0);
        int code = 0;
        quitSeen = PumpUntilQuitOr([] { return false; }, 1000, code);
        tabAfterRefusal = app.GetMainFrame()->GetTabCtrl().GetCurSel();
        gHold = false;
        EXPECT_TRUE(RunChains(app));
        return 0;
      },
      "", nullptr);
  EXPECT_EQ("5A 5B 6 1 2A 2B 5A 6 1 2A 5B 6 1 2B", StepsSeen());
  EXPECT_EQ(1, gMostRunning.load());
  EXPECT_EQ("Server is busy.  Try again.", logonAnswer);
  EXPECT_EQ("None", dbLockDuringRoundTrip);
  EXPECT_FALSE(quitSeen);
  EXPECT_EQ(AP_MainFrame::kTabStatus, tabAfterRefusal);
  ASSERT_EQ(2u, boxes.Boxes().size());
  for (const MessageBoxRecord& box : boxes.Boxes()) EXPECT_EQ(kRefusal, box.caption);
}

// A device that logs on while a timed batch works on its company is told
// to try again.
TEST_F(BatchChainInPrivateProgram, ADeviceLogonDuringTheBatchIsToldTheServerIsBusy) {
  mRegistry->Set("Server_AutoStart", "1");
  const int32_t port = mRegistry->ServeOnFreePort();
  ScratchFolder folder;
  DeviceRun run;
  RunTestAdminApp(
      [&](TestAdminApp& app) {
        gHold = true;
        app.StartBatch(mAlpha);
        EXPECT_TRUE(PumpUntil(
            [&] {
              app.OnSchedulePoll();
              return gRunning > 0;
            },
            10000));
        run = RunDevice(folder.File("device"), "--port " + std::to_string(port) + " --wait 60 --name Anne", 120000);
        gHold = false;
        EXPECT_TRUE(RunChains(app));
        return 0;
      },
      "", nullptr);
  EXPECT_EQ("Server is busy.  Try again.", run.Message()) << run.status;
  EXPECT_EQ("busy", run.status);
  EXPECT_EQ(5, run.exitCode) << "a sync refused as busy is no success";
}

// A request for a company a device sync holds waits; another company's
// goes ahead; a due schedule entry waits while another program holds the
// databases.
TEST_F(BatchChainInPrivateProgram, TheQueueSkipsABusyCompanyAndTheScheduleWaitsForTheDatabases) {
  QX_SeamOverride clock(AP_Schedule::sNow, &TestNow);
  gNow = QXU_TimeNow();
  std::string whileHeld, afterFree, whileViewer;
  RunTestAdminApp(
      [&](TestAdminApp& app) {
        app.UnscheduleCompany(mAlpha);
        app.UnscheduleCompany(mGamma);
        EXPECT_TRUE(AP_BusyCompanies::TryClaim(mAlpha));
        app.StartRoundTrip(mAlpha, mA);
        app.StartBatch(mGamma);
        PumpUntil(
            [&] {
              app.OnSchedulePoll();
              return !app.GetBatchChain().IsActive() && gSeen.size() == 2;
            },
            10000);
        whileHeld = StepsSeen();
        EXPECT_EQ(1, app.GetBatchChain().QueuedCount()) << "the round trip still waits";
        AP_BusyCompanies::Release(mAlpha);
        EXPECT_TRUE(RunChains(app));
        afterFree = StepsSeen();

        gSeen.clear();
        mRegistry->Set("DbLock", "MelvarDbViewer");
        app.UnscheduleCompany(mGamma);
        QX_Status status;
        app.GetSchedule().Add(status, gNow - 5, AP_ScheduleEntry::ACTION_BATCH, mGamma);
        for (int i = 0; i < 3; ++i) app.OnSchedulePoll();
        whileViewer = StepsSeen();
        EXPECT_EQ(1, app.GetSchedule().Count()) << "the due entry stays";
        mRegistry->Set("DbLock", "None");
        PumpUntil(
            [&] {
              app.OnSchedulePoll();
              return gSeen.size() == 2 && !app.GetBatchChain().IsActive();
            },
            10000);
        return 0;
      },
      "", nullptr);
  EXPECT_EQ("6 1", whileHeld);
  EXPECT_EQ("6 1 5A 6 1 2A", afterFree);
  EXPECT_EQ("", whileViewer);
  EXPECT_EQ("6 1", StepsSeen()) << "the due entry started a timed batch";
}

// In the notification area the icon steps through 186, 187, 188, 185, ...
// once a poll while a step runs, continuing where it stopped, and shows 184
// when the chain ends.
TEST_F(BatchChainInPrivateProgram, TheTrayIconAnimatesWhileAStepRuns) {
  mRegistry->Set("AdminWindowState", "Minimized");
  std::vector<HICON> icons;
  RunTestAdminApp(
      [&](TestAdminApp& app) {
        gHold = true;
        app.StartBatch(mGamma);
        app.OnSchedulePoll();  // starts the chain
        gTrayCalls.clear();
        for (int i = 0; i < 6; ++i) app.OnSchedulePoll();
        gHold = false;
        EXPECT_TRUE(RunChains(app));
        for (const TrayCall& call : gTrayCalls) icons.push_back(call.icon);
        return 0;
      },
      "", nullptr);
  auto icon = [](int id) { return LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id)); };
  ASSERT_GE(icons.size(), 7u);
  const std::vector<HICON> first(icons.begin(), icons.begin() + 6);
  EXPECT_EQ((std::vector<HICON>{icon(186), icon(187), icon(188), icon(185), icon(186), icon(187)}), first);
  EXPECT_EQ(icon(184), icons.back());
}

// The Status page lists the schedule's entries with their times, rewrites a
// row whose time alone changed, shows the running step's text and bar, and
// takes the share of a phase's time only when it has a length.
TEST_F(BatchChainInPrivateProgram, TheStatusPageShowsTheScheduleAndTheProgress) {
  QX_SeamOverride clock(AP_Schedule::sNow, &TestNow);
  gNow = QXU_TimeNow();
  std::vector<std::vector<std::string>> rowsBefore, rowsAfter;
  std::string midBatch, screenshot;
  int positionPhase = -1, positionEmptyPhase = -1, visibleBefore = -1;
  RunTestAdminApp(
      [&](TestAdminApp& app) {
        QX_Status status;
        app.GetSchedule().Add(status, QX_DateTime(gNow.GetTime() + 7200), AP_ScheduleEntry::ACTION_BATCH, 999);
        ClickTab(GetDlgItem(AP_App::GetMainFrame()->GetChildDialog(), IDC_MAIN_TABS), AP_MainFrame::kTabStatus);
        PumpUntilIdle();
        visibleBefore = IsWindowVisible(StatusItem(IDC_SCHEDULE_BAR)) ? 1 : 0;
        auto rows = [&] {
          std::vector<std::vector<std::string>> all;
          HWND list = StatusItem(IDC_SCHEDULE_LIST);
          for (int i = 0; i < ListView_GetItemCount(list); ++i) all.push_back({ListText(list, i, 0), ListText(list, i, 1)});
          return all;
        };
        rowsBefore = rows();
        // A new time for Alpha: the same number of entries.
        gNow = QX_DateTime(gNow.GetTime() + 3600);
        app.RescheduleCompany(mAlpha);
        app.GetMainFrame()->RefreshPage(IDD_PAGE_SCHEDULE);
        rowsAfter = rows();

        gHold = true;
        app.StartBatch(mGamma);
        PumpUntil(
            [&] {
              app.OnSchedulePoll();
              return gRunning > 0;
            },
            10000);
        PumpUntil([&] { return Text(StatusItem(IDC_SCHEDULE_ACTION)) == "Fake stage at work"; }, 3000);
        midBatch = Text(StatusItem(IDC_SCHEDULE_ACTION));
        RedrawWindow(Frame(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpUntilIdle();
        screenshot = SaveWindowScreenshot(Frame(), "status-page-mid-batch");
        gHold = false;
        EXPECT_TRUE(RunChains(app));

        // A phase of 100 seconds, 40 gone; then a phase without length.
        AP_ProgressStatus& progress = app.GetProgressStatus();
        progress.Progress("Phase", -1, 100);
        const int32_t started = progress.Get().startTime;
        static int32_t sClock;
        sClock = started + 40;
        QX_SeamOverride progressClock(AP_ProgressStatus::sNow, [] { return sClock; });
        app.GetMainFrame()->RefreshPage(IDD_PAGE_SCHEDULE);
        positionPhase = static_cast<int>(SendMessageA(StatusItem(IDC_SCHEDULE_BAR), PBM_GETPOS, 0, 0));
        progress.Progress("Empty phase", -1, 0);
        progress.Progress(nullptr, 3, 10);
        app.GetMainFrame()->RefreshPage(IDD_PAGE_SCHEDULE);
        positionEmptyPhase = static_cast<int>(SendMessageA(StatusItem(IDC_SCHEDULE_BAR), PBM_GETPOS, 0, 0));
        return 0;
      },
      "", nullptr);
  EXPECT_EQ(0, visibleBefore) << "the bar is hidden until a chain runs";
  const char* const format = "%a %d %b %Y, %H:%M:%S";
  ASSERT_EQ(3u, rowsBefore.size());
  EXPECT_EQ("Batch update for 'Alpha'", rowsBefore[0][1]);
  EXPECT_EQ("Batch update for 'Gamma'", rowsBefore[1][1]);
  EXPECT_EQ("Update for unknown company", rowsBefore[2][1]);
  EXPECT_EQ(QX_DateTime(gNow.GetTime() + 3600).Format(format).c_str(), rowsBefore[2][0]);
  ASSERT_EQ(3u, rowsAfter.size()) << "rewritten in place";
  EXPECT_EQ(rowsBefore[1], rowsAfter[0]);
  EXPECT_EQ(rowsBefore[2], rowsAfter[1]);
  EXPECT_EQ("Batch update for 'Alpha'", rowsAfter[2][1]) << "the rescheduled entry is the last one";
  EXPECT_EQ(AP_Schedule::NextOccurrence(1, 600).Format(format).c_str(), rowsAfter[2][0]);
  EXPECT_EQ("Fake stage at work", midBatch);
  EXPECT_FALSE(screenshot.empty());
  EXPECT_EQ(40, positionPhase) << "the share of the phase's time";
  EXPECT_EQ(3, positionEmptyPhase) << "a phase without length keeps the position";
}

// The conduit's screen update while a chain runs waits for its end: only
// then do the databases re-read their files and the page refresh.
TEST_F(BatchChainInPrivateProgram, AScreenUpdateWaitsForTheChainToEnd) {
  LogCapture log;
  int rowsDuring = -1, rowsAfter = -1;
  RunTestAdminApp(
      [&](TestAdminApp& app) {
        ClickTab(GetDlgItem(AP_App::GetMainFrame()->GetChildDialog(), IDC_MAIN_TABS), AP_MainFrame::kTabStatus);
        PumpUntilIdle();
        gHold = true;
        app.StartRoundTrip(mAlpha, mA);
        PumpUntil(
            [&] {
              app.OnSchedulePoll();
              return gRunning > 0;
            },
            10000);
        for (int i = 0; i < 3; ++i) {
          app.OnSchedulePoll();
          PumpUntilIdle();
        }
        QX_Status status;
        app.GetSchedule().Add(status, QXU_TimeNow() + 7200, AP_ScheduleEntry::ACTION_BATCH, mGamma);
        PostMessageA(Frame(), AP_MainFrame::kScreenUpdateRequest, mAlpha, mA);
        PumpUntilIdle();
        rowsDuring = ListView_GetItemCount(StatusItem(IDC_SCHEDULE_LIST));
        gHold = false;
        EXPECT_TRUE(RunChains(app));
        rowsAfter = ListView_GetItemCount(StatusItem(IDC_SCHEDULE_LIST));
        return 0;
      },
      "", nullptr);
  EXPECT_TRUE(log.Contains("Screen Update request from Palm Conduit. company_rec_id "));
  EXPECT_EQ(2, rowsDuring) << "no refresh while the round trip runs";
  EXPECT_EQ(3, rowsAfter);
}

// The Status page's own buttons: Stop asks the step to stop (it stays
// hidden); Close closes as the close box does.
TEST_F(BatchChainInPrivateProgram, StatusPageStopAndClose) {
  MessageBoxScript boxes({QXMB_RESULT_CANCEL});
  bool continueAfterStop = true, stopVisible = true;
  std::string caption;
  RunTestAdminApp(
      [&](TestAdminApp& app) {
        ClickTab(GetDlgItem(AP_App::GetMainFrame()->GetChildDialog(), IDC_MAIN_TABS), AP_MainFrame::kTabStatus);
        PumpUntilIdle();
        stopVisible = IsWindowVisible(StatusItem(IDC_SCHEDULE_STOP)) != FALSE;
        app.GetProgressStatus().SetContinue(true);
        ClickButton(StatusItem(IDC_SCHEDULE_STOP));
        continueAfterStop = app.GetProgressStatus().Progress(nullptr, 1, 2);
        caption = Text(StatusItem(IDC_SCHEDULE_ACTION));
        ClickButton(StatusItem(IDC_SCHEDULE_CLOSE));
        PumpUntil([&] { return !boxes.Boxes().empty(); }, 3000);
        return 0;
      },
      "", nullptr);
  EXPECT_FALSE(stopVisible);
  EXPECT_FALSE(continueAfterStop);
  EXPECT_EQ("Requesting process to stop", caption);
  ASSERT_EQ(1u, boxes.Boxes().size());
  EXPECT_EQ("Keep MelvarAdmin running as a TrayIcon?", boxes.Boxes()[0].caption);
}

// The program ending while a step runs: the step is asked to stop, and the
// chain's claim, lock and DbLock go with it.
TEST_F(BatchChainInPrivateProgram, TheEndOfTheProgramEndsARunningChain) {
  QX_SeamOverride stage(AP_BatchWorker::sRunStep, [](QX_Status& status, const AP_SyncStep&) {
    while (status.Progress("Waiting to be stopped", 1, 2)) Sleep(5);
  });
  RunTestAdminApp(
      [&](TestAdminApp& app) {
        app.StartBatch(mAlpha);
        app.OnSchedulePoll();
        EXPECT_TRUE(app.GetBatchChain().IsActive());
        EXPECT_EQ("MelvarAdmin", RegistryValue("DbLock"));
        return 0;
      },
      "", nullptr);
  EXPECT_FALSE(AP_BusyCompanies::IsBusy(mAlpha));
  EXPECT_EQ("None", RegistryValue("DbLock"));
  EXPECT_TRUE(SemaphoreFree());
}

// Rows of a table of a database, counted through the schema.
int32_t CountRows(const QX_Schema& schema, const QX_Path& path, int32_t tableId) {
  QX_Status status;
  QX_Ref<QX_Recordset> rs(QX_NEW QX_Recordset(QX_NEW QX_Filter(schema.FindTable(tableId), -1)));
  QX_Ref<QX_DbDbTableCreate> create(QX_NEW QX_DbDbTableCreate(path, false));
  rs->Open(status, create.Get());
  const int32_t count = status.Ok() ? rs->Count(status) : -1;
  return status.Ok() ? count : -1;
}

// One timed batch with the real stages against the QuickBooks stand-in:
// QuickBooks' customers reach the company database and the user database,
// and the company's last read time is stamped.
TEST_F(BatchChainInPrivateProgram, ARealBatchAgainstTheQuickBooksStandIn) {
  QX_SeamOverride stage(AP_BatchWorker::sRunStep, &AP_BatchWorker::RunStage);
  QS_TestCompany quickBooks;
  QX_Status status;
  const QX_Path folder = PTH_ProgramFolder();
  const int32_t company = DemoAddCompany(status, folder, "Stand-in", QX_Path(quickBooks.Path().c_str()), 2, 1, 0);
  const int32_t user = DemoAddUser(status, folder, "Rep1", 1, company);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  LogCapture log;
  std::string text;
  QX_Path companyDb, userDb;
  int32_t lastRead = 0;
  RunTestAdminApp(
      [&](TestAdminApp& app) {
        app.StartBatch(company);
        EXPECT_TRUE(RunChains(app, 300000));
        text = app.GetProgressStatus().Get().text.c_str();
        QX_Status st;
        QX_Ref<QX_Recordset> companies = app.OpenCompanyRecordset(st);
        companies->FindRecId(st, company);
        companyDb = QX_Path(companies->GetFieldById(705)->GetString());
        lastRead = companies->GetFieldById(707)->GetInt32();
        QX_Ref<QX_Recordset> users = app.OpenUserRecordset(st);
        users->FindRecId(st, user);
        userDb = QX_Path(users->GetFieldById(306)->GetString());
        return 0;
      },
      "", nullptr);
  EXPECT_EQ("Batch Update Complete", text);
  EXPECT_GT(lastRead, 0);
  QS_CompanyStore store(quickBooks.Path());
  std::string error;
  ASSERT_TRUE(store.Load(error)) << error;
  const int32_t customers = static_cast<int32_t>(store.Records("CustomerRet").size());
  EXPECT_GT(customers, 0);
  EXPECT_EQ(customers, CountRows(SvrSchema, companyDb, 1900)) << "the stand-in's customers";
  EXPECT_GT(CountRows(UsrSchema, userDb, 1900), 0) << "the user's customers";
  EXPECT_TRUE(log.Contains("HstToSvr finished for 'Stand-in'"));
}


}  // namespace

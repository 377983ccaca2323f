// The administration program's start-up, main window and shutdown, run in
// this process on real windows: each case in a private copy of the test
// program (the program folder gets the administration database), from a
// clean folder and a registry put back afterwards.
#include "AP_App.h"
#include "AdminAppRun.h"
#include "AP_DbLock.h"
#include "AP_MainFrame.h"
#include "AP_Path.h"
#include "AP_Program.h"
#include "AP_ResourceIds.h"
#include "AP_SocketServer.h"
#include "DemoSeed.h"
#include "GuiTest.h"
#include "MessagePump.h"
#include "PrivateProgram.h"
#include "ProgramRegistry.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_MessageBox.h"
#include "QX_Status.h"
#include "QX_StringArray.h"
#include "QX_TrayIcon.h"
#include "TestHooks.h"
#include "UserInput.h"
#include "WindowScreenshot.h"

#include <gtest/gtest.h>
#include <winsock2.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const kPrivateFlag = "MELVAR_ADMIN_APP_PRIVATE";
const char* const kKeepRunning = "Keep MelvarAdmin running as a TrayIcon?";

// The address the program is told this machine has. The replaced function is a plain function
// pointer that can capture nothing, so the value lives here; SetUp resets it and
// StartUpRegistryRules changes it for each case.
std::string gMachineAddress = "10.0.0.7";
QX_String MachineAddress() { return gMachineAddress.c_str(); }

class AdminAppInPrivateProgram : public GuiTest {
 protected:
  void SetUp() override {
    // The registry object comes first because the cases start from removed values and TearDown
    // relies on it to put the old ones back. The tray recorder follows, before any start can add
    // an icon.
    mRegistry.reset(new ProgramRegistry());
    mRegistry->RemoveAll();
    CleanProgramFolder();
    gMachineAddress = "10.0.0.7";
    mTray.reset(new RecordedTray());
  }
  void TearDown() override {
    // Without a registry object SetUp did not get as far as the folder, so there is nothing to
    // undo. Otherwise things are undone in the reverse order of SetUp, the registry last.
    if (!mRegistry) return;
    mTray.reset();
    CleanProgramFolder();
    mRegistry.reset();
  }

  // Runs the program's start-up in this process with the steps as its
  // message loop; answers the exit code.
  // A start that serves does so on a free port, unless the case set one.
  int Start(const std::function<int(TestAdminApp&)>& steps, const char* commandLine = "") {
    // A missing value reads as "<absent>", which is not "0", so a start without Server_AutoStart
    // counts as one that serves. A port already in the registry is left alone, which
    // PortInUseLeavesServerStopped needs to make the program meet its blocked port.
    if (mRegistry->Get("Server_AutoStart") != "0" && mRegistry->Get("Server_HostPort") == "<absent>")
      mPort = mRegistry->ServeOnFreePort();
    return RunTestAdminApp(steps, commandLine, &mLoopRan);
  }

  // Null once the main frame is gone, which CloseRules uses to see that closing destroyed the
  // window.
  static HWND Frame() { return AP_App::GetMainFrame() ? AP_App::GetMainFrame()->GetHandle() : nullptr; }
  static HWND Tabs() { return GetDlgItem(AP_App::GetMainFrame()->GetChildDialog(), IDC_MAIN_TABS); }
  static int CurrentTab() { return AP_App::GetMainFrame()->GetTabCtrl().GetCurSel(); }

  std::unique_ptr<ProgramRegistry> mRegistry;
  // Tells a start that reached its message loop from one that ended earlier, where the exit code
  // alone might not.
  bool mLoopRan = false;
  int32_t mPort = 0;

 private:
  std::unique_ptr<RecordedTray> mTray;
  // Set when the fixture object is built, before SetUp. GoogleTest builds a new fixture for each
  // test, so the replacement does not outlast one test.
  QX_SeamOverride<AP_App::LocalAddressFn> mAddress{AP_App::sLocalAddress, &MachineAddress};
};

TEST_F(AdminAppInPrivateProgram, FirstStartShowsSixTabsRegistersAndServes) {
  LogCapture log;
  // The one scripted answer belongs to the question that the close box raises at the end of the
  // steps.
  MessageBoxScript boxes({QXMB_RESULT_NO});
  std::vector<std::string> titles;
  const int code = Start([&](TestAdminApp& app) {
    HWND frame = Frame();
    char caption[64] = "";
    GetWindowTextA(frame, caption, sizeof caption);
    EXPECT_STREQ("Melvar Admin", caption);
    EXPECT_TRUE(IsWindowVisible(frame));
    for (int i = 0; i < AP_App::GetMainFrame()->GetTabCtrl().PageCount(); ++i)
      titles.push_back(AP_App::GetMainFrame()->GetTabCtrl().GetPageTitle(i).c_str());
    EXPECT_EQ(0, CurrentTab());
    EXPECT_TRUE(AP_SocketServer::IsRunning());
    SaveWindowScreenshot(frame, "admin-main-window");
    // The close box while the server runs: No ends the program.
    PostMessageA(frame, WM_CLOSE, 0, 0);
    // WM_CLOSE was only posted, so it is handled here, inside the program's real loop. The exit
    // code 0 checked below is therefore the one the quit message carried.
    return app.RunLoop();
  });
  EXPECT_EQ(0, code);
  EXPECT_EQ((std::vector<std::string>{"Company", "User", "Conflicts", "Status", "Server", "Help"}), titles);
  const std::string folder = PTH_ProgramFolder().c_str();
  EXPECT_EQ(folder + "MelvarAdmin.krv", mRegistry->Get("AdminDb"));
  char module[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, module, MAX_PATH);
  EXPECT_EQ(module, mRegistry->Get("AdminExe"));
  EXPECT_EQ("ppp_peer", mRegistry->Get("Server_HostLocalAddr"));
  // Start chose this port and put it in the registry; the check shows that start-up kept it
  // instead of writing its default.
  EXPECT_EQ(std::to_string(mPort), mRegistry->Get("Server_HostPort"));
  EXPECT_EQ("1", mRegistry->Get("Server_AutoStart"));
  EXPECT_EQ("Maximized", mRegistry->Get("AdminWindowState"));
  EXPECT_FALSE(AP_SocketServer::IsRunning());
  ASSERT_EQ(1u, boxes.Boxes().size());
  EXPECT_EQ(kKeepRunning, boxes.Boxes()[0].caption);
  EXPECT_NE(std::string::npos, boxes.Boxes()[0].text.find("The MelvarAdmin Server is running."));
  EXPECT_EQ(QXMB_YESNOCANCEL, boxes.Boxes()[0].kind);
  EXPECT_TRUE(log.Contains("AutoStarted server on app startup."));
  EXPECT_TRUE(log.Contains("Start-up step 'print layouts' took"));
  EXPECT_TRUE(QXU_FileExists(PTH_MelvarAdminDbPath())) << "the layouts are stored in a new database";
  EXPECT_TRUE(gTrayCalls.empty()) << "a shown window has no tray icon";
}

// What each way of closing leads to, with the server running.
TEST_F(AdminAppInPrivateProgram, CloseRules) {
  struct Case {
    const char* name;
    std::deque<int> answers;
    const char* dbLock;                              // written after start-up
    std::function<void(HWND frame)> act;             // the user's action
    bool ends;                                       // the loop ends (exit 0)
    const char* windowState;                         // written at the end
    bool toTray;                                     // icon added, window hidden
    int tab;                                         // selected afterwards
    std::vector<std::string> captions;               // boxes shown
  };
  auto closeBox = [](HWND frame) { PostMessageA(frame, WM_CLOSE, 0, 0); };
  const std::string refusal = "Zell Technologies Melvar";
  // A "No" to the first box asks to quit, and DbLock then decides. With "MelvarAdmin" there, a
  // second box refuses, the loop goes on and tab 3, Status, is selected; with "MelvarDbViewer" the
  // program ends. The tray's Quit command skips the first question but meets the same refusal. A
  // case that does not end writes no window state.
  const Case cases[] = {
      {"Cancel stays", {QXMB_RESULT_CANCEL}, nullptr, closeBox, false, "<absent>", false, 0, {kKeepRunning}},
      {"Yes to the tray", {QXMB_RESULT_YES}, nullptr, closeBox, false, "<absent>", true, 0, {kKeepRunning}},
      {"No during a batch", {QXMB_RESULT_NO, QXMB_RESULT_OK}, "MelvarAdmin", closeBox, false, "<absent>", false, 3,
       {kKeepRunning, refusal}},
      {"No quits", {QXMB_RESULT_NO}, "MelvarDbViewer", closeBox, true, "Maximized", false, 0, {kKeepRunning}},
      {"tray Quit", {}, nullptr,
       [](HWND frame) { PostMessageA(frame, WM_COMMAND, IDM_TRAY_QUIT, 0); }, true, "Minimized", false, 0, {}},
      {"tray Quit during a batch", {QXMB_RESULT_OK}, "MelvarAdmin",
       [](HWND frame) { PostMessageA(frame, WM_COMMAND, IDM_TRAY_QUIT, 0); }, false, "<absent>", false, 3, {refusal}},
      {"minimising", {}, nullptr, [](HWND frame) { ShowWindow(frame, SW_MINIMIZE); }, false, "<absent>", true, 0, {}},
  };
  // Each case is a complete start of the program. The registry values and the recorded tray calls
  // are cleared first, because both would otherwise carry over from the case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mRegistry->RemoveAll();
    gTrayCalls.clear();
    MessageBoxScript boxes(c.answers);
    bool ended = false, visible = true, serverRunning = false;
    int tab = -1;
    const int code = Start([&](TestAdminApp&) {
      // Written only now because start-up resets some holders: StartUpRegistryRules expects
      // "MelvarDbViewer" to become "None". Set before Start, that value would be gone when the
      // action runs.
      if (c.dbLock) mRegistry->Set("DbLock", c.dbLock);
      HWND frame = Frame();
      c.act(frame);
      int quitCode = -1;
      // Long enough for a quit message that is not coming.
      ended = PumpUntilQuitOr([] { return false; }, 1500, quitCode);
      if (ended) {
        EXPECT_EQ(nullptr, Frame()) << "the window is gone";
        return quitCode;
      }
      visible = IsWindowVisible(frame) != FALSE;
      tab = CurrentTab();
      serverRunning = AP_SocketServer::IsRunning();
      // An arbitrary code other than 0, so the exit code shows whether the steps returned by
      // themselves or passed on the quit code.
      return 7;
    });
    EXPECT_EQ(c.ends, ended);
    EXPECT_EQ(c.ends ? 0 : 7, code);
    // The three values are read only when the program stays open. After a quit there is no window
    // to ask and they still hold their initial values.
    if (!c.ends) {
      EXPECT_EQ(c.toTray, !visible);
      EXPECT_EQ(c.tab, tab);
      EXPECT_TRUE(serverRunning) << "the server runs on";
    }
    EXPECT_EQ(c.windowState, mRegistry->Get("AdminWindowState"));
    std::vector<std::string> captions;
    for (const MessageBoxRecord& box : boxes.Boxes()) captions.push_back(box.caption);
    EXPECT_EQ(c.captions, captions);
    // Picks the cases that end in the refusal: two boxes, or a single one with the refusal
    // caption. In both the refusal is the last box, so back() is the one to compare.
    if (c.captions.size() == 2 || (c.captions.size() == 1 && c.captions[0] == refusal)) {
      EXPECT_EQ("Admin is currently running a batch operation.\nThis may be monitored by the progress meter on the "
                "Status page.\n\nPlease wait until this operation completes then try and shutdown again.",
                boxes.Boxes().back().text);
    }
    // By now the application object is destroyed, so later tray calls may have been recorded too.
    // Only the first call, the adding of the icon, is compared.
    EXPECT_EQ(c.toTray, !gTrayCalls.empty());
    if (c.toTray) {
      EXPECT_EQ(static_cast<DWORD>(NIM_ADD), gTrayCalls[0].operation);
      EXPECT_EQ(181u, gTrayCalls[0].id);
      EXPECT_EQ(1223u, gTrayCalls[0].message);
      EXPECT_EQ(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(184)), gTrayCalls[0].icon);
      EXPECT_EQ("Zell Technologies Melvar Administration", gTrayCalls[0].tip);
    }
  }
}

// The window comes back from the tray through the icon's Open command; the
// icon goes.
TEST_F(AdminAppInPrivateProgram, TrayStartAndOpenAgain) {
  // The comparison is case-sensitive: "maximized" with a small m does not count as "Maximized", so
  // the program starts hidden with its icon in the tray.
  mRegistry->Set("AdminWindowState", "maximized");  // any other text than "Maximized"
  bool hiddenAtStart = false, shownAfterOpen = false;
  const int code = Start([&](TestAdminApp&) {
    hiddenAtStart = !IsWindowVisible(Frame());
    // A double click on the icon sends the menu's first command.
    SendMessageA(Frame(), AP_App::kTrayMessage, 181, WM_LBUTTONDBLCLK);
    // Lets messages that the double click left in the queue run before the visibility is read.
    PumpUntilIdle();
    shownAfterOpen = IsWindowVisible(Frame()) != FALSE;
    return 3;
  });
  EXPECT_EQ(3, code);
  EXPECT_TRUE(hiddenAtStart);
  EXPECT_TRUE(shownAfterOpen);
  // Exactly one add at start-up and one delete on opening. The count is taken after the
  // application is gone, so it also shows that shutdown does not delete the icon a second time.
  ASSERT_EQ(2u, gTrayCalls.size());
  EXPECT_EQ(static_cast<DWORD>(NIM_ADD), gTrayCalls[0].operation);
  EXPECT_EQ(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(184)), gTrayCalls[0].icon);
  EXPECT_EQ("Zell Technologies Melvar Administration", gTrayCalls[0].tip);
  EXPECT_EQ(static_cast<DWORD>(NIM_DELETE), gTrayCalls[1].operation);
}

// The registry as start-up finds it and leaves it.
TEST_F(AdminAppInPrivateProgram, StartUpRegistryRules) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> before;
    std::string machine;
    std::deque<int> answers;
    std::vector<std::pair<const char*, const char*>> after;
    size_t boxes;
  };
  const Case cases[] = {
      {"old window state moved", {{"Previous Window State", "Minimized"}, {"AdminWindowState", "Maximized"}}, "",
       {}, {{"Previous Window State", "<absent>"}, {"AdminWindowState", "Minimized"}}, 0},
      {"empty old window state only deleted", {{"Previous Window State", ""}, {"AdminWindowState", "Maximized"}}, "",
       {}, {{"Previous Window State", "<absent>"}, {"AdminWindowState", "Maximized"}}, 0},
      {"own holder cleared", {{"DbLock", "MelvarDbViewer"}}, "", {}, {{"DbLock", "None"}}, 0},
      {"validator cleared", {{"DbLock", "MelvarDbValidator"}}, "", {}, {{"DbLock", "None"}}, 0},
      {"other holder kept", {{"DbLock", "SomeTool"}}, "", {}, {{"DbLock", "SomeTool"}}, 0},
      {"address question, Yes, remote equal",
       {{"Server_HostLocalAddr", "10.0.0.5"}, {"Server_HostRemoteAddr", "10.0.0.5"}}, "10.0.0.7", {QXMB_RESULT_YES},
       {{"Server_HostLocalAddr", "10.0.0.7"}, {"Server_HostRemoteAddr", "10.0.0.7"}}, 1},
      {"address question, Yes, remote other",
       {{"Server_HostLocalAddr", "10.0.0.5"}, {"Server_HostRemoteAddr", "host.example"}}, "10.0.0.7",
       {QXMB_RESULT_YES}, {{"Server_HostLocalAddr", "10.0.0.7"}, {"Server_HostRemoteAddr", "host.example"}}, 1},
      {"address question, No", {{"Server_HostLocalAddr", "10.0.0.5"}, {"Server_HostRemoteAddr", "10.0.0.5"}},
       "10.0.0.7", {QXMB_RESULT_NO}, {{"Server_HostLocalAddr", "10.0.0.5"}, {"Server_HostRemoteAddr", "10.0.0.5"}},
       1},
      {"ppp_peer never asks", {{"Server_HostLocalAddr", "ppp_peer"}}, "10.0.0.7", {},
       {{"Server_HostLocalAddr", "ppp_peer"}}, 0},
      {"a host name never asks", {{"Server_HostLocalAddr", "desk1.local"}}, "10.0.0.7", {},
       {{"Server_HostLocalAddr", "desk1.local"}}, 0},
      {"same address", {{"Server_HostLocalAddr", "10.0.0.7"}}, "10.0.0.7", {}, {{"Server_HostLocalAddr", "10.0.0.7"}},
       0},
      {"auto-start off", {{"Server_AutoStart", "0"}}, "", {}, {{"Server_AutoStart", "0"}, {"Server_HostPort", "8327"}},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mRegistry->RemoveAll();
    for (const auto& value : c.before) mRegistry->Set(value.first, value.second);
    gMachineAddress = c.machine;
    MessageBoxScript boxes(c.answers);
    LogCapture log;
    QX_Status status;
    // Called directly and ahead of Start, so start-up already finds the moved window state.
    AP_MoveOldWindowState(status);
    EXPECT_TRUE(status.Ok());
    bool running = false;
    Start([&](TestAdminApp&) {
      running = AP_SocketServer::IsRunning();
      return 0;
    });
    QX_Status stopped;
    AP_SocketServer::ServerStop(stopped, false);
    for (const auto& value : c.after) EXPECT_EQ(value.second, mRegistry->Get(value.first)) << value.first;
    // Must stop the test on a wrong count, since the next lines read the first box.
    ASSERT_EQ(c.boxes, boxes.Boxes().size());
    if (c.boxes) {
      EXPECT_EQ("Melvar Admin Msg", boxes.Boxes()[0].caption);
      EXPECT_NE(std::string::npos, boxes.Boxes()[0].text.find("Server setting:   '10.0.0.5'"));
    }
    // The case is recognised by its name, so renaming it in the table means changing this text as
    // well.
    const bool autoStart = std::string(c.name) != "auto-start off";
    EXPECT_EQ(autoStart, running);
    if (!autoStart) { EXPECT_TRUE(log.Contains("AutoStart server NOT enabled on app startup.")); }
  }
}

namespace {

// The boxes of a start-up, each with whether the log told of it, in the
// words scripts/run watches for, before it showed.
LogCapture* gStartUpLog = nullptr;
std::vector<std::pair<std::string, bool>> gStartUpBoxes;
int AnswerOkLookingAtTheLog(const char* text, const char* caption, int) {
  const std::string told = std::string("The box '") + caption + "' waits for an answer: " + text;
  // The log is searched at the moment the box would show, so an entry written only after the
  // answer is recorded as false. Caption and text must both match the logged sentence exactly.
  gStartUpBoxes.emplace_back(caption, gStartUpLog->Contains(told));
  return QXMB_RESULT_OK;
}

// The Server page's history without the lines' "hh:mm  " stamps.
std::vector<std::string> HistoryTexts() {
  std::vector<std::string> texts;
  for (int32_t i = 0; i < AP_SocketServer::EventCount(); ++i) {
    const std::string line = AP_SocketServer::GetEvent(i).c_str();
    // Cuts after the first double space: in "09:15  ServerStart() failed." it is found at 5, and
    // the text from 7 on is kept. Each line is expected to carry such a stamp.
    texts.push_back(line.substr(line.find("  ") + 2));
  }
  return texts;
}

}  // namespace

// The port in use: the administrator is told, in a box that the log tells
// of first and in the Server page's history, the window is up and the
// server is stopped; the Server page can then mend the setting.
TEST_F(AdminAppInPrivateProgram, PortInUseLeavesServerStopped) {
  // The test opens a socket before the program starts, so it needs Winsock running on its own
  // account; the matching WSACleanup follows once the blocker is closed.
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  SOCKET blocker = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  // The port is also left in the registry, where Start finds it and does not choose another. The
  // program then tries the very port that the blocker holds.
  address.sin_port = htons(static_cast<u_short>(mRegistry->ServeOnFreePort()));
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  ASSERT_EQ(0, bind(blocker, reinterpret_cast<sockaddr*>(&address), sizeof address));
  ASSERT_EQ(0, listen(blocker, 1));
  LogCapture log;
  gStartUpLog = &log;
  gStartUpBoxes.clear();
  // Takes the place of a MessageBoxScript because the answer must look into the log first. The old
  // handler is put back right after Start, before any assertion can leave the test and while the
  // log still exists.
  const QX_MessageBoxHandler before = QX_SetMessageBoxHandler(AnswerOkLookingAtTheLog);
  // The history belongs to the server class and not to one start. Lines from before would upset
  // the exact count of three below.
  AP_SocketServer::ClearEvents();
  bool visible = false, running = true;
  std::vector<std::string> history;
  const int code = Start([&](TestAdminApp&) {
    visible = IsWindowVisible(Frame()) != FALSE;
    running = AP_SocketServer::IsRunning();
    // Copied while the program is still up, so the ServerStop that RunTestAdminApp makes
    // afterwards cannot add to it.
    history = HistoryTexts();
    return 5;
  });
  QX_SetMessageBoxHandler(before);
  closesocket(blocker);
  WSACleanup();
  EXPECT_EQ(5, code) << "the program runs on";
  EXPECT_TRUE(visible);
  EXPECT_FALSE(running);
  ASSERT_EQ(1u, gStartUpBoxes.size());
  EXPECT_EQ("Melvar Admin Msg", gStartUpBoxes[0].first);
  EXPECT_TRUE(gStartUpBoxes[0].second) << "the log did not tell of the box before it showed";
  ASSERT_EQ(3u, history.size());
  EXPECT_EQ("AutoStarted server on app startup.", history[0]);
  // Only the beginning is compared. 0x2740 is 10048, WSAEADDRINUSE in Winsock: the address is
  // already in use.
  EXPECT_EQ(0u, history[1].find("Unable to bind local addr to the socket. Err = 0x2740")) << history[1];
  EXPECT_EQ("ServerStart() failed.", history[2]);
}

// Another process holds the databases: "Database Locked!" and the program
// ends with 0 before its window.
TEST_F(AdminAppInPrivateProgram, LockHeldElsewhereEndsStartUp) {
  mRegistry->Set("DbLockProcess", "Melvar DbValidator");
  // Created with a count of 0 out of 1, the semaphore looks taken from the start, as if another
  // process held the databases. The name must stay the one the program uses, or start-up would
  // meet no conflict.
  HANDLE held = CreateSemaphoreA(nullptr, 0, 1, "MelvarSem_Database");
  ASSERT_NE(nullptr, held);
  // The first answer goes to "Melvar Lock Conflict"; declining there leads to "Database Locked!",
  // which takes the second.
  MessageBoxScript boxes({QXMB_RESULT_NO, QXMB_RESULT_OK});
  const int code = Start([](TestAdminApp&) { return 9; });
  // Closed before the checks, so an assertion that leaves the test does not keep the databases
  // locked for the next one.
  CloseHandle(held);
  // The steps would have returned 9, so 0 comes from start-up itself.
  EXPECT_EQ(0, code);
  EXPECT_FALSE(mLoopRan);
  ASSERT_EQ(2u, boxes.Boxes().size());
  EXPECT_EQ("Melvar Lock Conflict", boxes.Boxes()[0].caption);
  EXPECT_EQ("Database Locked!", boxes.Boxes()[1].caption);
  EXPECT_EQ("MsgId: MSG_DB_LOCK\n\nUnable to gain database access!\n\nIt appears that Melvar DbValidator is currently using the "
            "database.\nPlease wait for this process to finish then retry.",
            boxes.Boxes()[1].text);
  EXPECT_FALSE(QXU_FileExists(PTH_MelvarAdminDbPath())) << "nothing was opened";
}

// A failed upgrade: No keeps every file and ends; Yes moves the databases to
// a folder of their own and starts with empty ones.
TEST_F(AdminAppInPrivateProgram, FailedUpgrade) {
  const QX_Path folder = PTH_ProgramFolder();
  // Plain filler instead of a database, which makes the upgrade fail on both files.
  const std::string junk(4096, 'x');
  for (int answer : {QXMB_RESULT_NO, QXMB_RESULT_YES}) {
    SCOPED_TRACE(answer == QXMB_RESULT_NO ? "No" : "Yes");
    // The second round must not find the first round's files, and a leftover set-aside folder
    // would spoil the count of folders.
    CleanProgramFolder();
    for (const char* name : {"MelvarAdmin.krv", "Company One.krv"}) {
      QX_File file;
      QX_Status status;
      file.Open(status, folder + name, "wb");
      file.Write(status, junk.data(), static_cast<int32_t>(junk.size()));
      file.Close();
      ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    }
    MessageBoxScript boxes({answer, QXMB_RESULT_NO});
    const int code = Start([](TestAdminApp&) { return 4; });
    // Only the first box matters here; others may follow once start-up goes on, so the count is a
    // lower limit.
    ASSERT_GE(boxes.Boxes().size(), 1u);
    EXPECT_EQ("Melvar DbUpgrade failed", boxes.Boxes()[0].caption);
    EXPECT_EQ(0u, boxes.Boxes()[0].text.find("DbUpgrade() failed with message:\n"));
    QX_StringArray asideFolders;
    QXU_FindFiles(asideFolders, folder, "UpgradeFailed_*");
    if (answer == QXMB_RESULT_NO) {
      EXPECT_EQ(0, code);
      EXPECT_FALSE(mLoopRan);
      EXPECT_EQ(0, asideFolders.Count());
      EXPECT_TRUE(QXU_FileExists(folder + "Company One.krv"));
      EXPECT_TRUE(QXU_FileExists(folder + "MelvarAdmin.krv"));
    } else {
      EXPECT_EQ(4, code) << "start-up went on";
      ASSERT_EQ(1, asideFolders.Count());
      // The name of the folder is not known beforehand, so it is taken from the search. Both files
      // must be inside it, while in the program folder only the administration database exists
      // again.
      const QX_Path aside = folder + asideFolders.GetAt(0).c_str();
      EXPECT_TRUE(QXU_FileExists(aside + "Company One.krv"));
      EXPECT_TRUE(QXU_FileExists(aside + "MelvarAdmin.krv"));
      EXPECT_FALSE(QXU_FileExists(folder + "Company One.krv"));
      EXPECT_TRUE(QXU_FileExists(folder + "MelvarAdmin.krv")) << "a new, empty administration database";
    }
  }
}

// The services the pages share, on an administration database with two
// companies and their users.
TEST_F(AdminAppInPrivateProgram, SharedServices) {
  const QX_Path folder = PTH_ProgramFolder();
  QX_Status status;
  // Make the schemas (the application does it once per process) and the
  // database the services read.
  Start([](TestAdminApp&) { return 0; });
  const int32_t a = DemoAddCompany(status, folder, "Alpha", QX_Path("C:\\QB\\Alpha.QBW"), 2, 1, 0);
  const int32_t b = DemoAddCompany(status, folder, "Beta", QX_Path("C:\\QB\\Beta.QBW"), 3, 1, 0);
  // The users are added in turn for Alpha, Beta and Alpha, so Alpha's two are not neighbours and
  // the walk over its users has to pass Beta's.
  const int32_t a1 = DemoAddUser(status, folder, "Rep1", 1, a);
  const int32_t b1 = DemoAddUser(status, folder, "Anne", 2, b);
  const int32_t a2 = DemoAddUser(status, folder, "Rep2", 1, a);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();

  Start([&](TestAdminApp& app) -> int {
    // Previous 0 asks for the first user and an answer of 0 means there is no further one: Alpha
    // gives a1, then a2, then 0. An unknown previous user (999) and an unknown company (77) also
    // give 0.
    struct Step {
      int32_t company, previous, next;
    } steps[] = {{a, 0, a1}, {a, a1, a2}, {a, a2, 0}, {b, 0, b1}, {b, b1, 0}, {a, 999, 0}, {77, 0, 0}};
    for (const Step& step : steps) {
      QX_Status st;
      EXPECT_EQ(step.next, app.NextUserOfCompany(st, step.company, step.previous))
          << step.company << " after " << step.previous;
    }

    QX_Status st;
    const QX_Path alphaDb = folder + "Alpha.krv";
    // This call creates Alpha.krv, and the check of the two companies below depends on it: Beta
    // gets no such file, which is the only reason its result differs. Keep it ahead of that loop.
    EXPECT_TRUE(app.OpenCompanyDataRecordset(st, alphaDb, 0).IsSet()) << "created when missing";
    EXPECT_TRUE(st.Ok()) << st.Description().c_str();
    EXPECT_FALSE(app.OpenCompanyDataRecordset(st, alphaDb, 5).IsSet());
    EXPECT_EQ("ERR_QB_COMPANY_REC", std::string(st.GetMsgId().c_str()));
    // Clears the error just provoked, so the following calls start with a clean status.
    st.Reset();
    EXPECT_TRUE(app.OpenCompanyTable(st, a, 1700).IsSet());
    EXPECT_FALSE(app.OpenCompanyTable(st, 77, 1700).IsSet());
    EXPECT_FALSE(st.Ok()) << "no company has that id";

    // A company whose database cannot be read loads everything next time.
    for (int32_t company : {a, b}) {
      QX_Status set;
      QX_Ref<QX_Recordset> companies = app.OpenCompanyRecordset(set);
      EXPECT_TRUE(companies->FindRecId(set, company));
      // Any value other than 0 would do: it must be seen to survive for Alpha and to be set back
      // to 0 for Beta by CheckCompanyServerDb.
      companies->GetFieldById(707)->SetInt32(123456);
      companies->Update(set);
      EXPECT_TRUE(set.Ok()) << set.Description().c_str();
      app.CheckCompanyServerDb(company);
    }
    QX_Status read;
    // Opened anew so that the values come from what is stored after the check, not from the
    // recordset that wrote them.
    QX_Ref<QX_Recordset> companies = app.OpenCompanyRecordset(read);
    companies->FindRecId(read, a);
    EXPECT_EQ(123456, companies->GetFieldById(707)->GetInt32()) << "Alpha's database exists";
    companies->FindRecId(read, b);
    EXPECT_EQ(0, companies->GetFieldById(707)->GetInt32()) << "Beta's database is missing";
    return 0;
  });

  // User name and device suffix go before the extension: type 2 turns Co.krv into Co_Anne_CE.krv,
  // and type 1 gives Co_Rep1_Palm.krv.
  EXPECT_EQ(std::string("C:\\Data\\Co_Anne_CE.krv"),
            AP_App::BuildUserDbPath("Anne", QX_Path("C:\\Data\\Co.krv"), 2).c_str());
  EXPECT_EQ(std::string("C:\\Data\\Co_Rep1_Palm.krv"),
            AP_App::BuildUserDbPath("Rep1", QX_Path("C:\\Data\\Co.krv"), 1).c_str());

  // The holder may be named in either value: "None" in one gives way to the name in the other, and
  // with both missing the answer is "None".
  struct Holder {
    const char* dbLock;
    const char* process;
    const char* holder;
  } holders[] = {{"MelvarDbViewer", "None", "MelvarDbViewer"}, {"None", "Barcode Import", "Barcode Import"},
                 {nullptr, nullptr, "None"}};
  for (const Holder& h : holders) {
    mRegistry->RemoveAll();
    if (h.dbLock) mRegistry->Set("DbLock", h.dbLock);
    if (h.process) mRegistry->Set("DbLockProcess", h.process);
    EXPECT_EQ(h.holder, std::string(AP_App::GetDbLockHolder().c_str()));
  }
}

// Companies in timer mode get their entries at start-up; with timed updates
// alone, closing asks about them and not about the server.
TEST_F(AdminAppInPrivateProgram, TimedUpdatesAreScheduledAtStartUp) {
  const QX_Path folder = PTH_ProgramFolder();
  Start([](TestAdminApp&) { return 0; });  // the schemas
  QX_Status status;
  // Alpha and Gamma are added with 2 and Beta with 3 in the same place; only the first two appear
  // in the schedule, so 2 is the timer mode here.
  const int32_t alpha = DemoAddCompany(status, folder, "Alpha", QX_Path("C:\\QB\\A.QBW"), 2, 1, 600);
  const int32_t beta = DemoAddCompany(status, folder, "Beta", QX_Path("C:\\QB\\B.QBW"), 3, 1, 600);
  const int32_t gamma = DemoAddCompany(status, folder, "Gamma", QX_Path("C:\\QB\\C.QBW"), 2, 2, 21600);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  // Removes what the first start wrote. Auto-start is then switched off so that no server runs and
  // the closing question can only be about the timed updates.
  mRegistry->RemoveAll();
  mRegistry->Set("Server_AutoStart", "0");
  LogCapture log;
  MessageBoxScript boxes({QXMB_RESULT_CANCEL});
  std::vector<int32_t> companies, afterReschedule;
  bool unscheduledBeta = true, unscheduledAlpha = false;
  Start([&](TestAdminApp& app) {
    AP_Schedule& schedule = app.GetSchedule();
    for (int32_t i = 0; i < schedule.Count(); ++i) companies.push_back(schedule.GetAt(i)->GetCompanyRecId());
    // The schedule goes from Alpha, Gamma to Gamma, Alpha: the old entry is dropped and the new
    // one comes last, so the company is not listed twice.
    app.RescheduleCompany(alpha);
    for (int32_t i = 0; i < schedule.Count(); ++i) afterReschedule.push_back(schedule.GetAt(i)->GetCompanyRecId());
    PostMessageA(Frame(), WM_CLOSE, 0, 0);
    // The close message was only posted and is handled while this pumps, for at most five seconds.
    // The scripted Cancel keeps the program open, so the schedule can still be used afterwards.
    PumpUntil([&] { return !boxes.Boxes().empty(); }, 5000);
    // Answers whether there was an entry to remove: false for Beta, true for Alpha. Both variables
    // start with the opposite value, so steps that never ran would fail the checks.
    unscheduledBeta = app.UnscheduleCompany(beta);
    unscheduledAlpha = app.UnscheduleCompany(alpha);
    return 0;
  });
  EXPECT_EQ((std::vector<int32_t>{alpha, gamma}), companies) << "timer mode only, in record order";
  EXPECT_EQ((std::vector<int32_t>{gamma, alpha}), afterReschedule) << "one entry per company";
  EXPECT_FALSE(unscheduledBeta);
  EXPECT_TRUE(unscheduledAlpha);
  EXPECT_TRUE(log.Contains("Scheduling Update for 'Alpha' for "));
  EXPECT_TRUE(log.Contains("Last Update for 'Gamma' for "));
  ASSERT_EQ(1u, boxes.Boxes().size());
  const std::string& text = boxes.Boxes()[0].text;
  EXPECT_NE(std::string::npos, text.find("\nDetected is that one or more companies are set to run\nautomatic (timed)"));
  EXPECT_EQ(std::string::npos, text.find("Server is running"));
}


}  // namespace

// The Server page of the real program's start-up, driven as the
// administrator drives it: its settings against the registry, the warning
// before an address or port changes, restarts on a new port, starting and
// stopping by hand, and the event history. Each case runs in a private
// copy of the test program, on ports nobody else holds.
#include "AP_App.h"
#include "AP_MainFrame.h"
#include "AP_ResourceIds.h"
#include "AP_SocketServer.h"
#include "AdminAppRun.h"
#include "GuiTest.h"
#include "LoopbackListener.h"
#include "MessagePump.h"
#include "PrivateAdminTest.h"
#include "ProgramRegistry.h"
#include "QX_DateTime.h"
#include "QX_PortTCPIP_WIN32.h"
#include "QX_Seam.h"
#include "QX_Status.h"
#include "TestHooks.h"
#include "UserInput.h"
#include "WindowScreenshot.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

// Event lines are stamped with a time of the test's choosing.
const int32_t kEventSeconds = 1772444460;
QX_DateTime EventTime() { return QX_DateTime(kEventSeconds); }
const std::string kStamp = std::string(QX_DateTime(kEventSeconds).Format("%I:%M").c_str()) + "  ";

std::string Text(HWND window) {
  char text[4096] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// Whether something listens on the loopback port.
bool Accepts(int32_t port) {
  SOCKET client = ConnectToLoopback(port);
  if (client == INVALID_SOCKET) return false;
  QX_PortTCPIP_WIN32::CloseSocket(client);
  return true;
}

std::vector<std::string> History() {
  std::vector<std::string> lines;
  for (int32_t i = 0; i < AP_SocketServer::EventCount(); ++i) lines.push_back(AP_SocketServer::GetEvent(i).c_str());
  return lines;
}

class ServerPageInPrivateProgram : public PrivateAdminTest {
 protected:
  void SetUp() override {
    PrivateAdminTest::SetUp();
    QX_Status started;
    ASSERT_TRUE(QX_PortTCPIP_WIN32::Startup(started));
    mPort = FreeLoopbackPort();
    mOtherPort = FreeLoopbackPort();
    ASSERT_NE(0, mPort);
    ASSERT_NE(mPort, mOtherPort);
  }
  void TearDown() override {
    if (!mRegistry) return;
    AP_SocketServer::ClearEvents();
    WSACleanup();
    PrivateAdminTest::TearDown();
  }

  // Starts the program with the stored settings, selects the Server tab and
  // runs the steps there.
  void OnServerPage(bool autoStart, const std::function<void(TestAdminApp&)>& steps) {
    mRegistry->Set("Server_HostLocalAddr", "ppp_peer");
    mRegistry->Set("Server_HostRemoteAddr", "sales.example");
    mRegistry->Set("Server_HostPort", std::to_string(mPort).c_str());
    mRegistry->Set("Server_AutoStart", autoStart ? "1" : "0");
    RunTestAdminApp(
        [&](TestAdminApp& app) {
          AP_SocketServer::ClearEvents();
          ClickTab(Tabs(), AP_MainFrame::kTabServer);
          if (!PumpUntil([] { return Item(IDC_SERVER_HISTORY) != nullptr; }, 5000)) {
            ADD_FAILURE() << "the Server page did not open";
            return 0;
          }
          PumpUntilTimerCaption();
          steps(app);
          return 0;
        },
        "", nullptr);
  }

  static HWND Tabs() { return GetDlgItem(AP_App::GetMainFrame()->GetChildDialog(), IDC_MAIN_TABS); }
  static HWND Item(int id) { return QX_Wnd::FindDlgItem(AP_App::GetMainFrame()->GetHandle(), id); }
  static bool Enabled(int id) { return IsWindowEnabled(Item(id)) != FALSE; }
  // Waits for the page's timer to have refreshed the controls once.
  static void PumpUntilTimerCaption() {
    PumpUntil([] { return Text(Item(IDC_SERVER_START_STOP)) == (AP_SocketServer::IsRunning() ? "Stop Server" : "Start Server"); },
              5000);
  }
  // Replaces an edit's text as the administrator does: all selected, then
  // typed over.
  static void Retype(int id, const std::string& text) {
    SendMessageA(Item(id), EM_SETSEL, 0, -1);
    TypeText(Item(id), text.c_str());
  }
  static void Click(int id) { ClickButton(Item(id)); }

  int32_t mPort = 0, mOtherPort = 0;
  QX_SeamOverride<AP_SocketServer::EventClockFn> mEventClock{AP_SocketServer::sEventClock, &EventTime};
};

// Apply with each answer to the warning, and with the box alone changed.
TEST_F(ServerPageInPrivateProgram, ApplyWarnsOfAddressAndPortOnly) {
  struct Case {
    const char* name;
    bool changePort;
    std::deque<int> answers;
    const char* storedAutoStart;
    bool newPortServes;
    const char* shownPort;  // "old" or "new"
    bool applyEnabledAfter;
    std::vector<std::string> historyEnd;
  };
  const Case cases[] = {
      {"the box alone", false, {}, "0", false, "old", false, {}},
      {"port, Yes", true, {QXMB_RESULT_YES}, "1", true, "new", false, {kStamp, kStamp + "Server re-started ok."}},
      {"port, No", true, {QXMB_RESULT_NO}, "1", false, "old", false, {}},
      {"port, Cancel", true, {QXMB_RESULT_CANCEL}, "1", false, "new", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessageBoxScript boxes(c.answers);
    std::string shownPort;
    bool oldServes = false, newServes = false, applyEnabled = true, applyEnabledBefore = false;
    std::vector<std::string> history;
    OnServerPage(true, [&](TestAdminApp&) {
      if (c.changePort) {
        Retype(IDC_SERVER_PORT, std::to_string(mOtherPort));
      } else {
        SendMessageA(Item(IDC_SERVER_AUTO_START), BM_CLICK, 0, 0);
        PumpUntilIdle();
      }
      applyEnabledBefore = PumpUntil([] { return Enabled(IDC_SERVER_APPLY) && Enabled(IDC_SERVER_CANCEL); }, 5000);
      Click(IDC_SERVER_APPLY);
      PumpUntil([&] { return Enabled(IDC_SERVER_APPLY) == c.applyEnabledAfter; }, 5000);
      shownPort = Text(Item(IDC_SERVER_PORT));
      applyEnabled = Enabled(IDC_SERVER_APPLY);
      history = History();  // before the probes add theirs
      oldServes = Accepts(mPort);
      newServes = Accepts(mOtherPort);
    });
    EXPECT_TRUE(applyEnabledBefore) << "a difference enables Apply and Cancel";
    EXPECT_EQ(c.applyEnabledAfter, applyEnabled);
    EXPECT_EQ(std::to_string(std::string(c.shownPort) == "new" ? mOtherPort : mPort), shownPort);
    EXPECT_EQ(std::to_string(c.newPortServes ? mOtherPort : mPort), mRegistry->Get("Server_HostPort"));
    EXPECT_EQ(c.storedAutoStart, mRegistry->Get("Server_AutoStart"));
    EXPECT_EQ(!c.newPortServes, oldServes) << "the old port";
    EXPECT_EQ(c.newPortServes, newServes) << "the new port";
    ASSERT_EQ(c.answers.size(), boxes.Boxes().size());
    if (!boxes.Boxes().empty()) {
      EXPECT_EQ("Melvar Admin Msg", boxes.Boxes()[0].caption);
      EXPECT_EQ(QXMB_YESNOCANCEL, boxes.Boxes()[0].kind);
      EXPECT_EQ(0u, boxes.Boxes()[0].text.find("The changed settings will *need* to be made to\nall devices"));
    }
    if (!c.historyEnd.empty()) {
      ASSERT_GE(history.size(), c.historyEnd.size());
      EXPECT_EQ(c.historyEnd, std::vector<std::string>(history.end() - c.historyEnd.size(), history.end()));
    }
  }
}

// Cancel puts the stored values back; the page shows the history as it
// grows and empties it on request.
TEST_F(ServerPageInPrivateProgram, CancelRestoresAndHistoryFollows) {
  std::string afterCancel, shown, afterClear;
  bool enabledAfterCancel = true;
  OnServerPage(true, [&](TestAdminApp&) {
    Retype(IDC_SERVER_REMOTE_ADDR, "elsewhere.example");
    PumpUntil([] { return Enabled(IDC_SERVER_CANCEL); }, 5000);
    Click(IDC_SERVER_CANCEL);
    afterCancel = Text(Item(IDC_SERVER_REMOTE_ADDR));
    enabledAfterCancel = !PumpUntil([] { return !Enabled(IDC_SERVER_APPLY); }, 5000);
    AP_SocketServer::AddEvent("First line.");
    AP_SocketServer::AddEvent("Second line.");
    PumpUntil([] { return Text(Item(IDC_SERVER_HISTORY)).find("Second line.") != std::string::npos; }, 5000);
    shown = Text(Item(IDC_SERVER_HISTORY));
    SaveWindowScreenshot(AP_App::GetMainFrame()->GetHandle(), "server-page");
    Click(IDC_SERVER_CLEAR_HISTORY);
    PumpUntil([] { return Text(Item(IDC_SERVER_HISTORY)).empty(); }, 5000);
    afterClear = Text(Item(IDC_SERVER_HISTORY));
  });
  EXPECT_EQ("sales.example", afterCancel);
  EXPECT_FALSE(enabledAfterCancel);
  EXPECT_EQ("sales.example", mRegistry->Get("Server_HostRemoteAddr"));
  EXPECT_EQ(kStamp + "First line.\r\n" + kStamp + "Second line.", shown);
  EXPECT_EQ("", afterClear);
}

// Starting by hand with an unsaved port asks first; after No the server
// starts on the stored port, and the button stops it again.
TEST_F(ServerPageInPrivateProgram, StartWithUnsavedPortAsksThenStartsOnStoredPort) {
  MessageBoxScript boxes({QXMB_RESULT_NO});
  bool servesStored = false, servesTyped = true, stoppedAgain = false;
  std::string caption, shownPort;
  OnServerPage(false, [&](TestAdminApp&) {
    Retype(IDC_SERVER_PORT, std::to_string(mOtherPort));
    Click(IDC_SERVER_START_STOP);
    PumpUntil([] { return Text(Item(IDC_SERVER_START_STOP)) == "Stop Server"; }, 5000);
    caption = Text(Item(IDC_SERVER_START_STOP));
    shownPort = Text(Item(IDC_SERVER_PORT));
    servesStored = Accepts(mPort);
    servesTyped = Accepts(mOtherPort);
    Click(IDC_SERVER_START_STOP);
    stoppedAgain = PumpUntil([] { return Text(Item(IDC_SERVER_START_STOP)) == "Start Server"; }, 5000) &&
                   !AP_SocketServer::IsRunning();
  });
  // The probes may still count as attached devices when the server stops,
  // which asks about them; only the page's own question matters here.
  ASSERT_GE(boxes.Boxes().size(), 1u);
  EXPECT_EQ("Melvar Admin Msg", boxes.Boxes()[0].caption);
  for (size_t i = 1; i < boxes.Boxes().size(); ++i) EXPECT_EQ("Melvar Server Msg", boxes.Boxes()[i].caption);
  EXPECT_EQ("Stop Server", caption);
  EXPECT_EQ(std::to_string(mPort), shownPort) << "No puts the stored port back";
  EXPECT_TRUE(servesStored);
  EXPECT_FALSE(servesTyped);
  EXPECT_TRUE(stoppedAgain);
  EXPECT_EQ(std::to_string(mPort), mRegistry->Get("Server_HostPort"));
}

// A port another listener holds: the failure is in the history and the
// server stays stopped.
TEST_F(ServerPageInPrivateProgram, StartOnAHeldPortSaysWhy) {
  LoopbackListener holder;
  QX_Status status;
  mPort = holder.ListenOnFreePort(status);
  ASSERT_NE(0, mPort) << status.Description().c_str();
  bool running = true;
  std::vector<std::string> history;
  OnServerPage(false, [&](TestAdminApp&) {
    Click(IDC_SERVER_START_STOP);
    running = AP_SocketServer::IsRunning();
    history = History();
  });
  EXPECT_FALSE(running);
  ASSERT_EQ(3u, history.size());
  EXPECT_EQ(kStamp + "StartServer button clicked.", history[0]);
  EXPECT_EQ(0u, history[1].find(kStamp + "Unable to bind local addr to the socket. Err = 0x2740"))
      << "the listener's own description (address in use): " << history[1];
  EXPECT_EQ(kStamp + "ServerStart() failed.", history[2]);
}

// Close with a change: Cancel in the warning keeps the page; without a
// change Close goes to the main window's close rules.
TEST_F(ServerPageInPrivateProgram, CloseAppliesFirst) {
  MessageBoxScript boxes({QXMB_RESULT_CANCEL, QXMB_RESULT_CANCEL});
  bool pageStays = false;
  OnServerPage(true, [&](TestAdminApp&) {
    Retype(IDC_SERVER_PORT, std::to_string(mOtherPort));
    Click(IDC_SERVER_CLOSE);
    pageStays = Item(IDC_SERVER_HISTORY) != nullptr;
    Click(IDC_SERVER_CANCEL);
    Click(IDC_SERVER_CLOSE);
  });
  EXPECT_TRUE(pageStays);
  std::vector<std::string> captions;
  for (const MessageBoxRecord& box : boxes.Boxes()) captions.push_back(box.caption);
  EXPECT_EQ((std::vector<std::string>{"Melvar Admin Msg", "Keep MelvarAdmin running as a TrayIcon?"}), captions);
}

}  // namespace

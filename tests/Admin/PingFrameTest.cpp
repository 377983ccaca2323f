// The ping utility driven as the administrator drives it, against the
// program's own server, a listener that never answers and a port where
// nothing listens: what the status shows, the time-out, the cancel, the
// dialog refusing to close meanwhile, and the host and port it remembers.
// Each case runs in a private copy of the test program (the registry, and
// the client's packet file in the program folder).
#include "AP_PingFrame.h"
#include "AP_RegistryKey.h"
#include "AP_ResourceIds.h"
#include "AP_SocketServer.h"
#include "DialogDriver.h"
#include "GuiTest.h"
#include "LoopbackListener.h"
#include "ProgramRegistry.h"
#include "QX_Registry.h"
#include "QX_Status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const kTitle = "Melvar Ping Utility";

class PingInPrivateProgram : public GuiTest {
 protected:
  void SetUp() override {
    mRegistry.reset(new ProgramRegistry());
    mRegistry->RemoveAll();
    mRegistry->Remove("LastPingServer");
    mRegistry->Remove("LastPingPort");
  }
  void TearDown() override {
    if (!mRegistry) return;
    QX_Status status;
    AP_SocketServer::ServerStop(status, false);
    mRegistry.reset();
    GuiTest::TearDown();
  }

  // The program's own transaction server, on a port of its own.
  int32_t StartOwnServer() {
    const int32_t port = FreeLoopbackPort();
    mRegistry->Set("Server_HostPort", std::to_string(port).c_str());
    QX_Status status;
    AP_SocketServer::ServerStart(status);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    return port;
  }

  // Opens the dialog and lets the steps drive it until it has closed.
  static void Run(const DialogDriver::Steps& steps) {
    AP_PingFrame frame;
    DialogDriver driver(kTitle, steps, IDC_PING_CLOSE);
    frame.DoModal(nullptr);
    driver.Done();
  }

  // Types the host and port over whatever the edits show, and pings.
  static void Ping(DialogDriver& d, int32_t port) {
    SetWindowTextA(d.Item(IDC_PING_SERVER), "");
    SetWindowTextA(d.Item(IDC_PING_PORT), "");
    d.Type(IDC_PING_SERVER, "127.0.0.1");
    d.Type(IDC_PING_PORT, std::to_string(port).c_str());
    d.WaitForText(IDC_PING_PORT, std::to_string(port));
    d.Click(IDC_PING_BUTTON);
  }

  // Notes what the edits show on opening, pings the own server until it
  // answered, and closes.
  static void PingOwnServer(DialogDriver& d, int32_t port, std::string& shownServer, std::string& shownPort) {
    shownServer = d.Text(IDC_PING_SERVER);
    shownPort = d.Text(IDC_PING_PORT);
    Ping(d, port);
    d.WaitForText(IDC_PING_STATUS, "Ping returned... Success.");
    d.WaitForText(IDC_PING_BUTTON, "Ping");
    d.Screenshot("ping-utility");
    d.Click(IDC_PING_CLOSE);
  }

  std::unique_ptr<ProgramRegistry> mRegistry;
};

// A ping of the own server succeeds; the host and port are back at the
// next opening.
TEST_F(PingInPrivateProgram, OwnServerAnswersAndHostIsRemembered) {
  const int32_t port = StartOwnServer();
  std::string firstServer = "x", firstPort = "x", againServer, againPort;
  Run([&](DialogDriver& d) { PingOwnServer(d, port, firstServer, firstPort); });
  EXPECT_EQ("", firstServer) << "nothing remembered on first use";
  EXPECT_EQ("", firstPort);
  EXPECT_EQ("127.0.0.1", mRegistry->Get("LastPingServer"));
  EXPECT_EQ(std::to_string(port), mRegistry->Get("LastPingPort"));
  Run([&](DialogDriver& d) {
    againServer = d.Text(IDC_PING_SERVER);
    againPort = d.Text(IDC_PING_PORT);
    d.Command(IDCANCEL);  // Esc
  });
  EXPECT_EQ("127.0.0.1", againServer);
  EXPECT_EQ(std::to_string(port), againPort);
}

// A listener that never answers: the count climbs from 2 of 20, Close and
// Esc do nothing meanwhile, and the twentieth tick gives up; the button
// says Cancel until the client has gone.
TEST_F(PingInPrivateProgram, SilentListenerTimesOutAndCannotBeClosedMeanwhile) {
  LoopbackListener silent;
  QX_Status status;
  const int32_t port = silent.ListenOnFreePort(status);
  ASSERT_NE(0, port) << status.Description().c_str();
  std::vector<std::string> shown;
  std::string captionWhilePinging;
  bool openAfterClose = false;
  Run([&](DialogDriver& d) {
    Ping(d, port);
    d.WaitForTextWith(IDC_PING_STATUS, " 2 of 20");
    captionWhilePinging = d.Text(IDC_PING_BUTTON);
    d.Click(IDC_PING_CLOSE);
    d.Command(IDCANCEL);  // Esc
    d.WaitForTextWith(IDC_PING_STATUS, " 4 of 20");
    openAfterClose = IsWindowVisible(d.Dialog()) != FALSE;
    d.WaitUntil(
        [&] {
          const std::string text = d.Text(IDC_PING_STATUS);
          if (shown.empty() || shown.back() != text) shown.push_back(text);
          return text == "Timeout waiting for reply";
        },
        "the time-out", 20000);
    d.WaitForText(IDC_PING_BUTTON, "Ping");
    d.Click(IDC_PING_CLOSE);
  });
  EXPECT_EQ("Cancel", captionWhilePinging);
  EXPECT_TRUE(openAfterClose) << "Close and Esc are ignored while a ping runs";
  // From where the waiting began: the count up to 20, then the time-out.
  ASSERT_GE(shown.size(), 4u);
  int previous = 3;
  for (size_t i = 0; i + 2 < shown.size(); ++i) {
    const std::string prefix = "Sending Ping to Server ";
    ASSERT_EQ(0u, shown[i].find(prefix)) << shown[i];
    const int count = std::stoi(shown[i].substr(prefix.size()));
    EXPECT_EQ(prefix + std::to_string(count) + " of 20", shown[i]);
    EXPECT_GT(count, previous) << shown[i];
    previous = count;
  }
  EXPECT_EQ(20, previous);
  EXPECT_EQ("Timeout waiting for reply 20 of 20", shown[shown.size() - 2]) << "the last tick before the client ended";
  EXPECT_EQ("Timeout waiting for reply", shown.back());
}

// Nothing listens: the failure shows at once and the button stays on
// Ping. A ping cancelled by the button says so.
TEST_F(PingInPrivateProgram, RefusedAndCancelledPings) {
  const int32_t closedPort = FreeLoopbackPort();
  LoopbackListener silent;
  QX_Status status;
  const int32_t silentPort = silent.ListenOnFreePort(status);
  ASSERT_NE(0, silentPort) << status.Description().c_str();
  std::string refused, refusedCaption, cancelled;
  Run([&](DialogDriver& d) {
    Ping(d, closedPort);
    d.WaitForTextWith(IDC_PING_STATUS, "TxnClient::Init() failed: ");
    refused = d.Text(IDC_PING_STATUS);
    refusedCaption = d.Text(IDC_PING_BUTTON);
    Ping(d, silentPort);
    d.WaitForTextWith(IDC_PING_STATUS, " 2 of 20");
    d.Click(IDC_PING_BUTTON);
    d.WaitForText(IDC_PING_STATUS, "User Cancelled");
    d.WaitForText(IDC_PING_BUTTON, "Ping");
    cancelled = d.Text(IDC_PING_STATUS);
    d.Click(IDC_PING_CLOSE);
  });
  EXPECT_EQ(0u, refused.find("TxnClient::Init() failed: Unable to connect to the socket.")) << refused;
  EXPECT_EQ("Ping", refusedCaption);
  EXPECT_EQ("User Cancelled", cancelled);
}

// A port stored as a number cannot be read: the edits stay empty, yet a
// ping still ends and the dialog closes, storing the port as text.
TEST_F(PingInPrivateProgram, UnreadablePortStillLetsAPingEnd) {
  const int32_t port = StartOwnServer();
  mRegistry->Set("LastPingServer", "desk1");
  QX_Status status;
  QX_Registry(AP_REGISTRY_KEY).SetDWORD(status, "LastPingPort", 8327);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  std::string server = "x", shownPort = "x";
  Run([&](DialogDriver& d) { PingOwnServer(d, port, server, shownPort); });
  EXPECT_EQ("", server);
  EXPECT_EQ("", shownPort);
  EXPECT_EQ(std::to_string(port), mRegistry->Get("LastPingPort"));
}

}  // namespace

// The administration program itself, started from an empty folder as an
// administrator starts it.
#include "AP_ResourceIds.h"
#include "ProgramProcess.h"
#include "ProgramRegistry.h"
#include "QX_File.h"
#include "QX_Status.h"
#include "TabQuery.h"
#include "WindowScreenshot.h"

#include <gtest/gtest.h>
#include <winsock2.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened reads as empty text, so a later search finds nothing and no error
// shows here.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// True once a loopback connection is accepted; nothing is sent, so it does not tell which program
// listens.
bool PortAccepts(int port) {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  SOCKET client = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<u_short>(port));
  address.sin_addr.s_addr = inet_addr("127.0.0.1");
  const bool connected = connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  closesocket(client);
  WSACleanup();
  return connected;
}

class AdminProgramInRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    // Emptying comes first, or it would also remove the port stored by the next call.
    mRegistry.RemoveAll();
    mPort = mRegistry.ServeOnFreePort();
    mFolder = ProgramProcess::MakeProgramFolder(MELVAR_ADMIN_EXE, "MelvarAdminRun");
  }
  void TearDown() override {
    // The status is not checked, so files left behind do not fail the case.
    QX_Status status;
    QXU_RemoveTree(status, QX_Path(mFolder.c_str()));
    QXU_RemoveDirectory(QX_Path(mFolder.c_str()));
  }

  ProgramRegistry mRegistry;
  std::string mFolder;
  int32_t mPort = 0;
};

TEST_F(AdminProgramInRegistry, StartsInAnEmptyFolderAndServes) {
  ProgramProcess program;
  ASSERT_TRUE(program.Start(mFolder));
  HWND window = program.WaitForWindow(60000, true);
  ASSERT_NE(nullptr, window);
  HWND tabs = FindControl(window, IDC_MAIN_TABS);
  ASSERT_NE(nullptr, tabs);
  EXPECT_EQ((std::vector<std::string>{"Company", "User", "Conflicts", "Status", "Server", "Help"}), TabTitles(tabs));
  // File names are appended directly, so mFolder has to end in a path separator.
  EXPECT_EQ(mFolder + "MelvarAdmin.krv", mRegistry.Get("AdminDb"));
  EXPECT_EQ(mFolder + "MelvarAdmin.exe", mRegistry.Get("AdminExe"));
  EXPECT_EQ("ppp_peer", mRegistry.Get("Server_HostLocalAddr"));
  EXPECT_EQ(std::to_string(mPort), mRegistry.Get("Server_HostPort"));
  EXPECT_EQ("1", mRegistry.Get("Server_AutoStart"));
  EXPECT_TRUE(PortAccepts(mPort));
  const std::string log = ReadFile(mFolder + "MelvarAdmin.log");
  EXPECT_NE(std::string::npos, log.find("Application start 'MelvarAdmin' v5.0.017.0"));
  EXPECT_NE(std::string::npos, log.find("Country version is: USA"));
  EXPECT_FALSE(SaveWindowScreenshot(window, "admin-program").empty());

  EXPECT_EQ(0u, program.CloseAnsweringNo(window));
  // SetUp emptied the registry and this case sets no window state, so the value comes from the
  // program.
  EXPECT_EQ("Maximized", mRegistry.Get("AdminWindowState"));
  // The earlier copy of the log was read while the program ran, so the file is read again for its
  // closing line.
  EXPECT_NE(std::string::npos, ReadFile(mFolder + "MelvarAdmin.log").find("Application end"));
}

// A second start shows the first and ends with 0, also when the first waits
// hidden in the notification area.
TEST_F(AdminProgramInRegistry, SecondStartShowsTheFirst) {
  // Counts the matches in the whole log; the ++at steps past the start of each match, without
  // which find would return the same one forever.
  auto StartUpsLogged = [&] {
    const std::string log = ReadFile(mFolder + "MelvarAdmin.log");
    int count = 0;
    for (size_t at = 0; (at = log.find("Start-up took", at)) != std::string::npos; ++at) ++count;
    return count;
  };
  // Both rounds share one folder and log, so the expected count is 1 in the first round and 2 in
  // the next. If the second process logged a start-up of its own, round two would count 3 and
  // fail.
  int runs = 0;
  for (const char* state : {"Maximized", "Minimized"}) {
    SCOPED_TRACE(state);
    mRegistry.Set("AdminWindowState", state);
    ProgramProcess first;
    ASSERT_TRUE(first.Start(mFolder));
    // The Minimized round keeps its window hidden, so this wait must accept a window that is not
    // visible.
    HWND window = first.WaitForWindow(60000, false);
    ASSERT_NE(nullptr, window);
    // The window is shown, or hidden in the tray, once start-up is done: the
    // log's start-up line of this run is written last.
    ++runs;
    const ULONGLONG guard = GetTickCount64() + 60000;
    while (StartUpsLogged() < runs && GetTickCount64() < guard) Sleep(50);
    ASSERT_EQ(runs, StartUpsLogged());
    EXPECT_EQ(std::string(state) == "Maximized", IsWindowVisible(window) != FALSE);

    ProgramProcess second;
    ASSERT_TRUE(second.Start(mFolder));
    EXPECT_EQ(0u, second.WaitForExit(30000));
    // The handle belongs to the first process. In the Minimized round it was hidden just before,
    // so being visible now shows that the second start reached it.
    EXPECT_TRUE(IsWindowVisible(window));
    // The first process must end before the next round, whose own first start would otherwise find
    // it running and exit.
    EXPECT_EQ(0u, first.CloseAnsweringNo(window));
  }
}

}  // namespace

// The Help page of the real program's start-up, driven as the administrator
// drives it: the version texts, the help files and release notes opened
// through the shell (whose answers the test gives), the web links, the
// icon, the tools and Close. Each case runs in a private copy of the test
// program.
#include "AP_App.h"
#include "AP_MainFrame.h"
#include "AP_Path.h"
#include "AP_ResourceIds.h"
#include "AP_ShellUtility.h"
#include "AdminAppRun.h"
#include "DemoSeed.h"
#include "DialogClicker.h"
#include "FreePort.h"
#include "GuiTest.h"
#include "HeldKeys.h"
#include "MessagePump.h"
#include "PrivateAdminTest.h"
#include "ProgramRegistry.h"
#include "QX_Status.h"
#include "TestHooks.h"
#include "UserInput.h"
#include "WindowScreenshot.h"
#include "WindowSearch.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The shell as the test answers it: the files asked for, and the code it
// gives back in hInstApp (above 32: opened).
std::vector<std::string> gOpened;
INT_PTR gShellCode = 42;
BOOL FakeShellExecute(SHELLEXECUTEINFOA* info) {
  gOpened.push_back(info->lpFile);
  info->hInstApp = reinterpret_cast<HINSTANCE>(gShellCode);
  return gShellCode > 32;
}

std::string Text(HWND window) {
  char text[1024] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

HWND Page() { return AP_App::GetMainFrame()->GetTabCtrl().GetCurrentPage()->GetHandle(); }
HWND Item(int id) { return GetDlgItem(Page(), id); }
// A click on a control of the page: a button's notification, or a static's
// (links and the icon report clicks as the mouse goes down and up).
void Click(int id) {
  char cls[32] = "";
  GetClassNameA(Item(id), cls, sizeof cls);
  if (_stricmp(cls, "Static") == 0) {
    SendMessageA(Item(id), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageA(Item(id), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  } else {
    ClickButton(Item(id));
  }
  PumpUntilIdle();
}

class HelpPageInPrivateProgram : public PrivateAdminTest {
 protected:
  void SetUp() override {
    PrivateAdminTest::SetUp();
    mRegistry->Set("Server_AutoStart", "0");
    gOpened.clear();
    gShellCode = 42;
  }
  void TearDown() override {
    if (!mRegistry) return;
    PrivateAdminTest::TearDown();
  }

  // Starts the program, selects the Help tab and runs the steps there.
  void OnHelpPage(const std::function<void()>& steps) {
    RunTestAdminApp(
        [&](TestAdminApp&) {
          HWND tabs = GetDlgItem(AP_App::GetMainFrame()->GetChildDialog(), IDC_MAIN_TABS);
          ClickTab(tabs, AP_MainFrame::kTabHelp);
          if (!PumpUntil([] { return Item(IDC_ABOUT_VERSION) != nullptr; }, 5000)) {
            ADD_FAILURE() << "the Help page did not open";
            return 0;
          }
          steps();
          return 0;
        },
        "", nullptr);
  }


 private:
  QX_SeamOverride<AP_ShellUtility::ShellExecuteFn> mShell{AP_ShellUtility::sShellExecute, &FakeShellExecute};
};

}  // namespace

TEST_F(HelpPageInPrivateProgram, ShowsVersionAndBuildAndTheToolsWhateverTheIcon) {
  std::string version, build;
  std::vector<bool> before, after;
  const int tools[] = {IDC_ABOUT_DB_VIEWER, IDC_ABOUT_IMPORT, IDC_ABOUT_PING, IDC_ABOUT_CLOSE};
  OnHelpPage([&] {
    version = Text(Item(IDC_ABOUT_VERSION));
    build = Text(Item(IDC_ABOUT_BUILD));
    for (int id : tools) before.push_back(IsWindowVisible(Item(id)) != FALSE);
    EXPECT_FALSE(SaveWindowScreenshot(AP_App::GetMainFrame()->GetHandle(), "HelpPage").empty());
    {
      HeldKeys ctrl({VK_CONTROL});
      Click(IDC_ABOUT_ICON);
    }
    for (int id : tools) after.push_back(IsWindowVisible(Item(id)) != FALSE);
  });
  EXPECT_EQ("Version 5.0.017.0", version);
  EXPECT_EQ("Mar 18, 2014 @ 15:28", build);
  EXPECT_EQ(std::vector<bool>(4, true), before);
  EXPECT_EQ(before, after);
  EXPECT_TRUE(gOpened.empty());
}

// Each guide opens its own file of the program folder by its quoted path;
// a missing viewer and any other shell error each get their box.
TEST_F(HelpPageInPrivateProgram, HelpFilesOpenByQuotedPathOrSayWhyNot) {
  const char* const reader =
      "AcrobatReader is required to open the help file.\n\nAcrobatReader is available free from:\n     ";
  const char* const viewer = "A text file viewer (say Notepad) is required to\nopen the Readme.txt file.";
  struct Button {
    int id;
    const char* file;
    const char* noViewerText;  // the start of it
    const char* noViewerTitle;
  } const buttons[] = {
      {IDC_ABOUT_PALM_GUIDE, "Melvar_Palm User's Guide.pdf", reader, "Unable to open help file"},
      {IDC_ABOUT_PPC_GUIDE, "Melvar_PPC User's Guide.pdf", reader, "Unable to open help file"},
      {IDC_ABOUT_PRINTBOY_GUIDE, "PrintBoy_Getting_Started.pdf", reader, "Unable to open help file"},
      {IDC_ABOUT_RELEASE_NOTES, "Readme.txt", viewer, "Unable to open Readme.txt file"}};
  const INT_PTR codes[] = {42, SE_ERR_FNF, SE_ERR_NOASSOC, SE_ERR_ASSOCINCOMPLETE};
  MessageBoxScript boxes;
  std::vector<std::string> opened;
  std::vector<MessageBoxRecord> shown;
  OnHelpPage([&] {
    for (const Button& button : buttons)
      for (INT_PTR code : codes) {
        gShellCode = code;
        gOpened.clear();
        const size_t before = boxes.Boxes().size();
        Click(button.id);
        const std::string quoted = std::string("\"") + (PTH_ProgramFolder() + button.file).c_str() + "\"";
        SCOPED_TRACE(std::string(button.file) + " code " + std::to_string(code));
        EXPECT_EQ(std::vector<std::string>{quoted}, gOpened);
        const std::vector<MessageBoxRecord> now = boxes.Boxes();
        if (code > 32) {
          EXPECT_EQ(before, now.size());
          continue;
        }
        ASSERT_EQ(before + 1, now.size());
        if (code == SE_ERR_FNF) {
          EXPECT_EQ("Unable to open help file " + quoted + ".", now.back().text);
          EXPECT_EQ("ShellExecute() Error", now.back().caption);
        } else {
          EXPECT_EQ(0u, now.back().text.find(button.noViewerText)) << now.back().text;
          EXPECT_EQ(button.noViewerTitle, now.back().caption);
        }
      }
  });
}

TEST_F(HelpPageInPrivateProgram, EachLinkOpensItsOwnText) {
  std::vector<std::string> texts;
  OnHelpPage([&] {
    for (int id : {IDC_ABOUT_DEVELOPER_LINK, IDC_ABOUT_MARKETER_LINK, IDC_ABOUT_SUPPORT_LINK}) {
      texts.push_back(Text(Item(id)));
      Click(id);
    }
  });
  ASSERT_EQ(3u, texts.size());
  EXPECT_EQ(texts, gOpened);
  for (const std::string& text : texts) EXPECT_EQ(0u, text.find("http://")) << text;
}

// The tools open their windows: the viewer modeless, the import and the
// ping modal, owned by the page.
TEST_F(HelpPageInPrivateProgram, ToolsOpenTheirWindows) {
  // The import offers the users of the administration database.
  RunTestAdminApp([](TestAdminApp&) { return 0; }, "", nullptr);
  QX_Status status;
  const int32_t company = DemoAddCompany(status, PTH_ProgramFolder(), "Alpha", QX_Path("C:\\QB\\Alpha.QBW"), 3, 1, 0);
  DemoAddUser(status, PTH_ProgramFolder(), "Rep1", 1, company);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  bool viewerShown = false, importShown = false, pingShown = false;
  OnHelpPage([&] {
    Click(IDC_ABOUT_DB_VIEWER);
    HWND viewer = FindTopWindow(GetCurrentProcessId(), "Melvar Database Viewer");
    viewerShown = viewer && IsZoomed(viewer);
    if (viewer) SendMessageA(viewer, WM_CLOSE, 0, 0);
    PumpUntilIdle();
    EXPECT_FALSE(IsWindow(viewer));
    {
      DialogClicker close("Import Transfer File", IDC_IMPORT_CLOSE);
      Click(IDC_ABOUT_IMPORT);
      importShown = close.Pressed();
    }
    {
      DialogClicker close("Melvar Ping Utility", IDC_PING_CLOSE);
      Click(IDC_ABOUT_PING);
      pingShown = close.Pressed();
    }
  });
  EXPECT_TRUE(viewerShown);
  EXPECT_TRUE(importShown);
  EXPECT_TRUE(pingShown);
}

// Close asks, as the main window's close does, while the server runs.
TEST_F(HelpPageInPrivateProgram, CloseFollowsTheCloseRules) {
  mRegistry->Set("Server_AutoStart", "1");
  mRegistry->Set("Server_HostPort", std::to_string(FreeTcpPort()).c_str());
  MessageBoxScript boxes({QXMB_RESULT_CANCEL});
  bool stays = false;
  OnHelpPage([&] {
    Click(IDC_ABOUT_CLOSE);
    stays = AP_App::GetMainFrame() && IsWindowVisible(AP_App::GetMainFrame()->GetHandle());
  });
  EXPECT_TRUE(stays);
  ASSERT_EQ(1u, boxes.Boxes().size());
  EXPECT_EQ("Keep MelvarAdmin running as a TrayIcon?", boxes.Boxes()[0].caption);
}

// The shell services: what is handed to the shell, waiting for a started
// program, opening help files, finding windows by part of their title, and
// starting QuickBooks.
#include "AP_Path.h"
#include "AP_ShellUtility.h"
#include "GuiTest.h"
#include "QX_MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ShellCall {
  std::string verb, file, parameters;
  ULONG mask;
  int show;
};
std::vector<ShellCall> gCalls;
HANDLE gProcess = nullptr;     // handed back as the started process
std::string gCreateTitle;      // a window the "started program" shows
std::vector<HWND> gCreated;
INT_PTR gFindAnswer = 33;
INT_PTR gShellCode = 42;  // the shell's code in hInstApp: above 32 opened

BOOL RecordShell(SHELLEXECUTEINFOA* info) {
  gCalls.push_back({info->lpVerb, info->lpFile, info->lpParameters ? info->lpParameters : "", info->fMask,
                    info->nShow});
  info->hInstApp = reinterpret_cast<HINSTANCE>(gShellCode);
  if (info->fMask & SEE_MASK_NOCLOSEPROCESS) info->hProcess = gProcess;
  if (!gCreateTitle.empty())
    gCreated.push_back(CreateWindowExA(0, "STATIC", gCreateTitle.c_str(), WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 50,
                                       nullptr, nullptr, nullptr, nullptr));
  return gShellCode > 32;
}

INT_PTR FindProgram(const char*, char* program) {
  if (gFindAnswer > 32) strcpy(program, "C:\\QB\\QBW32.EXE");
  return gFindAnswer;
}

class AP_ShellUtilityTest : public GuiTest {
 protected:
  void SetUp() override {
    gCalls.clear();
    gCreated.clear();
    gCreateTitle.clear();
    gProcess = nullptr;
    gFindAnswer = 33;
    gShellCode = 42;
  }
  void TearDown() override {
    for (HWND window : gCreated) DestroyWindow(window);
    GuiTest::TearDown();
  }

 private:
  QX_SeamOverride<AP_ShellUtility::ShellExecuteFn> mShell{AP_ShellUtility::sShellExecute, &RecordShell};
  QX_SeamOverride<AP_ShellUtility::FindExecutableFn> mFind{AP_ShellUtility::sFindExecutable, &FindProgram};
  QX_SeamOverride<DWORD> mPoll{AP_ShellUtility::sPollMs, 20};
  QX_SeamOverride<int32_t> mWait{AP_ShellUtility::sQuickBooksWaitSeconds, 1};
};

TEST_F(AP_ShellUtilityTest, OpenHandsTheShellAFileAndWaitsForTheProgramWhenAsked) {
  AP_ShellUtility shell;
  EXPECT_TRUE(shell.ShellOpen("C:\\Docs\\Guide.pdf", "/p", false));
  ASSERT_EQ(1u, gCalls.size());
  EXPECT_EQ("open", gCalls[0].verb);
  EXPECT_EQ("C:\\Docs\\Guide.pdf", gCalls[0].file);
  EXPECT_EQ("/p", gCalls[0].parameters);
  EXPECT_EQ(static_cast<ULONG>(SEE_MASK_FLAG_NO_UI), gCalls[0].mask) << "no error boxes of the shell";
  EXPECT_EQ(SW_SHOWNORMAL, gCalls[0].show);

  // With wait, the call waits on the started process and closes its handle:
  // the shell hands back a duplicate of a signalled auto-reset event, which
  // only a wait on it resets. How long a real wait takes is printed by
  // bench/AdminTimingBench.cpp.
  HANDLE ended = CreateEventA(nullptr, FALSE, TRUE, nullptr);
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), ended, GetCurrentProcess(), &gProcess, 0, FALSE,
                              DUPLICATE_SAME_ACCESS));
  const bool opened = shell.ShellOpen("setup.exe", nullptr, true);
  // Looked at before anything else can make a handle that takes its number.
  DWORD flags = 0;
  const bool handleOpen = GetHandleInformation(gProcess, &flags) != FALSE;
  const DWORD signal = WaitForSingleObject(ended, 0);
  CloseHandle(ended);
  EXPECT_TRUE(opened);
  EXPECT_NE(0u, gCalls[1].mask & SEE_MASK_NOCLOSEPROCESS);
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), signal) << "the process was waited for";
  EXPECT_FALSE(handleOpen) << "the process handle was closed";
}

TEST_F(AP_ShellUtilityTest, HelpFileOpensQuotedFromTheProgramFolderAndExplainsWhyNot) {
  QX_Wnd owner(nullptr, false);
  owner.Attach(MakeWindow("STATIC", WS_OVERLAPPED));
  const std::string quoted = std::string("\"") + (PTH_ProgramFolder() + "PrintBoy_Getting_Started.pdf").c_str() + "\"";
  const std::string readerText =
      "AcrobatReader is required to open the help file.\n\nAcrobatReader is available free from:\n     "
      "https://www.pdf-reader.example/download";
  struct Case {
    INT_PTR shellCode;
    bool opened;
    std::string text, caption;
  } cases[] = {
      {42, true, "", ""},
      {SE_ERR_NOASSOC, false, readerText, "Unable to open help file"},
      {SE_ERR_ASSOCINCOMPLETE, false, readerText, "Unable to open help file"},
      {ERROR_FILE_NOT_FOUND, false, "Unable to open help file " + quoted + ".", "ShellExecute() Error"},
  };
  AP_ShellUtility shell;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shellCode);
    gCalls.clear();
    gShellCode = c.shellCode;
    MessageBoxScript boxes;
    EXPECT_EQ(c.opened, shell.OpenHelpFile(&owner, "PrintBoy_Getting_Started.pdf"));
    ASSERT_EQ(1u, gCalls.size());
    EXPECT_EQ("open", gCalls[0].verb);
    EXPECT_EQ(quoted, gCalls[0].file);
    EXPECT_EQ(SW_SHOWNORMAL, gCalls[0].show);
    EXPECT_NE(0u, gCalls[0].mask & SEE_MASK_FLAG_NO_UI) << "the boxes are the program's own";
    const std::vector<MessageBoxRecord> shown = boxes.Boxes();
    if (c.opened) {
      EXPECT_TRUE(shown.empty());
      continue;
    }
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(c.text, shown[0].text);
    EXPECT_EQ(c.caption, shown[0].caption);
    EXPECT_EQ(QXMB_OK, shown[0].kind);
  }
  owner.Detach();
}

TEST_F(AP_ShellUtilityTest, FindsVisibleUnownedWindowsByPartOfTheirTitle) {
  HWND shown = MakeWindow("STATIC", WS_OVERLAPPED | WS_VISIBLE);
  SetWindowTextA(shown, "Demo Co - QuickBooks Pro 2014");
  HWND hidden = MakeWindow("STATIC", WS_OVERLAPPED);
  SetWindowTextA(hidden, "Hidden Ledger");
  AP_ShellUtility shell;
  struct Case {
    const char* text;
    HWND expected;
  } cases[] = {{"QuickBooks", shown}, {"quickbooks", nullptr}, {"Hidden Ledger", nullptr}, {"Nowhere", nullptr}};
  for (const Case& c : cases) EXPECT_EQ(c.expected, shell.FindWindowByTitle(c.text, 1)) << c.text;
}

TEST_F(AP_ShellUtilityTest, LaunchQuickBooksAnswers) {
  AP_ShellUtility shell;
  // Nothing associated with the company file: 2, nothing started.
  gFindAnswer = 2;
  EXPECT_EQ(2, shell.LaunchQuickBooks(QX_Path("C:\\Co\\Demo Company.QBW")));
  EXPECT_TRUE(gCalls.empty());
  // The associated program starts but shows no QuickBooks window: 3.
  gFindAnswer = 42;
  EXPECT_EQ(3, shell.LaunchQuickBooks(QX_Path("C:\\Co\\Demo Company.QBW")));
  ASSERT_EQ(1u, gCalls.size());
  EXPECT_EQ("Open", gCalls[0].verb);
  EXPECT_EQ("C:\\QB\\QBW32.EXE", gCalls[0].file);
  EXPECT_EQ("\"C:\\Co\\Demo Company.QBW\"", gCalls[0].parameters);
  // It shows its window: 0; once it is up, nothing more is started.
  gCreateTitle = "Demo Company - QuickBooks";
  EXPECT_EQ(0, shell.LaunchQuickBooks(QX_Path("C:\\Co\\Demo Company.QBW")));
  EXPECT_EQ(0, shell.LaunchQuickBooks(QX_Path("C:\\Co\\Demo Company.QBW")));
  EXPECT_EQ(2u, gCalls.size());
}

}  // namespace

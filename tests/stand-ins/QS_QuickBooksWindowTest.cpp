// The "QuickBooks" window program as the company page starts it: found as
// the program associated with the company file, started with the quoted
// path, recognised by its window title.
#include "QS_OpenCompany.h"
#include "QS_TestCompany.h"

#include <gtest/gtest.h>

#include <shellapi.h>
#include <windows.h>

namespace {

struct Search {
  std::string fragment;
  HWND found = nullptr;
};

BOOL CALLBACK FindTitle(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  char title[256] = {};
  GetWindowTextA(window, title, sizeof title);
  if (std::string(title).find(search->fragment) != std::string::npos) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND WaitForWindow(const std::string& fragment) {
  for (int tries = 0; tries < 300; ++tries) {
    Search search{fragment};
    EnumWindows(FindTitle, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    Sleep(100);
  }
  return nullptr;
}

TEST(QS_QuickBooksWindow, IsTheProgramOfCompanyFilesAndMarksItsCompanyOpenUntilClosed) {
  QS_TestCompany company;
  char program[MAX_PATH] = {};
  ASSERT_GT(reinterpret_cast<INT_PTR>(FindExecutableA(company.Path().c_str(), nullptr, program)), 32);
  EXPECT_NE(std::string(program).find("QuickBooksWindow.exe"), std::string::npos) << program;

  SHELLEXECUTEINFOA start = {};
  start.cbSize = sizeof start;
  start.fMask = SEE_MASK_NOCLOSEPROCESS;
  start.lpVerb = "Open";
  start.lpFile = program;
  std::string quoted = "\"" + company.Path() + "\"";
  start.lpParameters = quoted.c_str();
  // Not activated: boxes of tests running beside this one take the
  // foreground window as their owner and would close with it.
  start.nShow = SW_SHOWNOACTIVATE;
  ASSERT_TRUE(ShellExecuteExA(&start));
  ASSERT_NE(start.hProcess, nullptr);

  // The folder name is unique to this test run.
  HWND window = WaitForWindow("QuickBooks - Company.QBW");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(QS_OpenCompany::Get(), company.Path());

  PostMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForSingleObject(start.hProcess, 30000), WAIT_OBJECT_0);
  CloseHandle(start.hProcess);
  EXPECT_EQ(QS_OpenCompany::Get(), "");
}

}  // namespace

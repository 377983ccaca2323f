// The demo that scripts/run starts: a program folder seeded as the script
// seeds it, the real program started there, and a picture of each page.
#include "AP_DbUtility.h"
#include "AP_ResourceIds.h"
#include "AP_Schema.h"
#include "MessagePump.h"
#include "ProgramProcess.h"
#include "ProgramRegistry.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Status.h"
#include "QX_StringArray.h"
#include "TabQuery.h"
#include "UserInput.h"
#include "WindowScreenshot.h"
#include "WindowSearch.h"

#include <gtest/gtest.h>
#include <commctrl.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Runs a program of the build and answers its exit code.
DWORD RunTool(std::string command) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    ADD_FAILURE() << "could not start " << command << ": error " << GetLastError();
    return 0xFFFFFFFF;
  }
  DWORD code = 0xFFFFFFFF;
  if (WaitForSingleObject(process.hProcess, 120000) == WAIT_OBJECT_0)
    GetExitCodeProcess(process.hProcess, &code);
  else
    ADD_FAILURE() << command << " did not end within two minutes";
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return code;
}

// The rows of one table of a database: each field's text.
std::vector<std::vector<std::string>> Rows(const QX_Path& db, int32_t tableId, std::vector<int32_t> fields,
                                           QX_Schema& schema = SvrSchema) {
  std::vector<std::vector<std::string>> rows;
  QX_Status status;
  QX_Ref<QX_Recordset> rs;
  RS_RsForTable(rs, status, db, schema.FindTable(tableId), -1);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  if (!status.Ok()) return rows;
  for (rs->MoveFirst(status); status.Ok() && !rs->Eof(); rs->MoveNext(status)) {
    rows.emplace_back();
    for (int32_t field : fields) {
      QX_String text;
      rs->GetFieldById(field)->GetAsString(text, true);
      rows.back().push_back(text.c_str());
    }
  }
  return rows;
}

int32_t RowCount(const std::string& db, int32_t tableId, QX_Schema& schema) {
  QX_Status status;
  QX_Ref<QX_Recordset> rs;
  RS_RsForTable(rs, status, QX_Path(db.c_str()), schema.FindTable(tableId), -1);
  const int32_t count = status.Ok() ? rs->Count(status) : -1;
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  return count;
}

// The text a control of the program's window shows; the system copies it
// across the processes.
std::string ControlText(HWND window, int id) {
  char text[4096] = "";
  SendMessageA(FindControl(window, id), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

TEST(DemoInRegistry, SeededFolderShowsEveryPage) {
  static const bool built = (AP_SchemaInit(), true);
  (void)built;
  ProgramRegistry registry;
  registry.RemoveAll();
  // The demo itself serves on 8327 (scripts/run); the test takes a free port
  // so that nothing else on the machine decides whether it passes.
  const int32_t servedPort = registry.ServeOnFreePort();
  const std::string folder = ProgramProcess::MakeProgramFolder(MELVAR_ADMIN_EXE, "MelvarDemo");
  const std::string company = folder + "Demo Company.QBW";
  // As scripts/run does: the documents lie in the weeks before today, where
  // the pull looks for them.
  SYSTEMTIME today;
  GetLocalTime(&today);
  char day[16];
  snprintf(day, sizeof day, "%04u-%02u-%02u", today.wYear, today.wMonth, today.wDay);
  ASSERT_EQ(0u, RunTool("\"" MELVAR_QBSTOREGEN_EXE "\" \"" + company + "\" --name \"Demo Company\" --dates-end-on " +
                        day));
  // As scripts/run does: the stand-in libraries the program loads lie
  // beside it.
  QX_StringArray libraries;
  QXU_FindFiles(libraries, QX_Path(MELVAR_STANDINS_DIR "\\"), "*.dll");
  for (int32_t i = 0; i < libraries.Count(); ++i)
    ASSERT_TRUE(CopyFileA((std::string(MELVAR_STANDINS_DIR "\\") + libraries.GetAt(i).c_str()).c_str(),
                          (folder + libraries.GetAt(i).c_str()).c_str(), FALSE));
  // As scripts/run does: the tool seeds the folder it runs from.
  ASSERT_TRUE(CopyFileA(MELVAR_DEMO_SEED_EXE, (folder + "MelvarDemoSeed.exe").c_str(), FALSE));
  const std::string seed = "\"" + folder + "MelvarDemoSeed.exe\" \"" + company + "\"";
  // The seeding's pull asks the QuickBooks stand-in, for which this
  // company is the open one.
  SetEnvironmentVariableA("QBSTANDIN_OPEN_COMPANY", company.c_str());
  ASSERT_EQ(0u, RunTool(seed));
  const QX_Path adminDb((folder + "MelvarAdmin.krv").c_str());
  const auto companies = Rows(adminDb, 700, {701, 708, 704, 705, 709, 711});
  ASSERT_EQ(1u, companies.size());
  EXPECT_EQ((std::vector<std::string>{"Demo Company", company, folder + "Demo Company.krv", "2", "1"}),
            std::vector<std::string>(companies[0].begin() + 1, companies[0].end()));
  EXPECT_EQ((std::vector<std::vector<std::string>>{
                {"Rep1", "1", companies[0][0], folder + "Demo Company_Rep1_Palm.krv"},
                {"Anne", "2", companies[0][0], folder + "Demo Company_Anne_CE.krv"}}),
            Rows(adminDb, 300, {305, 317, 307, 306}));
  // The record as the Company page's Add fills it, and the pull's company
  // data under the company's record id.
  EXPECT_EQ((std::vector<std::vector<std::string>>{{folder + "Demo Company.log", "2", "0"}}),
            Rows(adminDb, 700, {706, 710, 713}));
  EXPECT_EQ((std::vector<std::vector<std::string>>{{companies[0][0], "Demo Company"}}),
            Rows(QX_Path((folder + "Demo Company.krv").c_str()), 1700, {1701, 1709}));
  ASSERT_EQ(0u, RunTool(seed));
  SetEnvironmentVariableA("QBSTANDIN_OPEN_COMPANY", nullptr);
  EXPECT_EQ(2u, Rows(adminDb, 300, {305}).size()) << "a second run seeds nothing";
  // The pull filled the company database with the stand-in's 100 customers,
  // and the company-to-user merge each user's database from it.
  EXPECT_EQ(100u, Rows(QX_Path((folder + "Demo Company.krv").c_str()), 1900, {1901}).size());
  for (const char* user : {"Demo Company_Rep1_Palm.krv", "Demo Company_Anne_CE.krv"})
    EXPECT_EQ(100u, Rows(QX_Path((folder + user).c_str()), 1900, {1901}, UsrSchema).size()) << user;
  // Invoices, estimates, credit memos and purchase orders reach both.
  for (int32_t table : {8100, 7700, 7300, 8500}) {
    EXPECT_GT(RowCount(folder + "Demo Company.krv", table, SvrSchema), 0) << table;
    for (const char* user : {"Demo Company_Rep1_Palm.krv", "Demo Company_Anne_CE.krv"})
      EXPECT_GT(RowCount(folder + user, table, UsrSchema), 0) << user << " " << table;
  }
  EXPECT_TRUE(QXU_FileExists(QX_Path((folder + "DemoUpload\\PdaToUsrTfr.tfr").c_str()))) << "Rep1's upload to import";
  // The HotSync users of the Palm install library's stand-in.
  std::ifstream hotSyncUsers(folder + "InstaideUsers.txt", std::ios::binary);
  EXPECT_EQ("Rep1\r\nRep2\r\n", std::string(std::istreambuf_iterator<char>(hotSyncUsers), {}));

  ProgramProcess program;
  ASSERT_TRUE(program.Start(folder));
  HWND window = program.WaitForWindow(60000, true);
  ASSERT_NE(nullptr, window);
  HWND tabs = FindControl(window, IDC_MAIN_TABS);
  ASSERT_NE(nullptr, tabs);
  const std::vector<std::string> titles = TabTitles(tabs);
  ASSERT_EQ(6u, titles.size());
  std::string port, history;
  std::vector<std::string> users;
  LRESULT autoStart = BST_UNCHECKED;
  std::string address, period;
  bool timerChecked = false, quickBooksWins = false;
  for (int i = 0; i < 6; ++i) {
    ClickTab(tabs, i);
    EXPECT_TRUE(PumpUntil([&] { return SendMessageA(tabs, TCM_GETCURSEL, 0, 0) == i; }, 5000)) << titles[i];
    Sleep(300);
    if (titles[i] == "Server") {
      // The page's timer fills the history.
      PumpUntil([&] { return (history = ControlText(window, IDC_SERVER_HISTORY)).find("AutoStarted") != std::string::npos; },
                5000);
      port = ControlText(window, IDC_SERVER_PORT);
      autoStart = SendMessageA(FindControl(window, IDC_SERVER_AUTO_START), BM_GETCHECK, 0, 0);
    }
    EXPECT_FALSE(SaveWindowScreenshot(window, ("demo-" + titles[i]).c_str()).empty());
    if (titles[i] == "Company") {
      HWND companyTabs = FindControl(window, IDC_COMPANY_TABS);
      const std::vector<std::string> companyTitles = TabTitles(companyTabs);
      EXPECT_EQ(6u, companyTitles.size());
      for (int j = 0; j < static_cast<int>(companyTitles.size()); ++j) {
        ClickTab(companyTabs, j);
        EXPECT_TRUE(PumpUntil([&] { return SendMessageA(companyTabs, TCM_GETCURSEL, 0, 0) == j; }, 5000))
            << companyTitles[j];
        if (companyTitles[j] == "Details") address = ControlText(window, IDC_DETAILS_ADDRESS);
        if (companyTitles[j] == "Sync Method") {
          timerChecked = SendMessageA(FindControl(window, IDC_SYNC_TIMER), BM_GETCHECK, 0, 0) == BST_CHECKED;
          period = ControlText(window, IDC_SYNC_PERIOD);
        }
        if (companyTitles[j] == "Sync Res")
          quickBooksWins = SendMessageA(FindControl(window, IDC_RES_QUICKBOOKS_WINS), BM_GETCHECK, 0, 0) == BST_CHECKED;
        EXPECT_FALSE(SaveWindowScreenshot(window, ("demo-Company-" + companyTitles[j]).c_str()).empty());
      }
    }
    if (titles[i] == "User") {
      users = ComboTexts(FindControl(window, IDC_USER_LIST));
      HWND subTabs = FindControl(window, IDC_USER_TABS);
      const std::vector<std::string> subTitles = TabTitles(subTabs);
      EXPECT_EQ(8u, subTitles.size());
      for (int j = 0; j < static_cast<int>(subTitles.size()); ++j) {
        ClickTab(subTabs, j);
        EXPECT_TRUE(PumpUntil([&] { return SendMessageA(subTabs, TCM_GETCURSEL, 0, 0) == j; }, 5000)) << subTitles[j];
        EXPECT_FALSE(SaveWindowScreenshot(window, ("demo-User-" + subTitles[j]).c_str()).empty());
      }
    }
  }
  // The Help page's DbViewer... shows the demo company's records.
  ClickButton(FindControl(window, IDC_ABOUT_DB_VIEWER));
  HWND viewer = nullptr;
  EXPECT_TRUE(PumpUntil([&] { return (viewer = FindTopWindow(program.Id(), "Melvar Database Viewer")) != nullptr; }, 10000));
  if (viewer) {
    SelectComboItem(FindControl(viewer, IDC_VIEWER_KIND), 1);
    // The program fills the table list once it has taken the posted choice.
    HWND tables = FindControl(viewer, IDC_VIEWER_TABLE);
    LRESULT customers = CB_ERR;
    EXPECT_TRUE(PumpUntil([&] {
      customers = SendMessageA(tables, CB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>("Customer"));
      return customers >= 0;
    }, 10000));
    SelectComboItem(tables, static_cast<int>(customers));
    HWND grid = FindControl(viewer, IDC_VIEWER_GRID);
    EXPECT_TRUE(PumpUntil([&] { return SendMessageA(grid, LVM_GETITEMCOUNT, 0, 0) > 0; }, 10000)) << "the company's records";
    EXPECT_FALSE(SaveWindowScreenshot(viewer, "demo-DbViewer").empty());
    SendMessageA(viewer, WM_CLOSE, 0, 0);
  }

  // The Company page shows the stand-in company's address and settings.
  EXPECT_EQ("11 Market Street\r\nSpringfield\r\nCA, 90001\r\n", address);
  EXPECT_TRUE(timerChecked);
  EXPECT_EQ("Hourly", period);
  EXPECT_TRUE(quickBooksWins);

  // Discovery at the start keeps the seeded users and adds the HotSync
  // library's second user.
  EXPECT_EQ((std::vector<std::string>{"Rep1 (Palm)", "Anne (CE)", "Rep2 (Palm)"}), users);
  EXPECT_EQ(std::to_string(servedPort), port);
  EXPECT_EQ(BST_CHECKED, autoStart);
  EXPECT_NE(std::string::npos, history.find("  AutoStarted server on app startup.")) << history;
  EXPECT_EQ(0u, program.CloseAnsweringNo(window));

  QX_Status status;
  QXU_RemoveTree(status, QX_Path(folder.c_str()));
  QXU_RemoveDirectory(QX_Path(folder.c_str()));
}

}  // namespace

// The demo that scripts/run starts: a program folder seeded as the script
// seeds it, the real program started there, a picture of each page, an
// invoice printed on the demo's printer, and the program ended as
// scripts/run's Ctrl+C ends it.
#include "AP_ControlFieldIds.h"
#include "AP_DbUtility.h"
#include "AP_FieldNames.h"
#include "AP_ResourceIds.h"
#include "AP_Schema.h"
#include "AP_TxnFieldIds.h"
#include "DemoSeed.h"
#include "DialogClicker.h"
#include "ListViewQuery.h"
#include "PR_FilePrinter.h"
#include "PostScriptReader.h"
#include "MessagePump.h"
#include "ProgramProcess.h"
#include "ProgramRegistry.h"
#include "QX_AppVersion.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_SchemaField.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"
#include "QX_StringArray.h"
#include "StartProcess.h"
#include "TabQuery.h"
#include "UserDbRecords.h"
#include "UserInput.h"
#include "WindowScreenshot.h"
#include "WindowSearch.h"

#include <gtest/gtest.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace {

// Runs a program of the build and answers its exit code.
DWORD RunTool(std::string command) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!StartProcess(command, nullptr, startup, process)) {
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
  return TableFieldTexts(schema, db, tableId, fields);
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

// The text a drop-down list shows selected; empty when none is.
std::string SelectedComboText(HWND combo) {
  const LRESULT selected = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  const std::vector<std::string> texts = ComboTexts(combo);
  return selected >= 0 && static_cast<size_t>(selected) < texts.size() ? texts[selected] : std::string();
}

// Rep1's Settings sub-tab: the demo company and the built-in layouts.
void ExpectDemoSettings(HWND window) {
  HWND company = FindControl(window, IDC_USERSET_COMPANY);
  const std::vector<std::string> companies = ComboTexts(company);
  const LRESULT selected = SendMessageA(company, CB_GETCURSEL, 0, 0);
  ASSERT_EQ((std::vector<std::string>{"Demo Company"}), companies);
  EXPECT_EQ(0, selected);
  for (int layouts : {IDC_USERSET_CREDIT_LAYOUT, IDC_USERSET_ESTIMATE_LAYOUT, IDC_USERSET_INVOICE_LAYOUT,
                      IDC_USERSET_PURCHASE_LAYOUT})
    EXPECT_FALSE(ComboTexts(FindControl(window, layouts)).empty()) << layouts;
  // Each chosen: the built-in layout of its document type.
  const std::pair<int, const char*> chosen[] = {{IDC_USERSET_CREDIT_LAYOUT, "CreditMemo"},
                                                {IDC_USERSET_ESTIMATE_LAYOUT, "Estimate"},
                                                {IDC_USERSET_INVOICE_LAYOUT, "Invoice"},
                                                {IDC_USERSET_PURCHASE_LAYOUT, "PurchaseOrder"}};
  for (const auto& layout : chosen) EXPECT_EQ(layout.second, SelectedComboText(FindControl(window, layout.first)));
}

// Rep1's Customer sub-tab: a row for each of the company's sales reps and
// customer types ("Retail", "Wholesale"), all of them let through.
void ExpectDemoCustomerLists(HWND window, const std::string& companyDb) {
  const auto types = Rows(QX_Path(companyDb.c_str()), 2300, {2309});
  EXPECT_EQ((std::vector<std::vector<std::string>>{{"Retail"}, {"Wholesale"}}), types);
  const size_t reps = Rows(QX_Path(companyDb.c_str()), 6100, {6110}).size();
  EXPECT_GT(reps, 0u) << "the stand-in's sales reps";
  const auto rows = [&](int id) {
    return static_cast<size_t>(SendMessageA(FindControl(window, id), LVM_GETITEMCOUNT, 0, 0));
  };
  EXPECT_EQ(reps, rows(IDC_USERCUST_REPS));
  EXPECT_EQ(types.size(), rows(IDC_USERCUST_TYPES));
  for (int all : {IDC_USERCUST_REPS_ALL, IDC_USERCUST_TYPES_ALL})
    EXPECT_EQ(BST_CHECKED, SendMessageA(FindControl(window, all), BM_GETCHECK, 0, 0)) << all;
}

// What the inventory adjustment review of the demo company shows.
struct DemoReview {
  std::vector<std::string> names, qoh, counts;
  std::string commitAccount;
};

// The review's Commit to QuickBooks... (the demo's counts are included):
// the expense account the commit dialog shows chosen; its picture is saved
// and the dialog cancelled.
std::string ReadDemoCommitAccount(unsigned long processId, HWND review) {
  ClickButton(FindControl(review, IDC_INVADJ_COMMIT));
  HWND dialog = nullptr;
  EXPECT_TRUE(PumpUntil([&] {
    return (dialog = FindTopWindow(processId, "Send Inventory Adjustment to QuickBooks")) != nullptr;
  }, 20000));
  if (!dialog) return "<no commit dialog>";
  EXPECT_TRUE(WaitForWindowPainted(dialog, 30000));
  const std::string account = SelectedComboText(FindControl(dialog, IDC_INVADJ_COMMIT_ACCOUNT));
  EXPECT_FALSE(SaveWindowScreenshot(dialog, "demo-InventoryAdjustment-Commit").empty());
  PostMessageA(dialog, WM_COMMAND, IDC_INVADJ_COMMIT_CANCEL, 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(dialog); }, 10000));
  return account;
}

// The Name of the company database's item of that ListID in the table.
std::string ItemName(const std::string& companyDb, int32_t tableId, const std::string& listId) {
  QX_Status status;
  QX_SchemaTable* table = SvrSchema.FindTable(tableId);
  QX_Ref<QX_Recordset> rs;
  RS_RsForTable(rs, status, QX_Path(companyDb.c_str()), table, -1);
  const int32_t listIdField = table->FindFieldByName(FLD_ListID)->Id();
  const int32_t nameField = table->FindFieldByName(FLD_Name)->Id();
  for (rs->MoveFirst(status); status.Ok() && !rs->Bof() && !rs->Eof(); rs->MoveNext(status))
    if (listId == rs->GetFieldById(listIdField)->GetString().c_str())
      return rs->GetFieldById(nameField)->GetString().c_str();
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  return "<no item " + listId + ">";
}

// Opens the review from the Items tab (Inventory Adjustment...), reads its
// rows, saves its picture and closes it.
void ReadDemoReview(unsigned long processId, HWND window, DemoReview& review) {
  ClickButton(FindControl(window, IDC_ITEMS_INVENTORY_ADJUSTMENT));
  HWND dialog = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    return (dialog = FindTopWindow(processId, "Melvar Inventory Adjustment Review")) != nullptr;
  }, 20000));
  HWND list = FindControl(dialog, IDC_INVADJ_LIST);
  EXPECT_TRUE(PumpUntil([&] { return ListCount(list) > 0; }, 10000));
  EXPECT_TRUE(WaitForWindowPainted(dialog, 30000));
  review.names = ListColumn(list, 0);
  review.qoh = ListColumn(list, 1);
  review.counts = ListColumn(list, 2);
  EXPECT_FALSE(SaveWindowScreenshot(dialog, "demo-InventoryAdjustment").empty());
  review.commitAccount = ReadDemoCommitAccount(processId, dialog);
  PostMessageA(dialog, WM_COMMAND, IDC_INVADJ_CLOSE, 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(dialog); }, 10000));
}

// The company database's active inventory items in FullName order, then
// its active non-inventory items: the rows the review lists.
std::vector<std::string> ExpectedReviewNames(const std::string& companyDb) {
  std::vector<std::string> names;
  for (int32_t table : {2900, 3500}) {
    QX_Status status;
    QX_Ref<QX_Recordset> rs;
    RS_RsForTable(rs, status, QX_Path(companyDb.c_str()), SvrSchema.FindTable(table), table + 11);
    for (rs->MoveFirst(status); status.Ok() && !rs->Bof() && !rs->Eof(); rs->MoveNext(status))
      names.push_back(rs->GetFieldById(table + 11)->GetString().c_str());
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  }
  return names;
}

std::string UserRecId(const QX_Path& adminDb, const std::string& name) {
  for (const auto& row : Rows(adminDb, 300, {305, 301}))
    if (row[0] == name) return row[1];
  return "<no user " + name + ">";
}

// The whole file; empty while it is missing.
std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Shows the company database's table in the viewer, as a user picks it:
// the kind, then the table, which the program lists once it has taken the
// kind. Answers the grid, once it shows rows.
HWND ShowCompanyTable(HWND viewer, const char* table) {
  SelectComboItem(FindControl(viewer, IDC_VIEWER_KIND), 1);
  HWND tables = FindControl(viewer, IDC_VIEWER_TABLE);
  LRESULT index = CB_ERR;
  EXPECT_TRUE(PumpUntil([&] {
    index = SendMessageA(tables, CB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>(table));
    return index >= 0;
  }, 10000)) << table;
  SelectComboItem(tables, static_cast<int>(index));
  HWND grid = FindControl(viewer, IDC_VIEWER_GRID);
  EXPECT_TRUE(PumpUntil([&] { return ListCount(grid) > 0; }, 10000)) << "the company's " << table << " records";
  return grid;
}

// The viewer's Print... on the first invoice of the company database it
// shows, the print dialog answered OK: the demo printer's port file in
// folder holds the job. Expects the invoice's number and its total (the
// subtotal and the sales tax, as stored) on the printed page.
void PrintFirstInvoice(unsigned long processId, HWND viewer, const std::string& folder) {
  HWND grid = ShowCompanyTable(viewer, "Invoice");
  ASSERT_TRUE(PumpUntil([&] { return ListSelected(grid) == 0; }, 10000)) << "the first invoice selected";
  const std::vector<std::string> columns = ListColumnTitles(grid);
  const auto recIdColumn = std::find(columns.begin(), columns.end(), "RecId");
  ASSERT_NE(columns.end(), recIdColumn);
  const std::string recId = ListText(grid, 0, static_cast<int>(recIdColumn - columns.begin()));
  namespace Invoice = AP_FieldId::Invoice;
  std::vector<std::string> invoice;
  for (const auto& row : Rows(QX_Path((folder + "Demo Company.krv").c_str()), AP_TableId::kInvoice,
                              {Invoice::kRecId, Invoice::kRefNumber, Invoice::kSubtotal, Invoice::kSalesTaxTotal}))
    if (row[0] == recId) invoice = row;
  ASSERT_EQ(4u, invoice.size()) << "no invoice " << recId << " in the company database";
  char total[32];
  snprintf(total, sizeof total, "%.2f", std::stod(invoice[2]) + std::stod(invoice[3]));

  const std::string printout = folder + "Printout.ps";
  DeleteFileA(printout.c_str());
  DialogClicker print(processId, "Print", IDOK);
  ClickButton(FindControl(viewer, IDC_VIEWER_PRINT));
  ASSERT_TRUE(print.Pressed()) << "no print dialog";
  // The spooler writes the port file as the job goes: read once it ends.
  std::vector<PsPage> pages;
  EXPECT_TRUE(PumpUntil([&] {
    const std::string text = FileText(printout);
    if (text.find("%%EOF") == std::string::npos) return false;
    pages = ReadPostScript(text);
    return true;
  }, 60000)) << "nothing printed to " << printout
              << (FindTopWindow(processId, "Melvar Printing") ? " (a \"Melvar Printing\" box shows)" : "");
  ASSERT_EQ(1u, pages.size()) << printout;
  for (const std::string& text : {invoice[1], std::string(total)})
    EXPECT_TRUE(pages[0].Find(text)) << text << " not on the page of " << printout;
}

TEST(DemoInRegistry, SeededFolderShowsEveryPage) {
  static const bool built = (AP_SchemaInit(), true);
  (void)built;
  ProgramRegistry registry;
  registry.RemoveAll();
  // The printer the seeding installs leaves the tests' prefix with the
  // test, passed or failed.
  struct PrinterRemoval {
    ~PrinterRemoval() { PR_RemoveFilePrinter(kDemoPrinterName); }
  } printerRemoval;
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
  // As scripts/run does: the stand-in libraries the program loads and the
  // document layouts it prints with lie beside it.
  for (const auto& files :
       {std::make_pair(MELVAR_STANDINS_DIR, "*.dll"), std::make_pair(MELVAR_LAYOUT_FOLDER, "*.xml")}) {
    QX_StringArray names;
    QXU_FindFiles(names, QX_Path((std::string(files.first) + "\\").c_str()), files.second);
    ASSERT_GT(names.Count(), 0) << files.first << "\\" << files.second;
    for (int32_t i = 0; i < names.Count(); ++i)
      ASSERT_TRUE(CopyFileA((std::string(files.first) + "\\" + names.GetAt(i).c_str()).c_str(),
                            (folder + names.GetAt(i).c_str()).c_str(), FALSE));
  }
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
  // Rep1's invoice permissions, number and history period: 0x237, 100, last month.
  EXPECT_EQ((std::vector<std::string>{"567", "100", "4"}), Rows(adminDb, 300, {383, 381, 380}).at(0));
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
  const auto rep1Customers = Rows(QX_Path((folder + "Demo Company_Rep1_Palm.krv").c_str()), 1900, {1934}, UsrSchema);
  const std::string desktopPhone = rep1Customers.empty() ? "" : rep1Customers[0][0];
  EXPECT_EQ((std::vector<std::vector<std::string>>{{"4", "1900"}}), Rows(adminDb, 500, {504, 505}))
      << "one conflict of Rep1's device";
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
  std::vector<std::string> conflicts, conflictUsers, detailTitles, phones;
  std::vector<bool> invoiceChecks;
  std::string invoiceNumber, invoiceHistory;
  LRESULT autoStart = BST_UNCHECKED;
  std::string address, period;
  bool timerChecked = false, quickBooksWins = false;
  std::vector<std::string> companyUsers;
  std::vector<std::string> defaultItems;
  DemoReview review;
  for (int i = 0; i < 6; ++i) {
    ClickTab(tabs, i);
    EXPECT_TRUE(PumpUntil([&] { return SendMessageA(tabs, TCM_GETCURSEL, 0, 0) == i; }, 5000)) << titles[i];
    EXPECT_TRUE(WaitForWindowPainted(window, 30000)) << titles[i];
    if (titles[i] == "Server") {
      // The page's timer fills the history.
      PumpUntil([&] { return (history = ControlText(window, IDC_SERVER_HISTORY)).find("AutoStarted") != std::string::npos; },
                5000);
      port = ControlText(window, IDC_SERVER_PORT);
      autoStart = SendMessageA(FindControl(window, IDC_SERVER_AUTO_START), BM_GETCHECK, 0, 0);
    }
    EXPECT_FALSE(SaveWindowScreenshot(window, ("demo-" + titles[i]).c_str()).empty());
    if (titles[i] == "Conflicts") {
      HWND summary = FindControl(window, IDC_CONFLICT_SUMMARY_LIST);
      conflicts = ListColumn(summary, 1);
      conflictUsers = ListColumn(summary, 2);
      ClickTab(FindControl(window, IDC_CONFLICT_TABS), 1);
      HWND detail = nullptr;
      EXPECT_TRUE(PumpUntil([&] { return (detail = FindControl(window, IDC_CONFLICT_DETAIL_LIST)) != nullptr; }, 5000));
      if (detail) {
        detailTitles = ListColumnTitles(detail);
        const std::vector<std::string> fields = ListColumn(detail, 0);
        for (size_t row = 0; row < fields.size(); ++row)
          if (fields[row] == "Phone")
            phones = {ListText(detail, static_cast<int>(row), 1), ListText(detail, static_cast<int>(row), 2)};
      }
      EXPECT_FALSE(SaveWindowScreenshot(window, "demo-Conflicts-Detail").empty());
    }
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
        if (companyTitles[j] == "Users") companyUsers = ListColumn(FindControl(window, IDC_COMPANY_USERS_LIST), 0);
        if (companyTitles[j] == "Items")
          for (int id : {IDC_ITEMS_DEFAULT_INVENTORY, IDC_ITEMS_DEFAULT_NON_INVENTORY, IDC_ITEMS_DEFAULT_SERVICE})
            defaultItems.push_back(SelectedComboText(FindControl(window, id)));
        if (companyTitles[j] == "Items") ReadDemoReview(program.Id(), window, review);
        EXPECT_TRUE(WaitForWindowPainted(window, 30000)) << companyTitles[j];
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
        if (subTitles[j] == "Invoice") {
          EXPECT_TRUE(PumpUntil([&] { return FindControl(window, IDC_INVOICE_CREATE) != nullptr; }, 5000));
          for (int id : {IDC_INVOICE_CREATE, IDC_INVOICE_PREFIX_RADIO, IDC_INVOICE_ALL_RADIO, IDC_INVOICE_SELLING_PRICE})
            invoiceChecks.push_back(SendMessageA(FindControl(window, id), BM_GETCHECK, 0, 0) == BST_CHECKED);
          invoiceNumber = ControlText(window, IDC_INVOICE_NUMBER);
          HWND history = FindControl(window, IDC_INVOICE_HISTORY);
          const LRESULT period = SendMessageA(history, CB_GETCURSEL, 0, 0);
          if (period >= 0) invoiceHistory = ComboTexts(history).at(period);
        }
        EXPECT_TRUE(WaitForWindowPainted(window, 30000)) << subTitles[j];
        EXPECT_FALSE(SaveWindowScreenshot(window, ("demo-User-" + subTitles[j]).c_str()).empty());
        if (subTitles[j] == "Settings") ExpectDemoSettings(window);
        if (subTitles[j] == "Customer") ExpectDemoCustomerLists(window, folder + "Demo Company.krv");
      }
    }
  }
  // The Help page's DbViewer... shows the demo company's records.
  ClickButton(FindControl(window, IDC_ABOUT_DB_VIEWER));
  HWND viewer = nullptr;
  EXPECT_TRUE(PumpUntil([&] { return (viewer = FindTopWindow(program.Id(), "Melvar Database Viewer")) != nullptr; }, 10000));
  if (viewer) {
    ShowCompanyTable(viewer, "Customer");
    EXPECT_FALSE(SaveWindowScreenshot(viewer, "demo-DbViewer").empty());
    // Print... prints on the printer the seeding installed.
    PrintFirstInvoice(program.Id(), viewer, folder);
    SendMessageA(viewer, WM_CLOSE, 0, 0);
  }

  // The Company page's Db Check... on the seeded databases, its boxes
  // answered as the administrator answers them: the question, then
  // "Databases Ok"; the report names every database it checked. The item
  // list for the page's Import lies beside them.
  {
    EXPECT_TRUE(QXU_FileExists(QX_Path((folder + "Demo Company Items.iif").c_str())));
    const int companyTab = static_cast<int>(std::find(titles.begin(), titles.end(), "Company") - titles.begin());
    ClickTab(tabs, companyTab);
    EXPECT_TRUE(PumpUntil([&] { return SendMessageA(tabs, TCM_GETCURSEL, 0, 0) == companyTab; }, 5000));
    const std::string reportPath = folder + "MelvarDbCheckReport.txt";
    DeleteFileA(reportPath.c_str());
    DialogClicker question(program.Id(), "Database Validation Routine", IDOK);
    DialogClicker clean(program.Id(), "Databases Ok", IDOK, 120000);
    HWND dbCheck = nullptr;
    EXPECT_TRUE(PumpUntil([&] { return (dbCheck = FindControl(window, IDC_COMPANY_DB_CHECK)) != nullptr; }, 5000));
    ClickButton(dbCheck);
    EXPECT_TRUE(question.Pressed()) << "no question before the check";
    EXPECT_TRUE(clean.Pressed()) << "the demo's databases were not found sound";
    std::ifstream file(reportPath, std::ios::binary);
    const std::string report((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (const char* db : {"Demo Company.krv", "Demo Company_Rep1_Palm.krv", "Demo Company_Anne_CE.krv"})
      EXPECT_NE(std::string::npos, report.find("Checking Database File '" + folder + db + "'")) << db << "\n" << report;
    EXPECT_NE(std::string::npos, report.find("No errors detected.")) << report;
    // Its title names the program and the version its resource carries.
    EXPECT_NE(std::string::npos, report.find("\r\nDatabase Validation using MelvarAdmin v" QX_APP_VERSION "  "))
        << report;
  }

  // The seeding's conflict of Rep1's device: the customer's phone on the
  // desktop against the device's.
  EXPECT_EQ(std::vector<std::string>{"PDA record is conflict with USR record. Manual resolution is required"},
            conflicts);
  EXPECT_EQ(std::vector<std::string>{"Rep1"}, conflictUsers);
  EXPECT_EQ((std::vector<std::string>{"Field", "Quickbooks (User db)", "Pda"}), detailTitles);
  EXPECT_EQ((std::vector<std::string>{desktopPhone, "555-0199"}), phones);

  // The Company page shows the stand-in company's address and settings.
  EXPECT_EQ("11 Market Street\r\nSpringfield\r\nCA, 90001\r\n", address);
  EXPECT_TRUE(timerChecked);
  EXPECT_EQ("Hourly", period);
  EXPECT_TRUE(quickBooksWins);

  // The Users tab lists the company's two device users; the review shows
  // each active item of the stand-in with its quantity on hand, and the
  // stock counts both devices sent: the first item counted by both.
  EXPECT_EQ((std::vector<std::string>{"Rep1", "Anne"}), companyUsers);
  EXPECT_EQ(ExpectedReviewNames(folder + "Demo Company.krv"), review.names);
  std::vector<std::string> counts(review.names.size(), "0");
  if (counts.size() >= 2) counts[0] = "9", counts[1] = "7";
  EXPECT_EQ(counts, review.counts);
  EXPECT_NE(std::vector<std::string>(review.qoh.size(), "0"), review.qoh) << "the stand-in's quantities on hand";
  // Both counts reached the company database as the merge brings them: the
  // user databases keep none.
  EXPECT_EQ((std::vector<std::vector<std::string>>{{"16", UserRecId(adminDb, "Rep1")},
                                                   {"16", UserRecId(adminDb, "Anne")}}),
            Rows(QX_Path((folder + "Demo Company.krv").c_str()), 7150, {7154, 7163}));
  for (const char* user : {"Demo Company_Rep1_Palm.krv", "Demo Company_Anne_CE.krv"})
    EXPECT_EQ(0, RowCount(folder + user, 7150, UsrSchema)) << user;

  // The default items as the Items tab shows them chosen, one of each
  // kind, and the adjustment account the commit dialog shows: the expense
  // account "Inventory Adjustment".
  {
    const std::string companyDb = folder + "Demo Company.krv";
    namespace QBCompany = AP_FieldId::QBCompany;
    const auto chosen = Rows(adminDb, AP_TableId::kQBCompany,
                             {QBCompany::kDefaultInventoryItem, QBCompany::kDefaultNonInventoryItem,
                              QBCompany::kDefaultServiceItem, QBCompany::kAdjustmentAccount});
    ASSERT_EQ(1u, chosen.size());
    EXPECT_EQ((std::vector<std::string>{ItemName(companyDb, AP_TableId::kItem, chosen[0][0]),
                                        ItemName(companyDb, AP_TableId::kItemNonInventory, chosen[0][1]),
                                        ItemName(companyDb, AP_TableId::kItemService, chosen[0][2])}),
              defaultItems);
    for (const std::string& item : defaultItems) EXPECT_FALSE(item.empty());
    EXPECT_EQ("Inventory Adjustment", review.commitAccount);
    // The merge gave each user's database the items' accounts, as the
    // devices take them: every account of each item found there.
    QX_SchemaTable* config = UsrSchema.FindTable(AP_TableId::kUserConfig);
    const std::vector<int32_t> accountFields = {
        config->FindFieldByName(FLD_DefaultInventoryItemAccounts)->Id(),
        config->FindFieldByName(FLD_DefaultNonInventoryItemAccounts)->Id(),
        config->FindFieldByName(FLD_DefaultServiceItemAccounts)->Id()};
    const std::regex three("[1-9][0-9]*,[1-9][0-9]*,[1-9][0-9]*"), two("[1-9][0-9]*, [1-9][0-9]*");
    for (const char* user : {"Demo Company_Rep1_Palm.krv", "Demo Company_Anne_CE.krv"}) {
      const auto accounts = Rows(QX_Path((folder + user).c_str()), AP_TableId::kUserConfig, accountFields, UsrSchema);
      ASSERT_EQ(1u, accounts.size()) << user;
      EXPECT_TRUE(std::regex_match(accounts[0][0], three)) << user << ": " << accounts[0][0];
      EXPECT_TRUE(std::regex_match(accounts[0][1], two)) << user << ": " << accounts[0][1];
      EXPECT_TRUE(std::regex_match(accounts[0][2], two)) << user << ": " << accounts[0][2];
    }
  }

  // Discovery at the start keeps the seeded users and adds the HotSync
  // library's second user.
  EXPECT_EQ((std::vector<std::string>{"Rep1 (Palm)", "Anne (CE)", "Rep2 (Palm)"}), users);
  // Rep1's invoice settings as seeded: a new user's (create, selling
  // price, numbers from 100, last month's history) with all invoices sent.
  EXPECT_EQ((std::vector<bool>{true, false, true, true}), invoiceChecks);
  EXPECT_EQ("100", invoiceNumber);
  EXPECT_EQ("Last month to today", invoiceHistory);
  EXPECT_EQ(std::to_string(servedPort), port);
  EXPECT_EQ(BST_CHECKED, autoStart);
  EXPECT_NE(std::string::npos, history.find("  AutoStarted server on app startup.")) << history;
  // scripts/run's Ctrl+C: the program quits as its tray menu's Quit does
  // (the window state it keeps is the tray's), stopping its server and
  // logging its end; with none running the tool says so.
  ASSERT_EQ(0u, RunTool("\"" MELVAR_DEMO_QUIT_EXE "\""));
  EXPECT_EQ(0u, program.WaitForExit(60000));
  EXPECT_EQ("Minimized", registry.Get("AdminWindowState"));
  const std::string log = FileText(folder + "MelvarAdmin.log");
  for (const char* line : {"  Server stopped.", "  Application end"})
    EXPECT_NE(std::string::npos, log.find(line)) << line;
  EXPECT_EQ(1u, RunTool("\"" MELVAR_DEMO_QUIT_EXE "\""));

  QX_Status status;
  QXU_RemoveTree(status, QX_Path(folder.c_str()));
  QXU_RemoveDirectory(QX_Path(folder.c_str()));
}

}  // namespace

// The database viewer driven as the administrator drives it, inside the
// real program's start-up: the files and tables each kind of database
// offers, new, changed and deleted records, DbLock while the editing
// controls show, and printing a document on a test printer. Each case runs
// in a private copy of the test program (the administration database and
// the layouts lie in its folder).
#include "AP_App.h"
#include "AP_MelvarViewerFrame.h"
#include "AP_Path.h"
#include "AP_ResourceIds.h"
#include "AP_Schema.h"
#include "AdminAppRun.h"
#include "AdminPageTest.h"
#include "DemoSeed.h"
#include "DialogClicker.h"
#include "DibCanvas.h"
#include "GuiTest.h"
#include "ListViewQuery.h"
#include "MessagePump.h"
#include "PostScriptReader.h"
#include "PrintDbFixture.h"
#include "PrivateAdminTest.h"
#include "ProgramRegistry.h"
#include "QX_DbClaim.h"
#include "QX_DbDbTableCreate.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Filter.h"
#include "QX_Recordset.h"
#include "QX_Seam.h"
#include "QX_Status.h"
#include "QX_UiThread.h"
#include "TestHooks.h"
#include "TestPrinter.h"
#include "UserDbRecords.h"
#include "UserInput.h"
#include "WindowScreenshot.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

const int32_t kCustomer = 1900, kInvoice = 8100, kControl = 100;
const char* const kMsgTitle = "Melvar DbViewer Msg";

std::string Text(HWND window) {
  char text[4096] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

std::vector<std::string> ComboItems(HWND combo) {
  std::vector<std::string> items;
  const int count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[512] = "";
    SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    items.push_back(text);
  }
  return items;
}

// The viewer's window and its controls, driven as a user does.
struct Viewer {
  HWND frame;
  TestAdminApp* app;
  HWND Item(int id) const { return QX_Wnd::FindDlgItem(frame, id); }
  void Click(int id) const {
    ClickButton(Item(id));
    PumpUntilIdle();
  }
  void Pick(int comboId, const std::string& text) const {
    const int index = static_cast<int>(SendMessageA(Item(comboId), CB_FINDSTRINGEXACT, -1,
                                                    reinterpret_cast<LPARAM>(text.c_str())));
    ASSERT_GE(index, 0) << text << " is not offered";
    SelectComboItem(Item(comboId), index);
    PumpUntilIdle();
  }
  // Clicks a row of a list: the list selects it and tells its parent.
  void SelectRow(int listId, int row) const {
    LVITEMA item = {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(Item(listId), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
    PumpUntilIdle();
  }
  // Selects the field in the details list and types its new value.
  void EditField(const std::string& name, const std::string& value) const {
    HWND details = Item(IDC_VIEWER_DETAILS);
    int row = -1;
    for (int i = 0; i < ListCount(details) && row < 0; ++i)
      if (ListText(details, i, 0) == name) row = i;
    ASSERT_GE(row, 0) << "no field " << name;
    SelectRow(IDC_VIEWER_DETAILS, row);
    SendMessageA(Item(IDC_VIEWER_VALUE), EM_SETSEL, 0, -1);
    TypeText(Item(IDC_VIEWER_VALUE), value.c_str());
  }
  std::string Detail(const std::string& name) const {
    HWND details = Item(IDC_VIEWER_DETAILS);
    for (int i = 0; i < ListCount(details); ++i)
      if (ListText(details, i, 0) == name) return ListText(details, i, 1);
    return "<none>";
  }
  // The grid's column of that title; -1 when there is none.
  int Column(const std::string& title) const {
    for (int i = 0;; ++i) {
      char text[128] = "";
      LVCOLUMNA column = {};
      column.mask = LVCF_TEXT;
      column.pszText = text;
      column.cchTextMax = sizeof text;
      if (!SendMessageA(Item(IDC_VIEWER_GRID), LVM_GETCOLUMNA, i, reinterpret_cast<LPARAM>(&column))) return -1;
      if (title == text) return i;
    }
  }
  int Rows() const { return ListCount(Item(IDC_VIEWER_GRID)); }
  bool Open() const { return IsWindow(frame) != FALSE; }
  // Runs the program's own message loop until the quit message comes.
  void RunLoop() const { app->RunLoop(); }
};

class DbViewerInPrivateProgram : public PrivateAdminTest {
 protected:
  void SetUp() override {
    PrivateAdminTest::SetUp();
    mRegistry->Set("Server_AutoStart", "0");
    RunTestAdminApp([](TestAdminApp&) { return 0; }, "", nullptr);  // the schemas and the database
    mRegistry->Set("DbLock", "None");
  }

  int32_t AddCompany(const char* name) {
    QX_Status status;
    const int32_t id = DemoAddCompany(status, PTH_ProgramFolder(), name,
                                      QX_Path((std::string("C:\\QB\\") + name + ".QBW").c_str()), 3, 1, 0);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    return id;
  }
  int32_t AddUser(const char* name, int32_t company) {
    QX_Status status;
    const int32_t id = DemoAddUser(status, PTH_ProgramFolder(), name, 1, company);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    return id;
  }
  static QX_Path CompanyDb(const char* name) { return PTH_ProgramFolder() + (std::string(name) + ".krv").c_str(); }
  static QX_Path UserDb(const char* user, const char* company) {
    return AP_App::BuildUserDbPath(user, CompanyDb(company), 1);
  }

  // Runs the steps on a viewer opened as the Help page opens it, inside the
  // program's start-up; closes it afterwards when the steps left it open.
  void WithViewer(const std::function<void(const Viewer&)>& steps) {
    RunTestAdminApp(
        [&](TestAdminApp& app) {
          AP_MelvarViewerFrame* frame = new AP_MelvarViewerFrame(PTH_MelvarAdminDbPath());
          EXPECT_TRUE(frame->Open());
          const Viewer viewer{frame->GetHandle(), &app};
          PumpUntilIdle();
          steps(viewer);
          if (viewer.Open()) viewer.Click(IDC_VIEWER_CLOSE);
          EXPECT_FALSE(viewer.Open());
          return 0;
        },
        "", nullptr);
  }

};

// Blanks the database path of the company of that name.
void ClearCompanyPath(const char* name) {
  QX_Status status;
  QX_Ref<QX_Recordset> rs(new QX_Recordset(new QX_Filter(SvrSchema.FindTable(700), 701)));
  QX_Ref<QX_DbDbTableCreate> create(new QX_DbDbTableCreate(PTH_MelvarAdminDbPath(), false));
  rs->Open(status, create.Get());
  for (rs->MoveFirst(status); status.Ok() && !rs->Eof() && !rs->Bof(); rs->MoveNext(status)) {
    if (rs->GetFieldById(708)->GetString() != name) continue;
    rs->GetFieldById(705)->SetString("");
    rs->Update(status);
  }
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
}

// How many pixels of text the grid's heading bar shows on the screen right
// of its first columns (all of it for none), once the viewer has painted
// what it owes; the bar's edges are left out.
int HeadingTextPixels(const Viewer& v, int columns) {
  const HWND header = reinterpret_cast<HWND>(SendMessageA(v.Item(IDC_VIEWER_GRID), LVM_GETHEADER, 0, 0));
  RedrawWindow(v.frame, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  RECT bar;
  GetClientRect(header, &bar);
  POINT topLeft = {0, 0};
  ClientToScreen(header, &topLeft);
  DibCanvas canvas(bar.right, bar.bottom);
  canvas.CopyScreen(topLeft);
  RECT last = {0, 0, 0, 0};
  if (columns > 0) SendMessageA(header, HDM_GETITEMRECT, columns - 1, reinterpret_cast<LPARAM>(&last));
  const int edge = 3;
  return canvas.DarkPixels(RECT{last.right + edge, edge, bar.right - edge, bar.bottom - edge});
}

}  // namespace

TEST_F(DbViewerInPrivateProgram, AdminShowsItsFileAndFourTablesOpeningTheSecond) {
  const int32_t alpha = AddCompany("Alpha");
  AddUser("Rep1", alpha);
  AddUser("Anne", alpha);
  MessageBoxScript boxes;
  WithViewer([&](const Viewer& v) {
    EXPECT_EQ("Melvar Database Viewer", Text(v.frame));
    EXPECT_TRUE(IsZoomed(v.frame));
    EXPECT_EQ(0, v.Rows());
    v.Pick(IDC_VIEWER_KIND, "Admin");
    EXPECT_EQ("Melvar Database Viewer -- Viewing Admin database", Text(v.frame));
    EXPECT_EQ(std::vector<std::string>{PTH_MelvarAdminDbPath().c_str()}, ComboItems(v.Item(IDC_VIEWER_FILE)));
    EXPECT_EQ((std::vector<std::string>{"Control", "UserConfig", "PrintInfo", "QBCompany"}),
              ComboItems(v.Item(IDC_VIEWER_TABLE)));
    EXPECT_EQ("UserConfig", Text(v.Item(IDC_VIEWER_TABLE)));
    EXPECT_EQ("UserConfig", Text(v.Item(IDC_VIEWER_TABLE_NAME)));
    ASSERT_EQ(2, v.Rows());
    // In record id order, Rep1 first; its fields below.
    EXPECT_EQ("Rep1", v.Detail("UserName"));
    v.SelectRow(IDC_VIEWER_GRID, 1);
    EXPECT_EQ("Anne", v.Detail("UserName"));
    // Sorted by name, Anne comes first.
    v.Pick(IDC_VIEWER_SORT, "UserName");
    v.SelectRow(IDC_VIEWER_GRID, 0);
    EXPECT_EQ("Anne", v.Detail("UserName"));
    v.Pick(IDC_VIEWER_TABLE, "QBCompany");
    EXPECT_EQ(1, v.Rows());
    EXPECT_EQ("Alpha", v.Detail("CompanyName"));
    // The editing controls wait for "Advanced ...".
    EXPECT_FALSE(IsWindowVisible(v.Item(IDC_VIEWER_SAVE)));
    EXPECT_EQ("Advanced...", Text(v.Item(IDC_VIEWER_ADVANCED)));
  });
  EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Boxes()[0].text;
}

TEST_F(DbViewerInPrivateProgram, ServerWithoutCompaniesShowsNothing) {
  MessageBoxScript boxes;
  WithViewer([&](const Viewer& v) {
    v.Pick(IDC_VIEWER_KIND, "Server");
    EXPECT_TRUE(ComboItems(v.Item(IDC_VIEWER_FILE)).empty());
    EXPECT_EQ(0, v.Rows());
    EXPECT_EQ(0, ListCount(v.Item(IDC_VIEWER_DETAILS)));
  });
  EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Boxes()[0].text;
}

// The heading bar shows the headings of the table shown and nothing more:
// none of a previous table's stays painted beyond them, nor over a table
// without records, which has no columns.
TEST_F(DbViewerInPrivateProgram, TheHeadingsShownAreTheTablesOwn) {
  AddCompany("Alpha");
  AddRecord(SvrSchema, CompanyDb("Alpha"), kControl, {{{101, 1}, {103, 50}}, {}, {}});
  AddRecord(SvrSchema, CompanyDb("Alpha"), kCustomer, {{{1901, 5}}, {{1909, "Bob's Deli"}}, {}});
  MessageBoxScript boxes;
  WithViewer([&](const Viewer& v) {
    v.Pick(IDC_VIEWER_KIND, "Server");
    v.Pick(IDC_VIEWER_TABLE, "Customer");
    ASSERT_EQ(1, v.Rows());
    EXPECT_GT(HeadingTextPixels(v, 0), 0) << "Customer's headings";
    v.Pick(IDC_VIEWER_TABLE, "Control");
    ASSERT_EQ(1, v.Rows());
    const int columns = static_cast<int>(ListColumnTitles(v.Item(IDC_VIEWER_GRID)).size());
    EXPECT_EQ(0, HeadingTextPixels(v, columns)) << "beyond Control's " << columns << " headings";
    v.Pick(IDC_VIEWER_TABLE, "ReceivePayment");
    ASSERT_EQ(0, v.Rows());
    EXPECT_TRUE(ListColumnTitles(v.Item(IDC_VIEWER_GRID)).empty());
    EXPECT_EQ(0, HeadingTextPixels(v, 0));
    SaveWindowScreenshot(v.frame, "DbViewer-EmptyTable");
  });
  EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Boxes()[0].text;
}

// A company without a path is named and left out; a listed file that is
// gone is reported and not made anew.
TEST_F(DbViewerInPrivateProgram, MissingPathsAndFilesAreReportedNotMade) {
  AddCompany("Alpha");
  AddCompany("Beta");
  ClearCompanyPath("Alpha");
  ASSERT_FALSE(QXU_FileExists(CompanyDb("Beta")));
  MessageBoxScript boxes;
  WithViewer([&](const Viewer& v) {
    v.Pick(IDC_VIEWER_KIND, "Server");
    EXPECT_EQ(std::vector<std::string>{CompanyDb("Beta").c_str()}, ComboItems(v.Item(IDC_VIEWER_FILE)));
    EXPECT_EQ("Melvar Database Viewer -- Viewing Server data for company Beta", Text(v.frame));
    EXPECT_EQ(0, v.Rows());
  });
  ASSERT_EQ(1u, boxes.Boxes().size());
  EXPECT_EQ(kMsgTitle, boxes.Boxes()[0].caption);
  EXPECT_NE(std::string::npos, boxes.Boxes()[0].text.find("Alpha")) << boxes.Boxes()[0].text;
  EXPECT_NE(std::string::npos,
            boxes.Boxes()[0].text.find(std::string("The database file ") + CompanyDb("Beta").c_str() + " does not exist"))
      << boxes.Boxes()[0].text;
  EXPECT_FALSE(QXU_FileExists(CompanyDb("Beta")));
}

// Make New Record copies the record shown, takes the database's next
// record id and marks the record new on the device; Save Change stores it
// with the value typed in.
TEST_F(DbViewerInPrivateProgram, NewRecordTakesTheNextRecIdAndIsNewOnTheDevice) {
  const int32_t alpha = AddCompany("Alpha");
  AddUser("Rep1", alpha);
  struct Db {
    const char* kind;
    QX_Schema* schema;
    QX_Path path;
    std::vector<std::string> expected;  // RecId|SyncFlags|EditSequence|Name[|ListID]
  };
  std::vector<Db> dbs = {
      {"Server", &SvrSchema, CompanyDb("Alpha"), {"5|0|77|Bob's Deli|80000001-1", "50|16||Carol's Cafe|"}},
      {"User", &UsrSchema, UserDb("Rep1", "Alpha"), {"5|0|77|Bob's Deli", "50|16||Carol's Cafe"}}};
  for (const Db& db : dbs) {
    SCOPED_TRACE(db.kind);
    const bool server = db.schema == &SvrSchema;
    AddRecord(*db.schema, db.path, kControl, {{{101, 1}, {103, 50}}, {}, {}});
    FieldValues customer = {{{1901, 5}, {1904, 0}}, {{1908, "77"}, {1909, "Bob's Deli"}}, {}};
    if (server) customer.texts.push_back({1905, "80000001-1"});
    AddRecord(*db.schema, db.path, kCustomer, customer);
    MessageBoxScript boxes;
    WithViewer([&](const Viewer& v) {
      v.Pick(IDC_VIEWER_KIND, db.kind);
      v.Pick(IDC_VIEWER_TABLE, "Customer");
      ASSERT_EQ(1, v.Rows());
      v.Click(IDC_VIEWER_ADVANCED);
      v.Click(IDC_VIEWER_NEW);
      EXPECT_EQ("50", v.Detail("RecId"));
      EXPECT_EQ("16", v.Detail("SyncFlags"));
      EXPECT_EQ("Bob's Deli", v.Detail("Name"));
      v.EditField("Name", "Carol's Cafe");
      v.Click(IDC_VIEWER_SAVE);
      EXPECT_EQ(2, v.Rows());
      EXPECT_EQ("Carol's Cafe", ListText(v.Item(IDC_VIEWER_GRID), 1, v.Column("Name")));
    });
    for (const MessageBoxRecord& box : boxes.Boxes()) ADD_FAILURE() << box.text;
    std::vector<int32_t> fields = {1901, 1904, 1908, 1909};
    if (server) fields.push_back(1905);
    EXPECT_EQ(db.expected, TableRows(*db.schema, db.path, kCustomer, fields));
    EXPECT_EQ(std::vector<std::string>{"1|51"}, TableRows(*db.schema, db.path, kControl, {101, 103}));
  }
}

TEST_F(DbViewerInPrivateProgram, DeleteRemovesTheSelectedRecordOrSaysNoneIsSelected) {
  const int32_t alpha = AddCompany("Alpha");
  AddRecord(SvrSchema, CompanyDb("Alpha"), kCustomer, {{{1901, 5}}, {{1909, "Bob's Deli"}}, {}});
  AddRecord(SvrSchema, CompanyDb("Alpha"), kCustomer, {{{1901, 6}}, {{1909, "Carol's Cafe"}}, {}});
  (void)alpha;
  MessageBoxScript boxes;
  std::vector<size_t> boxesAfter;
  WithViewer([&](const Viewer& v) {
    v.Pick(IDC_VIEWER_KIND, "Server");
    v.Pick(IDC_VIEWER_TABLE, "Customer");
    v.Click(IDC_VIEWER_ADVANCED);
    v.SelectRow(IDC_VIEWER_GRID, 1);
    v.Click(IDC_VIEWER_DELETE);
    EXPECT_EQ(1, v.Rows());
    boxesAfter.push_back(boxes.Boxes().size());
    // A new record not yet saved is no record to delete.
    v.Click(IDC_VIEWER_NEW);
    v.Click(IDC_VIEWER_DELETE);
    boxesAfter.push_back(boxes.Boxes().size());
    v.Pick(IDC_VIEWER_TABLE, "Vendor");  // empty
    v.Click(IDC_VIEWER_DELETE);
    boxesAfter.push_back(boxes.Boxes().size());
  });
  EXPECT_EQ((std::vector<size_t>{0, 1, 2}), boxesAfter);
  for (const MessageBoxRecord& box : boxes.Boxes()) {
    EXPECT_EQ("Unable to delete as there is no record selected", box.text);
    EXPECT_EQ(kMsgTitle, box.caption);
  }
  EXPECT_EQ(std::vector<std::string>{"5|Bob's Deli"}, TableRows(SvrSchema, CompanyDb("Alpha"), kCustomer, {1901, 1909}));
}

// While the editing controls show, the viewer holds DbLock; a holder that
// was there first keeps it, and the viewer neither takes nor frees it.
TEST_F(DbViewerInPrivateProgram, AdvancedHoldsDbLockWhileShown) {
  struct Case {
    const char* before;
    bool shown;
    const char* whileShown;
    const char* afterClose;
  } const cases[] = {{"None", true, "MelvarDbViewer", "None"}, {"MelvarAdmin", false, "MelvarAdmin", "MelvarAdmin"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    MessageBoxScript boxes;
    std::string whileShown, afterHide;
    WithViewer([&](const Viewer& v) {
      // After the start-up, which clears a holder of the program's own.
      mRegistry->Set("DbLock", c.before);
      v.Click(IDC_VIEWER_ADVANCED);
      EXPECT_EQ(c.shown, IsWindowVisible(v.Item(IDC_VIEWER_SAVE)) != FALSE);
      EXPECT_EQ(c.shown ? "Hide Advanced" : "Advanced...", Text(v.Item(IDC_VIEWER_ADVANCED)));
      whileShown = mRegistry->Get("DbLock");
      if (!c.shown) return;
      v.Click(IDC_VIEWER_ADVANCED);
      afterHide = mRegistry->Get("DbLock");
      v.Click(IDC_VIEWER_ADVANCED);
    });
    EXPECT_EQ(c.whileShown, whileShown);
    if (c.shown) {
      EXPECT_EQ("None", afterHide);
    }
    EXPECT_EQ(c.afterClose, mRegistry->Get("DbLock"));
    if (c.shown) {
      EXPECT_TRUE(boxes.Boxes().empty());
    } else {
      ASSERT_EQ(1u, boxes.Boxes().size());
      EXPECT_NE(std::string::npos, boxes.Boxes()[0].text.find(c.before)) << boxes.Boxes()[0].text;
    }
  }
}

// Set as the user-interface thread starts to wait for a file another
// thread's scope holds.
HANDLE gUiWaits;
void NoteUiWait() {
  if (QXU_IsUiThread()) SetEvent(gUiWaits);
}

// The grid repaints, the paint taken from the queue by the program's own
// loop, while another thread's scope holds the user database it shows (as
// a device's upload being applied holds it). The paint is one user action:
// it waits for the file once, as long as one action waits, and leaves what
// it could not read empty; the window answers another thread within that
// time, long before the file is let go, and reads again once it is.
TEST_F(DbViewerInPrivateProgram, ARepaintBesideAHeldFileWaitsAsOneActionAndTheWindowAnswers) {
  const int32_t alpha = AddCompany("Alpha");
  AddUser("Anne", alpha);
  const QX_Path usr = UserDb("Anne", "Alpha");
  for (int32_t id = 2; id < 47; id++)
    AddRecord(UsrSchema, usr, kInvoice, {{{8101, id}}, {{8109, "INV" + std::to_string(id)}}, {}});
  const DWORD actionWaitMs = QX_DbClaim::sUiClaimWaitMs.Get(), heldMs = 20000;
  gUiWaits = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  QX_SeamOverride<void (*)()> noted(QX_DbClaim::sOnClaimWait, &NoteUiWait);
  MessageBoxScript boxes;
  WithViewer([&](const Viewer& v) {
    v.Pick(IDC_VIEWER_KIND, "User");
    v.Pick(IDC_VIEWER_TABLE, "Invoice");
    ASSERT_EQ(45, v.Rows());
    std::unique_ptr<OtherThreadScope> held = AdminPageTest::HoldChanged(usr, UsrSchema);
    InvalidateRect(v.Item(IDC_VIEWER_GRID), nullptr, TRUE);
    const DWORD ui = GetCurrentThreadId();
    bool waited = false, answered = false;
    ULONGLONG answerMs = 0;
    std::thread prober([&] {
      waited = WaitForSingleObject(gUiWaits, 60000) == WAIT_OBJECT_0;
      const ULONGLONG start = GetTickCount64();
      DWORD_PTR result;
      answered = SendMessageTimeoutA(v.frame, WM_NULL, 0, 0, SMTO_NORMAL, heldMs, &result) != 0;
      answerMs = GetTickCount64() - start;
      held->LetGo();
      PostThreadMessageA(ui, WM_QUIT, 0, 0);
    });
    v.RunLoop();
    prober.join();
    ASSERT_TRUE(waited) << "the paint never met the held file";
    EXPECT_TRUE(answered) << "the window did not answer while the file was held, " << heldMs << " ms";
    EXPECT_LT(answerMs, actionWaitMs + 5000);
    EXPECT_EQ("INV3", ListText(v.Item(IDC_VIEWER_GRID), 1, v.Column("TxnNumber")));
  });
  CloseHandle(gUiWaits);
  for (const MessageBoxRecord& box : boxes.Boxes()) ADD_FAILURE() << box.text;
}

class DbViewerPrintInPrivateProgram : public DbViewerInPrivateProgram {
 protected:
  void SetUp() override {
    DbViewerInPrivateProgram::SetUp();
    // The layouts lie beside the program, as the installed program has them.
    WIN32_FIND_DATAA found;
    const std::string pattern = std::string(MELVAR_LAYOUT_FOLDER) + "\\*_USA.xml";
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    ASSERT_NE(INVALID_HANDLE_VALUE, search) << pattern;
    do {
      QX_Status status;
      QXU_FileCopy(status, QX_Path((std::string(MELVAR_LAYOUT_FOLDER) + "\\" + found.cFileName).c_str()),
                   PTH_ProgramFolder() + found.cFileName);
      ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    } while (FindNextFileA(search, &found));
    FindClose(search);
    const int32_t alpha = AddCompany("Alpha");
    AddUser("Rep1", alpha);
    WritePrintDb(UserDb("Rep1", "Alpha"), UsrSchema);
  }

  // Shows the table of Rep1's database and presses Print on its first row,
  // the print dialog answered with the button.
  bool PrintFirst(const char* table, int button, const char* screenshot = nullptr) {
    bool asked = false;
    WithViewer([&](const Viewer& v) {
      v.Pick(IDC_VIEWER_KIND, "User");
      v.Pick(IDC_VIEWER_TABLE, table);
      ASSERT_GE(v.Rows(), 1);
      if (screenshot) SaveWindowScreenshot(v.frame, screenshot);
      DialogClicker clicker("Print", button, {}, 5000);
      v.Click(IDC_VIEWER_PRINT);
      // The clicker reads the titles of this thread's windows while it
      // looks: the thread goes on running its messages until the clicker
      // has pressed or given up.
      std::future<bool> answered = std::async(std::launch::async, [&] { return clicker.Pressed(); });
      PumpUntil([&] { return answered.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 30000);
      asked = answered.get();
    });
    return asked;
  }
};

TEST_F(DbViewerPrintInPrivateProgram, PrintsTheInvoiceShown) {
  TestPrinter device(TestName(), kLetter300);
  ASSERT_TRUE(device.Installed()) << device.Problem();
  MessageBoxScript boxes;
  EXPECT_TRUE(PrintFirst("Invoice", IDOK, "DbViewer-Invoices"));
  for (const MessageBoxRecord& box : boxes.Boxes()) ADD_FAILURE() << box.caption << ": " << box.text;
  const std::vector<PsPage> pages = ReadPostScript(device.Output());
  ASSERT_EQ(1u, pages.size()) << "printout: " << device.PortFile();
  // The invoice's number, its customer's bill-to address, its lines and
  // its total.
  for (const char* text : {"INV1001", "1 Main Street", "Blue widget", "Green gizmo", "13.53"})
    EXPECT_TRUE(pages[0].Find(text)) << text;
}

TEST_F(DbViewerPrintInPrivateProgram, CancelOrACustomerPrintsNothingAndSaysNothing) {
  struct Case {
    const char* table;
    bool asked;
  } const cases[] = {{"Invoice", true}, {"Customer", false}};
  TestPrinter device(TestName(), kLetter300);
  ASSERT_TRUE(device.Installed()) << device.Problem();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    MessageBoxScript boxes;
    EXPECT_EQ(c.asked, PrintFirst(c.table, IDCANCEL));
    for (const MessageBoxRecord& box : boxes.Boxes()) ADD_FAILURE() << box.caption << ": " << box.text;
  }
  EXPECT_EQ("", device.Output());
}

TEST_F(DbViewerPrintInPrivateProgram, AMissingLayoutIsReported) {
  TestPrinter device(TestName(), kLetter300);
  ASSERT_TRUE(device.Installed()) << device.Problem();
  QX_Status status;
  QXU_FileDelete(status, PTH_ProgramFolder() + "Invoice_Large_USA.xml");
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  MessageBoxScript boxes;
  PrintFirst("Invoice", IDOK);
  ASSERT_EQ(1u, boxes.Boxes().size());
  EXPECT_EQ("Melvar Printing", boxes.Boxes()[0].caption);
  EXPECT_NE(std::string::npos, boxes.Boxes()[0].text.find("Invoice")) << boxes.Boxes()[0].text;
  EXPECT_EQ("", device.Output());
}

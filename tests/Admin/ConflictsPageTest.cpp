// The Conflicts page driven as the administrator drives it: the conflicts
// on file listed on the Summary tab and shown field by field on the Detail
// tab, stepped through with Next and Back, and settled with QB Wins, PDA
// Wins or Acknowledge, which write the company or user database's record.
// Each case runs in a private copy of the test program.
#include "AP_App.h"
#include "AP_ConflictRow.h"
#include "AP_ControlRec.h"
#include "AP_DbAccessGuard.h"
#include "AP_DbUtility.h"
#include "AP_MainFrame.h"
#include "AP_Path.h"
#include "AP_ResourceIds.h"
#include "AP_Schema.h"
#include "AdminAppRun.h"
#include "AdminPageTest.h"
#include "DemoSeed.h"
#include "ListViewQuery.h"
#include "MessagePump.h"
#include "QX_Db.h"
#include "QX_DbClaim.h"
#include "QX_DbRecordIter.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_MessageBox.h"
#include "QX_Msg.h"
#include "QX_Record.h"
#include "QX_SchemaTable.h"
#include "QX_Seam.h"
#include "QX_Status.h"
#include "TestHooks.h"
#include "UserDbRecords.h"
#include "UserInput.h"
#include "WindowScreenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

const int32_t kCustomer = 1900, kCompanyData = 1700;
const int32_t kHst = 508, kSvr = 509, kUsr = 510, kPda = 511;

// One conflicting version: its blob field and its record's field values.
struct Version {
  int32_t blobField;
  std::vector<std::pair<int32_t, std::string>> texts;
  std::vector<std::pair<int32_t, int32_t>> ints;
  // Fields the record does not hold at all.
  std::vector<int32_t> missing = {};
};

const QX_Schema& SchemaOf(int32_t blobField) {
  return blobField == kUsr ? static_cast<const QX_Schema&>(UsrSchema)
                           : blobField == kPda ? static_cast<const QX_Schema&>(PdaSchema) : SvrSchema;
}

class ConflictsPageInPrivateProgram : public AdminPageTest {
 protected:
  void SetUp() override {
    AdminPageTest::SetUp();
    QX_Status status;
    mCompany = DemoAddCompany(status, PTH_ProgramFolder(), "Acme", QX_Path("C:\\QB\\Acme.QBW"), 1, 1, 0);
    if (status.Ok()) mUser = DemoAddUser(status, PTH_ProgramFolder(), "Rep1", 1, mCompany);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }

  static QX_Path CompanyDb() { return PTH_ProgramFolder() + "Acme.krv"; }
  QX_Path UserDb() {
    QX_Ref<QX_Recordset> users = RsOrderedByRecId(SvrSchema.FindTable(300), mUser);
    return QX_Path(users->GetFieldById(306)->GetString());
  }
  static QX_Ref<QX_Recordset> RsOrderedByRecId(QX_SchemaTable* table, int32_t recId) {
    QX_Status status;
    QX_Ref<QX_Recordset> rs;
    RS_RsForTableOrderByRecId(rs, status, PTH_MelvarAdminDbPath(), table, recId);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    return rs;
  }

  // Files a row of that step and table for the fixture's company and user
  // (0: none) with one or two versions.
  void File(int32_t step, int32_t tableId, const char* desc, const std::vector<Version>& versions,
            int32_t user = -1) {
    std::vector<QX_Ref<QX_Record>> records;
    AP_ConflictRow row = {step, tableId, mCompany, user < 0 ? mUser : user, desc, {{kHst, nullptr, nullptr},
                                                                                 {kSvr, nullptr, nullptr}}};
    for (size_t i = 0; i < versions.size(); ++i) {
      const Version& v = versions[i];
      QX_SchemaTable* table = SchemaOf(v.blobField).FindTable(tableId);
      QX_Ref<QX_Record> record(QX_NEW QX_Record());
      for (QX_SchemaFieldIter it = table->FieldIter(); it.Current(); it.Next())
        if (std::find(v.missing.begin(), v.missing.end(), it.Current()->Id()) == v.missing.end())
          record->FieldBySchemaField(it.Current(), true);
      for (const auto& t : v.texts) record->FieldById(t.first)->SetString(t.second.c_str());
      for (const auto& n : v.ints) record->FieldById(n.first)->SetInt32(n.second);
      row.versions[i] = {v.blobField, table, record.Get()};
      records.push_back(record);
    }
    QX_Status status;
    AddConflictRow(status, SvrSchema, PTH_MelvarAdminDbPath(), row);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }
  static int32_t ConflictCount() {
    QX_Status status;
    QX_Ref<QX_Recordset> rs;
    RS_RsForTable(rs, status, PTH_MelvarAdminDbPath(), SvrSchema.FindTable(500), 501);
    return status.Ok() ? rs->Count(status) : -1;
  }

  // Fresh company and user databases, each with customer 42 changed on
  // both sides (0x20 from the device, 0x02 on the desktop), and the one
  // conflict on file between the side firstBlob and the next (kHst:
  // QuickBooks against company, kSvr: company against user, kUsr: user
  // against device). QuickBooks' version carries EditSequence 77, or none.
  void FileAgainstRecord42(int32_t firstBlob, const char* desc, bool editSequenceFromQuickBooks = true) {
    QX_Status status;
    for (const QX_Path& db : {CompanyDb(), UserDb()}) QXU_FileDelete(status, db);
    {
      QX_Ref<QX_Recordset> conflicts;
      RS_RsForTable(conflicts, status, PTH_MelvarAdminDbPath(), SvrSchema.FindTable(500), 501);
      conflicts->DeleteAll(status);
    }
    AddRecord(SvrSchema, CompanyDb(), kCustomer, {{{1901, 42}, {1904, 0x22}}, {{1908, "10"}, {1909, "Acme"}}, {}});
    AddRecord(UsrSchema, UserDb(), kCustomer, {{{1901, 42}, {1904, 0x22}}, {{1908, "20"}, {1909, "Acme"}}, {}});
    std::vector<Version> versions;
    for (int32_t blob : {firstBlob, firstBlob + 1}) {
      Version v{blob, {{1909, "Acme"}}, {{1901, 42}}, {}};
      if (blob == kHst && editSequenceFromQuickBooks) v.texts.push_back({1908, "77"});
      if (blob == kHst && !editSequenceFromQuickBooks) v.missing.push_back(1908);
      versions.push_back(v);
    }
    File(firstBlob == kUsr ? 4 : firstBlob == kHst ? 1 : 2, kCustomer, desc, versions);
  }
  // Customer 42's "SyncFlags|EditSequence" in the company database, then
  // in the user database.
  std::vector<std::string> Record42() {
    std::vector<std::string> rows = TableRows(SvrSchema, CompanyDb(), kCustomer, {1904, 1908});
    for (const std::string& row : TableRows(UsrSchema, UserDb(), kCustomer, {1904, 1908})) rows.push_back(row);
    return rows;
  }

  // Starts the program on the Conflicts tab and runs the steps there.
  void OnConflictsPage(const std::function<void()>& steps) {
    RunTestAdminApp(
        [&](TestAdminApp&) {
          ClickTab(MainTabs(), AP_MainFrame::kTabConflicts);
          if (!PumpUntil([] { return Item(IDC_CONFLICT_SUMMARY_LIST) != nullptr; }, 5000)) {
            ADD_FAILURE() << "the Conflicts page did not open";
            return 0;
          }
          steps();
          return 0;
        },
        "", nullptr);
  }
  static HWND MainTabs() { return GetDlgItem(AP_App::GetMainFrame()->GetChildDialog(), IDC_MAIN_TABS); }
  static bool Enabled(int id) { return IsWindowEnabled(Item(id)) != FALSE; }
  static std::string Text(int id) {
    char text[512] = "";
    GetWindowTextA(Item(id), text, sizeof text);
    return text;
  }
  static void ShowDetail() {
    ClickTab(Item(IDC_CONFLICT_TABS), AP_PageConflicts::kTabDetail);
    PumpUntil([] { return Item(IDC_CONFLICT_DETAIL_LIST) != nullptr; }, 5000);
  }
  static void ShowSummary() {
    ClickTab(Item(IDC_CONFLICT_TABS), AP_PageConflicts::kTabSummary);
    PumpUntil([] { return Item(IDC_CONFLICT_SUMMARY_LIST) != nullptr; }, 5000);
  }
  // The settle buttons' states as "QB PDA Ack", 1 for enabled.
  static std::string Buttons() {
    std::string states;
    for (int id : {IDC_CONFLICT_QB_WINS, IDC_CONFLICT_PDA_WINS, IDC_CONFLICT_ACKNOWLEDGE})
      states += Enabled(id) ? '1' : '0';
    return states;
  }
  // The Detail list's row of that field name: its cells after the name;
  // empty when the field has no row.
  static std::vector<std::string> DetailRow(const std::string& field) {
    HWND list = Item(IDC_CONFLICT_DETAIL_LIST);
    std::vector<std::string> cells;
    const std::vector<std::string> names = ListColumn(list, 0);
    const auto found = std::find(names.begin(), names.end(), field);
    if (found == names.end()) return cells;
    const int row = static_cast<int>(found - names.begin());
    for (size_t column = 1; column < ListColumnTitles(list).size(); ++column)
      cells.push_back(ListText(list, row, static_cast<int>(column)));
    return cells;
  }

  int32_t mCompany = 0;
  int32_t mUser = 0;
};

TEST_F(ConflictsPageInPrivateProgram, WithoutConflictsNothingCanBeSettled) {
  std::string buttons, detailHeader;
  int summaryRows = -1;
  OnConflictsPage([&] {
    summaryRows = ListCount(Item(IDC_CONFLICT_SUMMARY_LIST));
    // Next and Back have nowhere to go.
    ClickButton(Item(IDC_CONFLICT_NEXT));
    ClickButton(Item(IDC_CONFLICT_BACK));
    buttons = Buttons();
    ShowDetail();
    for (int id : {IDC_CONFLICT_DATE, IDC_CONFLICT_POSITION, IDC_CONFLICT_USER, IDC_CONFLICT_COMPANY,
                   IDC_CONFLICT_DESC})
      detailHeader += Text(id) + "|";
  });
  EXPECT_EQ(0, summaryRows);
  EXPECT_EQ("000", buttons);
  EXPECT_EQ("|||||", detailHeader);
}

// Three conflicts: the Summary's rows, the current one moved by Next, Back
// and a click, the Detail's header, and the buttons each allows.
TEST_F(ConflictsPageInPrivateProgram, TheConflictsAreListedAndSteppedThrough) {
  File(1, kCustomer, "QuickBooks against company",
       {{kHst, {{1909, "Alpha"}}, {{1901, 1}}}, {kSvr, {{1909, "Alpha"}}, {{1901, 1}}}}, 0);
  File(4, kCustomer, "User against device",
       {{kUsr, {{1909, "Beta"}, {1934, "555-0100"}}, {{1901, 2}}},
        {kPda, {{1909, "Beta"}, {1934, "555-0199"}}, {{1901, 2}}}});
  File(7, kCustomer, "Only one side", {{kSvr, {{1909, "Gamma"}}, {{1901, 3}}}});
  std::vector<std::vector<std::string>> summary;
  std::vector<std::string> titles;
  std::vector<std::string> seen;  // "buttons position" after each step
  std::string header;
  OnConflictsPage([&] {
    HWND list = Item(IDC_CONFLICT_SUMMARY_LIST);
    titles = ListColumnTitles(list);
    for (int column = 1; column < 7; ++column) summary.push_back(ListColumn(list, column));
    SaveWindowScreenshot(AP_App::GetMainFrame()->GetHandle(), "conflicts-summary");
    const auto step = [&](int button) {
      if (button) ClickButton(Item(button));
      seen.push_back(Buttons() + " " + std::to_string(ListSelected(list)));
    };
    step(0);
    step(IDC_CONFLICT_BACK);  // stays on the first
    step(IDC_CONFLICT_NEXT);
    step(IDC_CONFLICT_NEXT);
    step(IDC_CONFLICT_NEXT);  // stays on the last
    SelectListRow(list, 1);
    seen.push_back(Buttons());
    ShowDetail();
    header = Text(IDC_CONFLICT_POSITION) + "|" + Text(IDC_CONFLICT_USER) + "|" + Text(IDC_CONFLICT_COMPANY) + "|" +
             Text(IDC_CONFLICT_DESC);
    SaveWindowScreenshot(AP_App::GetMainFrame()->GetHandle(), "conflicts-detail");
    ClickButton(Item(IDC_CONFLICT_NEXT));
    seen.push_back(Text(IDC_CONFLICT_POSITION));
    ClickButton(Item(IDC_CONFLICT_NEXT));
    seen.push_back(Text(IDC_CONFLICT_POSITION));
    ClickButton(Item(IDC_CONFLICT_BACK));
    ClickButton(Item(IDC_CONFLICT_BACK));
    ClickButton(Item(IDC_CONFLICT_BACK));
    seen.push_back(Text(IDC_CONFLICT_POSITION));
  });
  EXPECT_EQ((std::vector<std::string>{"Date", "Description", "User", "Company", "Step", "Record", "Table"}), titles);
  ASSERT_EQ(6u, summary.size());
  EXPECT_EQ((std::vector<std::string>{"QuickBooks against company", "User against device", "Only one side"}),
            summary[0]);
  EXPECT_EQ((std::vector<std::string>{"", "Rep1", "Rep1"}), summary[1]);
  EXPECT_EQ((std::vector<std::string>{"Acme", "Acme", "Acme"}), summary[2]);
  EXPECT_EQ((std::vector<std::string>{"Step 1", "Step 4", "Unknown"}), summary[3]);
  EXPECT_EQ(3u, summary[4].size());
  EXPECT_EQ((std::vector<std::string>{"1900", "1900", "1900"}), summary[5]);
  EXPECT_EQ((std::vector<std::string>{"111 0", "111 0", "111 1", "001 2", "001 2", "111", "Conflict: 3 of 3",
                                      "Conflict: 3 of 3", "Conflict: 1 of 3"}),
            seen);
  EXPECT_EQ("Conflict: 2 of 3|User: Rep1|Acme|User against device", header);
}

TEST_F(ConflictsPageInPrivateProgram, ScreenshotsOfTheThreePages) {
  File(1, kCustomer, "Customer changed in QuickBooks and on the PDA",
       {{kHst, {{1909, "Alpha"}, {1934, "555-0101"}}, {{1901, 1}}},
        {kSvr, {{1909, "Alpha"}, {1934, "555-0102"}}, {{1901, 1}}}}, 0);
  File(4, kCustomer, "PDA record is conflict with USR record. Manual resolution is required",
       {{kUsr, {{1909, "Beta"}, {1934, "555-0100"}}, {{1901, 2}}},
        {kPda, {{1909, "Beta"}, {1934, "555-0199"}}, {{1901, 2}}}});
  File(2, kCompanyData, "Company data differs", {{kSvr, {{1709, "Acme Inc"}}, {{1701, 1}}},
                                                  {kUsr, {{1709, "Acme"}}, {{1701, 1}}}});
  std::vector<std::string> files;
  OnConflictsPage([&] {
    const HWND frame = AP_App::GetMainFrame()->GetHandle();
    files.push_back(SaveWindowScreenshot(frame, "conflicts-191-page"));
    files.push_back(SaveWindowScreenshot(GetParent(Item(IDC_CONFLICT_SUMMARY_LIST)), "conflicts-192-summary"));
    ClickButton(Item(IDC_CONFLICT_NEXT));
    ShowDetail();
    files.push_back(SaveWindowScreenshot(GetParent(Item(IDC_CONFLICT_DETAIL_LIST)), "conflicts-190-detail"));
  });
  for (const std::string& file : files) EXPECT_FALSE(file.empty());
}

// The Detail rows are the company table's fields the administrator may
// see; each version's cell is its record's value of that row's field.
TEST_F(ConflictsPageInPrivateProgram, TheDetailShowsEachVersionByField) {
  File(4, kCustomer, "phones", {{kUsr, {{1909, "Beta"}, {1934, "555-0100"}}, {{1901, 2}}},
                                {kPda, {{1909, "Beta"}, {1934, "555-0199"}}, {{1901, 2}}}});
  File(4, kCompanyData, "company data", {{kUsr, {{1709, "Usr Co"}, {1711, "1 Main St"}}, {{1701, 1}}},
                                         {kPda, {{1709, "Pda Co"}, {1711, "2 Side St"}}, {{1701, 1}}}});
  std::vector<std::string> titles, names;
  std::vector<std::vector<std::string>> customerRows, companyRows;
  OnConflictsPage([&] {
    ShowDetail();
    HWND list = Item(IDC_CONFLICT_DETAIL_LIST);
    titles = ListColumnTitles(list);
    names = ListColumn(list, 0);
    for (const char* field : {"Name", "Phone"}) customerRows.push_back(DetailRow(field));
    ClickButton(Item(IDC_CONFLICT_NEXT));
    // The user and device tables lack TimeCreated: their cells stay empty,
    // and the next field's value stays in its own row.
    for (const char* field : {"TimeCreated", "TimeModified", "CompanyName", "Address_Addr1"})
      companyRows.push_back(DetailRow(field));
  });
  EXPECT_EQ((std::vector<std::string>{"Field", "Quickbooks (User db)", "Pda"}), titles);
  for (const char* hidden : {"RecId", "SyncFlags", "ListID", "EditSequence", "TimeCreated", "IsActive",
                             "ParentRef_ListId", "CustomerTypeRef_RecId", "SalesRepRef_ListId", "TermsRef_RecId",
                             "SalesTaxCodeRef_ListId", "JobTypeRef_ListId"})
    EXPECT_EQ(names.end(), std::find(names.begin(), names.end(), hidden)) << hidden;
  EXPECT_EQ((std::vector<std::vector<std::string>>{{"Beta", "Beta"}, {"555-0100", "555-0199"}}), customerRows);
  EXPECT_EQ((std::vector<std::vector<std::string>>{
                {"", ""}, {"", ""}, {"Usr Co", "Pda Co"}, {"1 Main St", "2 Side St"}}),
            companyRows);
}

// Each settle button on each kind of conflict: what the stored record
// becomes, and whether the row goes.
TEST_F(ConflictsPageInPrivateProgram, SettlingWritesTheWinningSideAndRemovesTheRow) {
  struct Case {
    const char* what;
    int button;
    int32_t firstBlob;  // with the next side: kHst (Svr), kSvr (Usr), kUsr (Pda)
    bool editSequenceFromQuickBooks;
    const char* company;  // the company record's "SyncFlags|EditSequence" after
    const char* user;     // the user record's
    int32_t rowsLeft;
  };
  const Case cases[] = {
      {"QB Wins, QuickBooks against company", IDC_CONFLICT_QB_WINS, kHst, true, "2|10", "34|20", 0},
      {"QB Wins, user against device", IDC_CONFLICT_QB_WINS, kUsr, true, "34|10", "34|20", 0},
      {"QB Wins, company against user", IDC_CONFLICT_QB_WINS, kSvr, true, "34|10", "34|20", 1},
      {"PDA Wins, QuickBooks against company", IDC_CONFLICT_PDA_WINS, kHst, true, "34|77", "34|20", 0},
      {"PDA Wins without QuickBooks' EditSequence", IDC_CONFLICT_PDA_WINS, kHst, false, "34|10", "34|20", 0},
      {"PDA Wins, user against device", IDC_CONFLICT_PDA_WINS, kUsr, true, "34|10", "32|20", 0},
      {"PDA Wins, company against user", IDC_CONFLICT_PDA_WINS, kSvr, true, "34|10", "34|20", 1},
      {"Acknowledge", IDC_CONFLICT_ACKNOWLEDGE, kHst, true, "34|10", "34|20", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileAgainstRecord42(c.firstBlob, c.what, c.editSequenceFromQuickBooks);
    MessageBoxScript boxes;
    OnConflictsPage([&] { ClickButton(Item(c.button)); });
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ((std::vector<std::string>{c.company, c.user}), Record42());
    EXPECT_EQ(c.rowsLeft, ConflictCount());
  }
}

// While a batch or a device sync may write the same databases, QB Wins and
// PDA Wins are refused with the catalogue's text; nothing is written and
// the row stays.
TEST_F(ConflictsPageInPrivateProgram, SettlingIsRefusedWhileASyncMayWrite) {
  AddRecord(SvrSchema, CompanyDb(), kCustomer, {{{1901, 42}, {1904, 0x22}}, {}, {}});
  File(1, kCustomer, "QuickBooks against company", {{kHst, {}, {{1901, 42}}}, {kSvr, {}, {{1901, 42}}}});
  QX_String expected;
  QXU_MsgFormat(expected, "ERR_SYNC_IN_PROGRESS", nullptr);
  const struct {
    const char* what;
    int button;
    bool batchLock;
  } cases[] = {
      {"QB Wins during a batch", IDC_CONFLICT_QB_WINS, true},
      {"PDA Wins during a device sync", IDC_CONFLICT_PDA_WINS, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MessageBoxScript boxes;
    OnConflictsPage([&] {
      // Start-up frees a lock it finds; a batch takes it while the page
      // shows.
      if (c.batchLock) mRegistry->Set("DbLock", "MelvarAdmin");
      std::unique_ptr<AP_DbAccessGuard> sync(c.batchLock ? nullptr : new AP_DbAccessGuard());
      ClickButton(Item(c.button));
    });
    mRegistry->Remove("DbLock");
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ(expected.c_str(), boxes.Boxes()[0].text);
    EXPECT_EQ(0u, boxes.Boxes()[0].text.find("MsgId: MSG_SYNC_IN_PROGRESS"));
    EXPECT_EQ(std::vector<std::string>{"34"}, TableRows(SvrSchema, CompanyDb(), kCustomer, {1904}));
    EXPECT_EQ(1, ConflictCount());
  }
}

// A settle button pressed while another thread's scope holds a database
// the settle writes (a batch or a device sync in the midst of its work)
// tells the administrator the busy text and changes nothing: the row and
// the records stay as they were, and the same button settles the conflict
// once that scope let go.
TEST_F(ConflictsPageInPrivateProgram, ASettleThatMeetsABusyDatabaseSaysSoAndChangesNothing) {
  enum Held { kAdminDb, kCompanyDb, kUserDb };
  const struct {
    const char* what;
    int button;
    int32_t firstBlob;  // with the next side, as in the settling cases
    Held held;
    const char* company;  // the company record's "SyncFlags|EditSequence" once settled
    const char* user;     // the user record's
  } cases[] = {
      {"Acknowledge", IDC_CONFLICT_ACKNOWLEDGE, kUsr, kAdminDb, "34|10", "34|20"},
      {"QB Wins, QuickBooks against company", IDC_CONFLICT_QB_WINS, kHst, kCompanyDb, "2|10", "34|20"},
      {"PDA Wins, user against device", IDC_CONFLICT_PDA_WINS, kUsr, kUserDb, "34|10", "32|20"},
  };
  QX_SeamOverride<uint32_t> shortWait(QX_DbClaim::sUiClaimWaitMs, 10);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FileAgainstRecord42(c.firstBlob, c.what);
    const QX_Path held = c.held == kAdminDb ? PTH_MelvarAdminDbPath() : c.held == kCompanyDb ? CompanyDb() : UserDb();
    MessageBoxScript boxes;
    std::vector<std::string> whileHeld, settled;
    std::vector<MessageBoxRecord> told;
    OnConflictsPage([&] {
      std::unique_ptr<OtherThreadScope> scope = HoldChanged(held, c.held == kUserDb ? UsrSchema : SvrSchema);
      ClickButton(Item(c.button));
      scope->LetGo();
      told = boxes.Boxes();
      whileHeld = Record42();
      whileHeld.push_back(std::to_string(ConflictCount()));
      ClickButton(Item(c.button));
    });
    ASSERT_EQ(1u, told.size());
    EXPECT_EQ(BusyText(held), told[0].text);
    EXPECT_EQ("Melvar Admin Msg", told[0].caption);
    EXPECT_EQ((std::vector<std::string>{"34|10", "34|20", "1"}), whileHeld);
    EXPECT_EQ(1u, boxes.Boxes().size()) << "the settle once the scope let go";
    EXPECT_EQ((std::vector<std::string>{c.company, c.user}), Record42());
    EXPECT_EQ(0, ConflictCount());
  }
}

// The scope another thread takes of the administration database between
// Acknowledge's delete and the move after it.
std::function<void()> gTakeAfterDelete;
void TakeAfterDelete() {
  if (gTakeAfterDelete) gTakeAfterDelete();
}

// Acknowledge beside a worker's scope on the administration database that
// begins between the delete and the move after it: the move meets it busy.
// The row is gone, and the one box says it was settled and that the list
// could not be refreshed; once that scope let go, the page's next refresh
// shows the conflicts left and Acknowledge settles the next one.
TEST_F(ConflictsPageInPrivateProgram, AnAcknowledgeWhoseMoveMeetsABusyDatabaseSaysTheRowWasSettled) {
  const struct {
    const char* what;
    int nexts;  // Next clicks before Acknowledge
    std::vector<std::string> shownAfter;
  } cases[] = {
      {"the first row: the move is MoveFirst", 0, {"second", "third"}},
      {"a later row: the move is MovePrev", 1, {"first", "third"}},
  };
  QX_SeamOverride<uint32_t> shortWait(QX_DbClaim::sUiClaimWaitMs, 10);
  const QX_Path admin = PTH_MelvarAdminDbPath();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      QX_Status status;
      QX_Ref<QX_Recordset> conflicts;
      RS_RsForTable(conflicts, status, admin, SvrSchema.FindTable(500), 501);
      conflicts->DeleteAll(status);
    }
    for (const char* desc : {"first", "second", "third"})
      File(4, kCustomer, desc, {{kUsr, {}, {{1901, 1}}}, {kPda, {}, {{1901, 1}}}});
    MessageBoxScript boxes;
    std::vector<MessageBoxRecord> told;
    int32_t leftAfterFirst = -1;
    std::vector<std::string> shown, shownAtLast;
    std::string buttons;
    OnConflictsPage([&] {
      for (int i = 0; i < c.nexts; ++i) ClickButton(Item(IDC_CONFLICT_NEXT));
      std::unique_ptr<OtherThreadScope> taken;
      gTakeAfterDelete = [&] {
        if (!taken) taken = HoldChanged(admin, SvrSchema);
      };
      {
        QX_SeamOverride<void (*)()> afterDelete(QX_DbRecordIter::sAfterDelete, &TakeAfterDelete);
        ClickButton(Item(IDC_CONFLICT_ACKNOWLEDGE));
        told = boxes.Boxes();
      }
      gTakeAfterDelete = nullptr;
      EXPECT_TRUE(taken) << "the delete went in";
      taken.reset();
      leftAfterFirst = ConflictCount();
      AP_App::GetMainFrame()->RefreshPage(0);
      HWND list = Item(IDC_CONFLICT_SUMMARY_LIST);
      shown = ListColumn(list, 1);
      buttons = Buttons() + " " + std::to_string(ListSelected(list));
      ClickButton(Item(IDC_CONFLICT_ACKNOWLEDGE));
      shownAtLast = ListColumn(list, 1);
    });
    ASSERT_EQ(1u, told.size());
    EXPECT_EQ("The conflict was settled, but the list of conflicts could not be refreshed.\n\n" + BusyText(admin),
              told[0].text);
    EXPECT_EQ("Melvar Admin Msg", told[0].caption);
    EXPECT_EQ(2, leftAfterFirst);
    EXPECT_EQ(c.shownAfter, shown);
    EXPECT_EQ("111 0", buttons);
    EXPECT_EQ(std::vector<std::string>{"third"}, shownAtLast);
    EXPECT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ(1, ConflictCount());
  }
}

// Conflicts filed while the page shows (a sync stage files them) appear at
// the next refresh; acknowledging the last conflict leaves the one before
// it current, so that the rest stay listed.
TEST_F(ConflictsPageInPrivateProgram, ThePageFollowsTheConflictsOnFile) {
  std::vector<std::string> seen;  // "rows selected buttons" after each step
  OnConflictsPage([&] {
    HWND list = Item(IDC_CONFLICT_SUMMARY_LIST);
    const auto note = [&] {
      seen.push_back(std::to_string(ListCount(list)) + " " + std::to_string(ListSelected(list)) + " " + Buttons());
    };
    note();
    File(4, kCustomer, "first", {{kUsr, {}, {{1901, 1}}}, {kPda, {}, {{1901, 1}}}});
    File(4, kCustomer, "second", {{kUsr, {}, {{1901, 2}}}, {kPda, {}, {{1901, 2}}}});
    File(4, kCustomer, "third", {{kUsr, {}, {{1901, 3}}}, {kPda, {}, {{1901, 3}}}});
    AP_App::GetMainFrame()->RefreshPage(0);
    note();
    ClickButton(Item(IDC_CONFLICT_NEXT));
    ClickButton(Item(IDC_CONFLICT_NEXT));
    ClickButton(Item(IDC_CONFLICT_ACKNOWLEDGE));
    note();
    ClickButton(Item(IDC_CONFLICT_ACKNOWLEDGE));
    ClickButton(Item(IDC_CONFLICT_ACKNOWLEDGE));
    note();
  });
  EXPECT_EQ((std::vector<std::string>{"0 -1 000", "3 0 111", "2 1 111", "0 -1 000"}), seen);
  EXPECT_EQ(0, ConflictCount());
}

// Close closes as the window's close box does: first the question whether
// to keep running in the notification area.
TEST_F(ConflictsPageInPrivateProgram, CloseAsksAsTheCloseBoxDoes) {
  MessageBoxScript boxes({QXMB_RESULT_CANCEL});
  OnConflictsPage([&] {
    ClickButton(Item(IDC_CONFLICT_CLOSE));
    PumpUntil([&] { return !boxes.Boxes().empty(); }, 3000);
  });
  ASSERT_EQ(1u, boxes.Boxes().size());
  EXPECT_EQ("Keep MelvarAdmin running as a TrayIcon?", boxes.Boxes()[0].caption);
}

}  // namespace

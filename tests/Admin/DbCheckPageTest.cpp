// The Company page's Db Check... and the Barcodes tab's Import, pressed as
// the administrator presses them in the real program's start-up: the boxes
// each outcome shows, what the rebuild deletes and starts, and the barcodes
// an IIF item list brings. Each case runs in a private copy of the test
// program.
#include "AP_App.h"
#include "AP_BatchChain.h"
#include "AP_BatchWorker.h"
#include "AP_DbUtility.h"
#include "AP_MainFrame.h"
#include "AP_PageCompany.h"
#include "AP_Path.h"
#include "AP_ResourceIds.h"
#include "AP_Schema.h"
#include "AdminAppRun.h"
#include "AdminPageTest.h"
#include "DbDamage.h"
#include "DemoSeed.h"
#include "DialogClicker.h"
#include "HeldFile.h"
#include "MessageBoxAction.h"
#include "MessagePump.h"
#include "ProgramRegistry.h"
#include "QS_TestCompany.h"
#include "QX_AppVersion.h"
#include "QX_DbDbTableCreate.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Msg.h"
#include "QX_Recordset.h"
#include "QX_SchemaField.h"
#include "QX_SchemaTable.h"
#include "QX_Seam.h"
#include "QX_Status.h"
#include "TestHooks.h"
#include "UserDbRecords.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

const int32_t kPdaInitiated = 1, kTimerInitiated = 2, kPalm = 1, kPocketPC = 2;
// The file name box of the common open dialog.
const int kFileNameBox = 0x47C;

// A chain's step that goes on until the test lets it end or the program
// asks it to stop.
std::atomic<bool> gStepHeld{false};
void HeldStep(QX_Status& status, const AP_SyncStep&) {
  while (gStepHeld && status.Progress("Held by the test", 1, 2)) Sleep(5);
}

std::vector<std::string> Captions(const std::vector<MessageBoxRecord>& boxes) {
  std::vector<std::string> captions;
  for (const MessageBoxRecord& box : boxes) captions.push_back(box.caption);
  return captions;
}

class DbCheckPageInPrivateProgram : public AdminPageTest {
 protected:
  void SetUp() override {
    AdminPageTest::SetUp();
    mRegistry->Set("AdminDb", PTH_MelvarAdminDbPath().c_str());
  }
  static QX_Path Folder() { return PTH_ProgramFolder(); }

  // The program on the Company page's inner tab; the boxes it showed,
  // answered from the script.
  std::vector<MessageBoxRecord> OnCompanyPage(std::deque<int> answers, const std::function<void()>& steps,
                                              int innerTab = AP_PageCompany::kDetails) {
    MessageBoxScript script(answers);
    AdminPageTest::OnCompanyPage(steps, innerTab);
    return script.Boxes();
  }

  // A company whose database exists; its record id.
  int32_t AddCompany(const char* name, int32_t syncMethod) {
    QX_Status status;
    const int32_t recId =
        DemoAddCompany(status, Folder(), name, QX_Path((std::string("C:\\QB\\") + name + ".QBW").c_str()), syncMethod, 1, 0);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    Touch(SvrSchema, CompanyDb(name), 1700);
    return recId;
  }
  static QX_Path CompanyDb(const char* name) { return Folder() + (std::string(name) + ".krv").c_str(); }
  // Makes the database file when it is missing.
  static void Touch(const QX_Schema& schema, const QX_Path& db, int32_t table) {
    QX_Status status;
    QX_Ref<QX_Recordset> rs;
    RS_RsForTable(rs, status, db, schema.FindTable(table), -1);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  }
  static void SetCompanyNumber(int32_t recId, int32_t field, int32_t value) {
    QX_Status status;
    QX_Ref<QX_Recordset> rs;
    RS_RsForTableOrderByRecId(rs, status, PTH_MelvarAdminDbPath(), SvrSchema.FindTable(700), recId);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    rs->GetFieldById(field)->SetInt32(value);
    rs->Update(status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }
  static int32_t CompanyNumber(int32_t recId, int32_t field) {
    QX_Status status;
    QX_Ref<QX_Recordset> rs;
    RS_RsForTableOrderByRecId(rs, status, PTH_MelvarAdminDbPath(), SvrSchema.FindTable(700), recId);
    return status.Ok() ? rs->GetFieldById(field)->GetInt32() : -1;
  }
  // Two records of the table, the first index's two entries made one: a
  // damage the check finds and that reading the other tables never meets.
  static void DuplicateFirstIndexEntry(const QX_Schema& schema, const QX_Path& db, int32_t tableId) {
    QX_Status status;
    QX_SchemaTable* schemaTable = schema.FindTable(tableId);
    QX_Ref<QX_DbDbTableCreate> params(QX_NEW QX_DbDbTableCreate(schemaTable, db, false));
    QX_Table* opened = schemaTable->TableCreateFn()(status, params.Get());
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    QX_Ref<QX_DbDbTable> table(static_cast<QX_DbDbTable*>(opened));
    opened->Release();
    EditIndexRow(table.Get(), 0, [](int32_t* words) {
      EXPECT_EQ(words[2], 2) << "two records in the index";
      words[3 + 1] = words[3];
    });
  }
  static size_t Conflicts() { return TableRows(SvrSchema, PTH_MelvarAdminDbPath(), 500, {501}).size(); }
  // The chain's batches, waiting or running.
  static int32_t Batches() {
    AP_BatchChain& chain = AP_App::GetApp()->GetBatchChain();
    return chain.QueuedCount() + (chain.IsActive() ? 1 : 0);
  }

  // Runs the one-second poll, without waiting for it, until the chain has
  // run every batch waiting.
  static bool RunChains(int timeoutMs) {
    return PumpUntil(
        [] {
          AP_App::GetApp()->OnSchedulePoll();
          return Batches() == 0;
        },
        timeoutMs);
  }

  // A round trip of the user's, its step held until ReleaseChain: a chain
  // that writes the databases without taking DbLock.
  void HoldChain(int32_t companyRecId, int32_t userRecId) {
    mHeldStep.reset(new QX_SeamOverride<AP_BatchWorker::RunStepFn>(AP_BatchWorker::sRunStep, &HeldStep));
    gStepHeld = true;
    AP_App::GetApp()->StartRoundTrip(companyRecId, userRecId);
    EXPECT_TRUE(PumpUntil(
        [] {
          AP_App::GetApp()->OnSchedulePoll();
          return AP_App::GetApp()->GetBatchChain().IsActive();
        },
        10000));
  }
  void ReleaseChain() {
    gStepHeld = false;
    EXPECT_TRUE(RunChains(20000));
    mHeldStep.reset();
  }
  // A company with a user, for a chain to run.
  std::pair<int32_t, int32_t> AddCompanyWithUser() {
    const int32_t company = AddCompany("Acme", kTimerInitiated);
    QX_Status status;
    const int32_t user = DemoAddUser(status, Folder(), "Anne", kPocketPC, company);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    return {company, user};
  }

  // Db Check... pressed, its click sent as the button itself sends it: the
  // check and the rebuild have ended on return, before the one-second poll
  // can start a queued batch that makes the removed files again.
  static void PressDbCheck() {
    HWND button = Item(IDC_COMPANY_DB_CHECK);
    SendMessageA(GetParent(button), WM_COMMAND, MAKEWPARAM(IDC_COMPANY_DB_CHECK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
  }

 private:
  std::unique_ptr<QX_SeamOverride<AP_BatchWorker::RunStepFn>> mHeldStep;
};

// Two companies in timer mode with their users: Anne's database there with
// its sync-state twin, Rep1's missing (an error the check reports), and
// conflicts.
class DbRebuildPageInPrivateProgram : public DbCheckPageInPrivateProgram {
 protected:
  void SetUp() override {
    DbCheckPageInPrivateProgram::SetUp();
    Seed();
  }
  void Seed() {
    mAcme = AddCompany("Acme", kTimerInitiated);
    mOther = AddCompany("Other", kTimerInitiated);
    QX_Status status;
    DemoAddUser(status, Folder(), "Anne", kPocketPC, mAcme);
    DemoAddUser(status, Folder(), "Rep1", kPalm, mOther);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    mAnneDb = Folder() + "Acme_Anne_CE.krv";
    Touch(UsrSchema, mAnneDb, 300);
    std::ofstream(AnneTwin().c_str(), std::ios::binary) << "sync state";
    QX_File(Rep1Db(), "").Remove();
    for (int32_t recId : {71, 72}) AddRecord(SvrSchema, PTH_MelvarAdminDbPath(), 500, {{{501, recId}}, {}, {}});
    for (int32_t company : {mAcme, mOther}) SetCompanyNumber(company, 707, 1700000000);
  }
  static QX_Path Rep1Db() { return Folder() + "Other_Rep1_Palm.krv"; }
  QX_Path AnneTwin() const {
    QX_Path twin = mAnneDb;
    twin.SetExt("snc");
    return twin;
  }
  std::vector<std::string> Present() const {
    std::vector<std::string> present;
    for (const QX_Path& file : {CompanyDb("Acme"), CompanyDb("Other"), mAnneDb, AnneTwin()})
      if (QXU_FileExists(file)) present.push_back(file.GetName().c_str() + std::string(file.GetExt().c_str()));
    return present;
  }

  int32_t mAcme = 0, mOther = 0;
  QX_Path mAnneDb;
};

}  // namespace

// The check's outcomes before any rebuild: each shows its boxes, and the
// databases are free again afterwards.
TEST_F(DbCheckPageInPrivateProgram, EachOutcomeShowsItsBoxesAndFreesTheDatabases) {
  struct Case {
    const char* what;
    std::deque<int> answers;
    std::function<void()> before;
    std::vector<std::string> captions;
  };
  const Case cases[] = {
      {"clean", {QXMB_RESULT_OK, QXMB_RESULT_OK}, [] {}, {"Database Validation Routine", "Databases Ok"}},
      {"declined", {QXMB_RESULT_CANCEL}, [] {}, {"Database Validation Routine"}},
      {"a folder in the report's way",
       {QXMB_RESULT_OK, QXMB_RESULT_OK, QXMB_RESULT_CANCEL},
       [] {
         QX_File(Folder() + "MelvarDbCheckReport.txt", "").Remove();
         QXU_CreateDirectory(Folder() + "MelvarDbCheckReport.txt");
       },
       {"Database Validation Routine", "DbCheck Failed", "Database Check Result"}},
      {"another holder", {QXMB_RESULT_CANCEL}, [this] { mRegistry->Set("DbLock", "MelvarDbViewer"); },
       {"Databases In Use"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string dbLockAfter;
    const auto boxes = OnCompanyPage(c.answers, [&] {
      c.before();
      ClickButton(Item(IDC_COMPANY_DB_CHECK));
      dbLockAfter = mRegistry->Get("DbLock");
    });
    EXPECT_EQ(Captions(boxes), c.captions);
    if (!boxes.empty() && c.captions[0] == "Database Validation Routine") {
      EXPECT_NE(boxes[0].text.find((Folder() + "MelvarDbCheckReport.txt").c_str()), std::string::npos);
    }
    if (c.captions.size() == 2) {
      EXPECT_EQ(boxes[1].text, "No errors were detected.");
      // The title names the program and the version its resource carries.
      std::ifstream report((Folder() + "MelvarDbCheckReport.txt").c_str(), std::ios::binary);
      std::string blank, title;
      std::getline(report, blank);
      std::getline(report, title);
      EXPECT_EQ(0u, title.rfind("Database Validation using private_tests v" QX_APP_VERSION "  ", 0)) << title;
    }
    if (c.captions.back() == "Databases In Use")
      EXPECT_EQ(boxes[0].text, "Process MelvarDbViewer is seems to be accessing the databases.\n\n\nClick OK to retry.");
    else
      EXPECT_EQ(dbLockAfter, "None");
    mRegistry->Set("DbLock", "None");
    QXU_RemoveDirectory(Folder() + "MelvarDbCheckReport.txt");
  }
}

// A user database's error, its file missing or its index damaged: OK to
// the rebuild deletes the company and user files and the conflicts, clears
// the last-read times and queues a batch per company, shown on the Status
// tab.
TEST_F(DbRebuildPageInPrivateProgram, TheRebuildDeletesTheFilesAndQueuesABatchPerCompany) {
  struct Case {
    const char* what;
    std::function<void()> seed;
    const char* errors;
  };
  const Case cases[] = {
      {"Rep1's database missing", [] {}, "1"},
      {"Anne's database damaged",
       [this] {
         Touch(UsrSchema, Rep1Db(), 300);
         for (int32_t recId : {1, 2}) AddRecord(UsrSchema, mAnneDb, 1900, {{{1901, recId}}, {}, {}});
         DuplicateFirstIndexEntry(UsrSchema, mAnneDb, 1900);
       },
       "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (&c != cases) {
      CleanProgramFolder();
      Seed();
    }
    c.seed();
    int32_t batches = -1, mainTab = -1;
    std::vector<std::string> present;
    bool rep1Stays = true;
    const auto boxes = OnCompanyPage({QXMB_RESULT_OK, QXMB_RESULT_OK}, [&] {
      PressDbCheck();
      present = Present();
      rep1Stays = QXU_FileExists(Rep1Db());
      batches = Batches();
      mainTab = AP_App::GetMainFrame()->GetTabCtrl().GetCurSel();
    });
    ASSERT_EQ(Captions(boxes), (std::vector<std::string>{"Database Validation Routine", "Database Check Result"}));
    EXPECT_EQ(boxes[1].text.find(std::string(c.errors) +
                                 " errors were detected.\n\nReport file contains detailed description:\n   " +
                                 std::string((Folder() + "MelvarDbCheckReport.txt").c_str())),
              0u)
        << boxes[1].text;
    EXPECT_EQ(present, std::vector<std::string>());
    EXPECT_FALSE(rep1Stays);
    EXPECT_EQ(Conflicts(), 0u);
    EXPECT_EQ(CompanyNumber(mAcme, 707), 0);
    EXPECT_EQ(CompanyNumber(mOther, 707), 0);
    EXPECT_EQ(batches, 2);
    EXPECT_EQ(mainTab, AP_MainFrame::kTabStatus);
  }
}

// A user database held open (which also fails the check that reads it)
// stays: the removal fails with its text, no batch starts, and the
// conflicts stay.
TEST_F(DbRebuildPageInPrivateProgram, AHeldUserDatabaseFailsTheRemovalAndStartsNothing) {
  int32_t batches = -1;
  std::vector<MessageBoxRecord> boxes;
  {
    HeldFile held(mAnneDb);
    boxes = OnCompanyPage({QXMB_RESULT_OK, QXMB_RESULT_OK, QXMB_RESULT_OK, QXMB_RESULT_OK}, [&] {
      ClickButton(Item(IDC_COMPANY_DB_CHECK));
      batches = Batches();
    });
  }
  ASSERT_EQ(Captions(boxes), (std::vector<std::string>{"Database Validation Routine", "DbCheck Failed",
                                                       "Database Check Result", "Remove Files Failed"}));
  EXPECT_EQ(boxes[3].text.find("Remove of files failed with the following error:\n   "), 0u);
  EXPECT_NE(boxes[3].text.find(mAnneDb.c_str()), std::string::npos) << boxes[3].text;
  EXPECT_EQ(batches, 0);
  EXPECT_EQ(Conflicts(), 2u);
  EXPECT_TRUE(QXU_FileExists(mAnneDb));
}

// Pending edits on the page, a batch holding the databases, or a chain
// writing them: the import does not start (no open dialog; one that came
// would be cancelled, and its refusal box missing).
TEST_F(DbCheckPageInPrivateProgram, ImportWaitsForAppliedEditsAndFreeDatabases) {
  const std::pair<int32_t, int32_t> anne = AddCompanyWithUser();
  const auto boxes = OnCompanyPage(
      {QXMB_RESULT_OK, QXMB_RESULT_OK, QXMB_RESULT_OK},
      [&] {
        DialogClicker stray("Open", IDCANCEL);
        SelectComboItem(Item(IDC_BARCODE_FIELD), 3);
        ClickButton(Item(IDC_BARCODE_IMPORT));
        AP_App::GetMainFrame()->GetPageCompany().SetModified(false);
        mRegistry->Set("DbLock", "MelvarAdmin");
        ClickButton(Item(IDC_BARCODE_IMPORT));
        mRegistry->Set("DbLock", "None");
        HoldChain(anne.first, anne.second);
        ClickButton(Item(IDC_BARCODE_IMPORT));
        ReleaseChain();
      },
      AP_PageCompany::kBarcodes);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, "You must complete the changes and press apply\nbefore Importing the barcodes");
  EXPECT_EQ(boxes[0].caption, "Zell Technologies Melvar");
  QX_String busy;
  QXU_MsgFormat(busy, "ERR_SYNC_IN_PROGRESS", nullptr);
  EXPECT_EQ(boxes[1].text, busy.c_str());
  EXPECT_EQ(boxes[2].text, busy.c_str()) << "a running chain";
}

// The Barcodes tab's Import with the file chosen in the open dialog: the
// summary, the batch offered to a timer company with updates only (Yes
// queues it and shows the Status tab), and nothing asked the second time.
TEST_F(DbCheckPageInPrivateProgram, ImportShowsItsSummaryAndOffersTheBatchToATimerCompany) {
  const QX_Path iif = Folder() + "Items.iif";
  std::ofstream(iif.c_str(), std::ios::binary)
      << "!HDR\tPROD\r\nHDR\tQuickBooks Pro\r\n"
      << "!INVITEM\tNAME\tREFNUM\tTIMESTAMP\tINVITEMTYPE\tDESC\tCUSTFLD1\tCUSTFLD2\r\n"
      << "INVITEM\tTools:Hammer\t1\t0\tINVENTORY\tClaw\tH-1\tH-2\r\n"
      << "INVITEM\tFreight\t2\t0\tOTHC\tShipping\tF-1\tF-2\r\n";
  // One import: its boxes, the batches queued and the main tab afterwards.
  struct Outcome {
    std::vector<MessageBoxRecord> boxes;
    int32_t batches = -1;
    int mainTab = -1;
    std::string dbLock;
  };
  const auto import = [&](std::deque<int> answers) {
    Outcome outcome;
    outcome.boxes = OnCompanyPage(
        answers,
        [&] {
          DialogClicker chooser("Open", IDOK, {{kFileNameBox, iif.c_str()}});
          ClickButton(Item(IDC_BARCODE_IMPORT));
          EXPECT_TRUE(chooser.Pressed()) << "no open dialog";
          outcome.batches = Batches();
          outcome.mainTab = AP_App::GetMainFrame()->GetTabCtrl().GetCurSel();
          outcome.dbLock = mRegistry->Get("DbLock");
        },
        AP_PageCompany::kBarcodes);
    return outcome;
  };
  const char* const kUpdated = "Barcode Import finished.\n\n1 items found\n1 items updated";
  for (int32_t method : {kTimerInitiated, kPdaInitiated}) {
    SCOPED_TRACE(method == kTimerInitiated ? "timer" : "device initiated");
    CleanProgramFolder();
    const int32_t acme = AddCompany("Acme", method);
    SetCompanyNumber(acme, 713, 2);
    AddRecord(SvrSchema, CompanyDb("Acme"), 2900, {{}, {{2911, "Tools:Hammer"}}, {{2912, true}}});
    const bool timer = method == kTimerInitiated;
    const Outcome first = timer ? import({QXMB_RESULT_OK, QXMB_RESULT_NO}) : import({QXMB_RESULT_OK});
    const std::vector<std::string> captions =
        timer ? std::vector<std::string>{"Import Barcodes", "Batch Update Required"}
              : std::vector<std::string>{"Import Barcodes"};
    ASSERT_EQ(Captions(first.boxes), captions);
    EXPECT_EQ(first.boxes[0].text, kUpdated);
    EXPECT_EQ(first.batches, 0);
    EXPECT_EQ(first.dbLock, "None");
    EXPECT_EQ(TableRows(SvrSchema, CompanyDb("Acme"), 2900, {2911, 2909}), std::vector<std::string>{"Tools:Hammer|H-2"});
    const Outcome again = import({QXMB_RESULT_OK});
    ASSERT_EQ(Captions(again.boxes), std::vector<std::string>{"Import Barcodes"});
    EXPECT_EQ(again.boxes[0].text, "Barcode Import finished.\n\n1 items found\n0 items updated");
    if (!timer) continue;
    SetCompanyNumber(acme, 713, 1);
    const Outcome yes = import({QXMB_RESULT_OK, QXMB_RESULT_YES});
    ASSERT_EQ(Captions(yes.boxes), (std::vector<std::string>{"Import Barcodes", "Batch Update Required"}));
    EXPECT_EQ(yes.boxes[1].text,
              "This company is set to run in timer mode.\nIn order to complete the barcode processing,\nthe batch must "
              "be run and then a Hot Sync\nneeds to be performed\n\nWould you like to run the batch update now?");
    EXPECT_EQ(yes.batches, 1);
    EXPECT_EQ(yes.mainTab, AP_MainFrame::kTabStatus);
  }
}


// Another process holding the databases, or a chain writing them: every OK
// on "Databases In Use" asks again while they stay held, and the check is
// offered only once they are free.
TEST_F(DbCheckPageInPrivateProgram, TheCheckWaitsOnItsBoxUntilTheDatabasesAreFree) {
  const std::pair<int32_t, int32_t> anne = AddCompanyWithUser();
  struct Case {
    const char* what;
    std::function<void()> hold, release;
    const char* holder;
  };
  const Case cases[] = {
      {"another process", [this] { mRegistry->Set("DbLock", "MelvarDbViewer"); },
       [this] { mRegistry->Set("DbLock", "None"); }, "MelvarDbViewer"},
      // A round trip takes no DbLock: only the chain itself says it writes.
      {"a running chain", [&] { HoldChain(anne.first, anne.second); }, [this] { ReleaseChain(); },
       "MelvarAdmin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int inUse = 0;
    std::string dbLockAsked;
    int32_t batchesAsked = -1;
    MessageBoxAction action([&](const MessageBoxRecord& box) {
      if (box.caption == "Databases In Use" && ++inUse == 2) c.release();
      if (box.caption == "Database Validation Routine") {
        dbLockAsked = mRegistry->Get("DbLock");
        batchesAsked = Batches();
      }
    });
    const auto boxes = OnCompanyPage({QXMB_RESULT_OK, QXMB_RESULT_OK, QXMB_RESULT_CANCEL}, [&] {
      c.hold();
      ClickButton(Item(IDC_COMPANY_DB_CHECK));
    });
    ASSERT_EQ(Captions(boxes),
              (std::vector<std::string>{"Databases In Use", "Databases In Use", "Database Validation Routine"}));
    EXPECT_EQ(boxes[0].text,
              "Process " + std::string(c.holder) + " is seems to be accessing the databases.\n\n\nClick OK to retry.");
    EXPECT_EQ(dbLockAsked, "None");
    EXPECT_EQ(batchesAsked, 0);
  }
}

// A holder that comes while the administrator reads the check's result:
// the rebuild waits on "Databases In Use" with every file still there, and
// removes them once the databases are free.
TEST_F(DbRebuildPageInPrivateProgram, TheRebuildWaitsForTheDatabasesBeforeRemovingFiles) {
  std::vector<std::string> presentWhileHeld;
  MessageBoxAction action([&](const MessageBoxRecord& box) {
    if (box.caption == "Database Check Result") mRegistry->Set("DbLock", "MelvarDbViewer");
    if (box.caption == "Databases In Use") {
      presentWhileHeld = Present();
      mRegistry->Set("DbLock", "None");
    }
  });
  int32_t batches = -1;
  std::vector<std::string> present;
  const auto boxes = OnCompanyPage({QXMB_RESULT_OK, QXMB_RESULT_OK, QXMB_RESULT_OK}, [&] {
    PressDbCheck();
    present = Present();
    batches = Batches();
  });
  EXPECT_EQ(Captions(boxes), (std::vector<std::string>{"Database Validation Routine", "Database Check Result",
                                                       "Databases In Use"}));
  EXPECT_EQ(presentWhileHeld, (std::vector<std::string>{"Acme.krv", "Other.krv", "Acme_Anne_CE.krv", "Acme_Anne_CE.snc"}));
  EXPECT_EQ(present, std::vector<std::string>());
  EXPECT_EQ(batches, 2);
}

// The administration database itself damaged (two conflicts' index entries
// made one): the company and user files go, the file is made anew and
// empty, and the page, rebuilt on it, lists nothing and takes a new
// company.
TEST_F(DbRebuildPageInPrivateProgram, ADamagedAdministrationDatabaseIsMadeAnewAndEmpty) {
  DuplicateFirstIndexEntry(SvrSchema, PTH_MelvarAdminDbPath(), 500);
  int tabs = -1;
  LRESULT listed = -1;
  const auto boxes = OnCompanyPage({QXMB_RESULT_OK, QXMB_RESULT_OK, QXMB_RESULT_OK}, [&] {
    ClickButton(Item(IDC_COMPANY_DB_CHECK));
    tabs = TabCtrl_GetItemCount(Item(IDC_COMPANY_TABS));
    listed = SendMessageA(Item(IDC_COMPANY_LIST), CB_GETCOUNT, 0, 0);
  });
  ASSERT_EQ(Captions(boxes),
            (std::vector<std::string>{"Database Validation Routine", "Database Check Result", "Cleanup Success"}));
  EXPECT_EQ(boxes[2].text,
            "\nThe Database cleanup routine has detached MelvarAdmin\nfrom your QuickBooks company file.\n\nTo complete "
            "the rebuild:\n - Click Add to re-attach your QuickBooks company.\n - Then attach users to the company.\n - "
            "Click Company->SyncMethod->CommitChanges to start rebuild.\n\nAfter rebuild is complete perform a sync to "
            "send\nthe rebuilt data to the Pda.");
  EXPECT_EQ(Present(), std::vector<std::string>());
  EXPECT_EQ(tabs, 6) << "the page's inner tabs, once each";
  EXPECT_EQ(listed, 0);
  ASSERT_TRUE(QXU_FileExists(PTH_MelvarAdminDbPath()));
  for (int32_t table : {700, 300, 500})
    EXPECT_EQ(TableRows(SvrSchema, PTH_MelvarAdminDbPath(), table, {table + 1}), std::vector<std::string>()) << table;
  AddCompany("Again", kTimerInitiated);
  EXPECT_EQ(TableRows(SvrSchema, PTH_MelvarAdminDbPath(), 700, {708}), std::vector<std::string>{"Again"});
}

// Yes to the batch after an import, with the real batch against the
// QuickBooks stand-in: the pull keeps the imported barcodes, also on an item
// QuickBooks changed after the export (which the pull rewrites), and the
// company-to-user merge brings them into the user's database, which held
// the items without barcodes before.
TEST_F(DbCheckPageInPrivateProgram, TheBatchAfterAnImportBringsTheBarcodesToTheUsers) {
  QS_TestCompany quickBooks;
  QX_Status status;
  const int32_t company =
      DemoAddCompany(status, Folder(), "Stand-in", QX_Path(quickBooks.Path().c_str()), kTimerInitiated, 1, 0);
  const int32_t user = DemoAddUser(status, Folder(), "Rep1", kPalm, company);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  // Custom field 1 from the start, so the first pull leaves the barcodes
  // empty rather than the items' names.
  SetCompanyNumber(company, 713, 1);
  DemoPullCompany(status, Folder(), company);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  DemoMergeUser(status, Folder(), user);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  const QX_Path companyDb(TableRows(SvrSchema, PTH_MelvarAdminDbPath(), 700, {705}).at(0).c_str());
  const QX_Path userDb(TableRows(SvrSchema, PTH_MelvarAdminDbPath(), 300, {306}).at(0).c_str());
  // Every item of the three item tables as "name|barcode", sorted.
  const auto items = [](const QX_Schema& schema, const QX_Path& db) {
    std::vector<std::string> rows;
    for (int32_t table : {2900, 3500, 4900})
      for (const std::string& row : TableRows(schema, db, table, {table + 11, table + 9})) rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    return rows;
  };
  const std::vector<std::string> before = items(UsrSchema, userDb);
  ASSERT_FALSE(before.empty());
  for (const std::string& row : before) ASSERT_EQ(row.back(), '|') << "no barcode before the import: " << row;

  // The export, each item's barcode in its first custom field; what the
  // import must bring is read back from the file's own rows.
  const QX_Path iif = Folder() + "Items.iif";
  DemoWriteItemsIif(status, companyDb, iif);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  std::vector<std::string> expected;
  {
    std::ifstream file(iif.c_str(), std::ios::binary);
    for (std::string line; std::getline(file, line);) {
      std::vector<std::string> fields;
      std::istringstream split(line.substr(0, line.find('\r')));
      for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
      if (fields.size() > 6 && fields[0] == "INVITEM") expected.push_back(fields[1] + "|" + fields[6]);
    }
  }
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(expected.size(), before.size());

  // QuickBooks changes an inventory item after the export.
  std::string changedName, changedSequence;
  {
    QS_CompanyStore store(quickBooks.Path());
    std::string error;
    ASSERT_TRUE(store.Load(error)) << error;
    QS_XmlDoc& doc = store.Doc();
    const QS_XmlDoc::NodeId item = store.Records("ItemInventoryRet").at(0);
    changedName = doc.ChildText(item, "FullName");
    changedSequence = store.NewEditSequence();
    doc.SetText(doc.Child(item, "EditSequence"), changedSequence);
    doc.SetText(doc.Child(item, "TimeModified"), QS_CompanyStore::Now());
    store.MarkModified();
    ASSERT_TRUE(store.Save(error)) << error;
  }

  std::string progress;
  const auto boxes = OnCompanyPage(
      {QXMB_RESULT_OK, QXMB_RESULT_YES},
      [&] {
        DialogClicker chooser("Open", IDOK, {{kFileNameBox, iif.c_str()}});
        ClickButton(Item(IDC_BARCODE_IMPORT));
        EXPECT_TRUE(chooser.Pressed()) << "no open dialog";
        EXPECT_EQ(Batches(), 1);
        EXPECT_TRUE(RunChains(300000)) << "the batch did not end";
        progress = AP_App::GetApp()->GetProgressStatus().Get().text.c_str();
      },
      AP_PageCompany::kBarcodes);
  ASSERT_EQ(Captions(boxes), (std::vector<std::string>{"Import Barcodes", "Batch Update Required"}));
  EXPECT_EQ(progress, "Batch Update Complete");
  const QX_SchemaField* sequenceField = SvrSchema.FindTable(2900)->FindFieldByName("EditSequence");
  ASSERT_NE(sequenceField, nullptr);
  bool rewritten = false;
  for (const std::string& row : TableRows(SvrSchema, companyDb, 2900, {2911, sequenceField->Id()}))
    rewritten = rewritten || row == changedName + "|" + changedSequence;
  EXPECT_TRUE(rewritten) << "the pull did not take QuickBooks' change of " << changedName;
  EXPECT_EQ(items(SvrSchema, companyDb), expected) << "the company database after the pull";
  EXPECT_EQ(items(UsrSchema, userDb), expected) << "the user's database";
}

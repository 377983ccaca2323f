// The transfer-file import driven as the administrator drives it, inside
// the real program's start-up: a device's upload, made by the device side
// in a scratch folder, chosen through the file dialog and imported for a
// user picked from the list; and every refusal, after which nothing has
// changed. Each case runs in a private copy of the test program (the
// administration database, the user databases and the backups lie in its
// folder).
#include "AP_App.h"
#include "AP_BatchWorker.h"
#include "AP_DbAccessGuard.h"
#include "AP_DevSyncPdaToUsr.h"
#include "AP_DbUtility.h"
#include "AP_ImportTfrDialog.h"
#include "AP_MainFrame.h"
#include "AP_Path.h"
#include "AP_ResourceIds.h"
#include "AP_Schema.h"
#include "AdminAppRun.h"
#include "DemoSeed.h"
#include "DialogClicker.h"
#include "DialogDriver.h"
#include "GuiTest.h"
#include "MessagePump.h"
#include "PrivateAdminTest.h"
#include "ProgramRegistry.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Status.h"
#include "ScratchFolder.h"
#include "TestHooks.h"
#include "UserDbRecords.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kTitle = "Import Transfer File";
const int kFileNameBox = 0x47C;
const int32_t kTfrState = 280, kUserConfig = 300, kConflict = 500, kClass = 1300, kInvoice = 8100;
const char* const kStoredState = "7,1,1";
const char* const kBusy =
    "MsgId: MSG_SYNC_IN_PROGRESS\n\nA Sync or Batch update is currently being performed.\nPlease wait until this "
    "completes before applying the changes.";

// Holds the round trip's first step until released.
std::atomic<bool> gHold{false};
void HeldStage(QX_Status&, const AP_SyncStep&) {
  while (gHold) Sleep(5);
}

class ImportTfrInPrivateProgram : public PrivateAdminTest {
 protected:
  void SetUp() override {
    PrivateAdminTest::SetUp();
    // No server: the import needs none, and the fixed port may be taken.
    mRegistry->Set("Server_AutoStart", "0");
    RunTestAdminApp([](TestAdminApp&) { return 0; }, "", nullptr);  // the schemas and the database
    QX_Status status;
    const QX_Path folder = PTH_ProgramFolder();
    mCompany = DemoAddCompany(status, folder, "Alpha", QX_Path("C:\\QB\\Alpha.QBW"), 3, 1, 0);
    mRep1 = DemoAddUser(status, folder, "Rep1", 1, mCompany);
    DemoAddUser(status, folder, "Zed", 1, mCompany);
    mAnne = DemoAddUser(status, folder, "Anne", 2, mCompany);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    MarkRemoved("Zed");
    mUsrDb = AP_App::BuildUserDbPath("Rep1", folder + "Alpha.krv", 1);
    AddRecord(UsrSchema, mUsrDb, kUserConfig, {{{301, mRep1}}, {{305, "Rep1"}}, {}});
    AddRecord(UsrSchema, mUsrDb, kTfrState, {{{281, 1}}, {{283, kStoredState}}, {}});
    // Changed on the desktop since the last download, and on the device.
    AddRecord(UsrSchema, mUsrDb, kClass, {{{1301, 12}, {1304, 0x02}}, {{1309, "Desk"}, {1310, "Desk"}}, {}});
    MakeUpload();
    mRegistry->RemoveAll();
    mRegistry->Set("Server_AutoStart", "0");
    mRegistry->Set("DbLock", "None");
  }
  void TearDown() override {
    if (!mRegistry) return;
    gHold = false;
    PrivateAdminTest::TearDown();
  }

  static void MarkRemoved(const char* name) {
    QX_Status status;
    QX_Ref<QX_Recordset> users;
    RS_RsForTable(users, status, PTH_MelvarAdminDbPath(), SvrSchema.FindTable(kUserConfig), -1);
    for (users->MoveFirst(status); status.Ok() && !users->Eof() && !users->Bof(); users->MoveNext(status)) {
      if (users->GetFieldById(305)->GetString() != name) continue;
      users->GetFieldById(313)->SetString("Removed");
      users->Update(status);
    }
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }

  // Rep1's device with one new invoice and a change to the class the
  // desktop changed too; its upload, and a copy cut short.
  void MakeUpload() {
    AddRecord(PdaSchema, "Melvar.krv", kUserConfig, {{{301, mRep1}}, {{305, "Rep1"}}, {}});
    AddRecord(PdaSchema, "Melvar.krv", kClass, {{{1301, 12}, {1304, 0x20}}, {{1309, "Dev"}, {1310, "Dev"}}, {}});
    AddRecord(PdaSchema, "Melvar.krv", kInvoice, {{{8101, 900001}, {8104, 0x10}}, {{8119, "D900001"}}, {}});
    QX_Status status;
    AP_DevSyncPdaToUsr(PdaSchema, mUpload).SyncPdaToUsr(status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    std::ifstream in(mUpload.c_str(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 8u);
    std::ofstream(mDamaged.c_str(), std::ios::binary) << bytes.substr(0, bytes.size() - 5);
  }

  // Runs the dialog inside the program's start-up; before() runs on the
  // user-interface thread first.
  void RunDialog(const DialogDriver::Steps& steps, const std::function<void(TestAdminApp&)>& before = nullptr) {
    RunTestAdminApp(
        [&](TestAdminApp& app) {
          if (before) before(app);
          AP_ImportTfrDialog dialog;
          DialogDriver driver(kTitle, steps, IDC_IMPORT_CLOSE);
          dialog.DoModal(AP_App::GetMainFrame()->GetHandle());
          driver.Done();
          return 0;
        },
        "", nullptr);
  }

  static void Choose(DialogDriver& d, const QX_Path& file) {
    DialogClicker chooser("Choose Transfer File", IDOK, {{kFileNameBox, file.c_str()}});
    d.Click(IDC_IMPORT_CHOOSE);
    if (!chooser.Pressed()) ADD_FAILURE() << "no file dialog";
    d.WaitUntil([&] { return _stricmp(d.Text(IDC_IMPORT_FILE).c_str(), file.c_str()) == 0; }, "the chosen path");
  }

  // Presses Import and waits for the box that says how it went.
  static void Import(DialogDriver& d, const MessageBoxScript& boxes) {
    const size_t before = boxes.Boxes().size();
    d.Click(IDC_IMPORT_RUN);
    d.WaitUntil([&] { return boxes.Boxes().size() > before; }, "the import's box");
  }

  static std::vector<std::string> Entries(DialogDriver& d) {
    std::vector<std::string> entries;
    const int count = static_cast<int>(SendMessageA(d.Item(IDC_IMPORT_USERS), CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[256] = "";
      SendMessageA(d.Item(IDC_IMPORT_USERS), CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      entries.push_back(text);
    }
    return entries;
  }

  std::vector<std::string> Invoices() { return TableRows(UsrSchema, mUsrDb, kInvoice, {8101}); }
  std::vector<std::string> States() { return TableRows(UsrSchema, mUsrDb, kTfrState, {283}); }
  std::vector<std::string> Conflicts() {
    return TableRows(SvrSchema, PTH_MelvarAdminDbPath(), kConflict, {505, 506, 507});
  }

  ScratchFolder mFolder;
  QX_Path mUpload = mFolder.File("PdaToUsrTfr.tfr");
  QX_Path mDamaged = mFolder.File("Damaged.tfr");
  QX_Path mUsrDb;
  int32_t mCompany = 0, mRep1 = 0, mAnne = 0;

 private:
  QX_SeamOverride<AP_BatchWorker::RunStepFn> mStage{AP_BatchWorker::sRunStep, &HeldStage};
};

// Each refusal leaves the user database, its transfer state and the
// conflicts as they were.
TEST_F(ImportTfrInPrivateProgram, RefusalsChangeNothing) {
  MessageBoxScript boxes;
  std::vector<std::string> entries;
  std::string shownUser;
  RunDialog([&](DialogDriver& d) {
    entries = Entries(d);
    shownUser = d.Text(IDC_IMPORT_USERS);
    Import(d, boxes);                        // no file yet
    Choose(d, mUpload);
    Import(d, boxes);                        // the list untouched
    Choose(d, mDamaged);
    d.SelectCombo(IDC_IMPORT_USERS, 1);
    Import(d, boxes);                        // a damaged upload
    Choose(d, mUpload);
    mRegistry->Set("DbLock", "MelvarAdmin");
    Import(d, boxes);                        // a timed batch holds the databases
    mRegistry->Set("DbLock", "None");
    // The file dialog cancelled: no file chosen, the label keeps its text.
    DialogClicker chooser("Choose Transfer File", IDCANCEL);
    d.Click(IDC_IMPORT_CHOOSE);
    chooser.Pressed();
    Import(d, boxes);
    d.Click(IDC_IMPORT_CLOSE);
  });
  EXPECT_EQ((std::vector<std::string>{"Anne", "Rep1"}), entries) << "sorted, the removed user left out";
  EXPECT_EQ("Anne", shownUser);
  std::vector<std::string> texts;
  for (const MessageBoxRecord& box : boxes.Boxes()) {
    EXPECT_EQ("Melvar Admin Msg", box.caption);
    texts.push_back(box.text);
  }
  ASSERT_EQ(5u, texts.size());
  EXPECT_EQ("A PdaToUsrTfr file has not been selected.", texts[0]);
  EXPECT_EQ("A Pda user has not been selected from list.", texts[1]);
  EXPECT_EQ(0u, texts[2].find("The upload of 'Rep1' was not applied: ")) << texts[2];
  EXPECT_NE(std::string::npos, texts[2].find(" claims a record of ")) << texts[2];
  EXPECT_EQ(kBusy, texts[3]);
  EXPECT_EQ("A PdaToUsrTfr file has not been selected.", texts[4]);
  EXPECT_TRUE(Invoices().empty());
  EXPECT_EQ(std::vector<std::string>{kStoredState}, States());
  EXPECT_TRUE(Conflicts().empty());
}

// While a device sync holds the databases the import asks to retry; while
// a round trip runs it refuses.
TEST_F(ImportTfrInPrivateProgram, RefusedWhileASyncOrAChainWrites) {
  MessageBoxScript boxes({QXMB_RESULT_YES, QXMB_RESULT_NO});
  std::unique_ptr<AP_DbAccessGuard> sync(new AP_DbAccessGuard());
  bool chainWasActive = false;
  RunDialog(
      [&](DialogDriver& d) {
        Choose(d, mUpload);
        d.SelectCombo(IDC_IMPORT_USERS, 1);
        d.Click(IDC_IMPORT_RUN);
        d.WaitUntil([&] { return boxes.Boxes().size() == 2; }, "the two questions");
        sync.reset();
        Import(d, boxes);
        gHold = false;  // the program's end waits for the step
        d.Click(IDC_IMPORT_CLOSE);
      },
      [&](TestAdminApp& app) {
        gHold = true;
        app.StartRoundTrip(mCompany, mRep1);
        chainWasActive = PumpUntil([&] { return app.GetBatchChain().IsActive(); }, 10000);
      });
  EXPECT_TRUE(chainWasActive);
  ASSERT_EQ(3u, boxes.Boxes().size());
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ("Melvar Admin Msg", boxes.Boxes()[i].caption);
    EXPECT_EQ(QXMB_YESNO, boxes.Boxes()[i].kind);
    EXPECT_EQ(0u, boxes.Boxes()[i].text.find("Server is accessing databases.\n\nPlease wait"));
  }
  EXPECT_EQ(kBusy, boxes.Boxes()[2].text);
  EXPECT_TRUE(Invoices().empty());
  EXPECT_EQ(std::vector<std::string>{kStoredState}, States());
}

// The upload lands in Rep1's database, the transfer state is emptied, and
// the conflict it files names Rep1 and the company.
TEST_F(ImportTfrInPrivateProgram, ImportAppliesTheUploadForThePickedUser) {
  MessageBoxScript boxes({QXMB_RESULT_OK, QXMB_RESULT_OK});
  LogCapture log;
  RunDialog([&](DialogDriver& d) {
    Choose(d, mUpload);
    d.SelectCombo(IDC_IMPORT_USERS, 1);
    d.Screenshot("import-transfer-file");
    Import(d, boxes);
    d.WaitUntil([&] { return log.Contains("ImportTfrFile successful"); }, "the import's end");
    d.Click(IDC_IMPORT_CLOSE);
  });
  ASSERT_FALSE(boxes.Boxes().empty());
  EXPECT_EQ("Import successful.\n\nNOTE: Do not run the import with same tfr file again; else you'll get duplicates of "
            "the data imported.",
            boxes.Boxes().back().text);
  EXPECT_EQ(std::vector<std::string>{"900001"}, Invoices());
  EXPECT_EQ(std::vector<std::string>{""}, States());
  EXPECT_EQ((std::vector<std::string>{"1300|" + std::to_string(mCompany) + "|" + std::to_string(mRep1)}), Conflicts());
  EXPECT_TRUE(log.Contains("' to user 'Rep1'"));
  EXPECT_TRUE(log.Contains("*** ImportTfrFile succeeded."));
}

// A user database whose transfer state table is empty (its recordset is
// before its first record, not past its last): the import succeeds and
// leaves the table empty.
TEST_F(ImportTfrInPrivateProgram, AnEmptyTransferStateStaysEmpty) {
  {
    QX_Status status;
    QX_Ref<QX_Recordset> states;
    RS_RsForTable(states, status, mUsrDb, UsrSchema.FindTable(kTfrState), -1);
    if (status.Ok()) states->MoveFirst(status);
    if (status.Ok()) states->Delete(status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    ASSERT_TRUE(States().empty());
  }
  MessageBoxScript boxes({QXMB_RESULT_OK, QXMB_RESULT_OK});
  LogCapture log;
  RunDialog([&](DialogDriver& d) {
    Choose(d, mUpload);
    d.SelectCombo(IDC_IMPORT_USERS, 1);
    Import(d, boxes);
    d.WaitUntil([&] { return log.Contains("ImportTfrFile successful"); }, "the import's end");
    d.Click(IDC_IMPORT_CLOSE);
  });
  EXPECT_TRUE(log.Contains("*** ImportTfrFile succeeded."));
  EXPECT_EQ(std::vector<std::string>{"900001"}, Invoices());
  EXPECT_TRUE(States().empty());
}

}  // namespace

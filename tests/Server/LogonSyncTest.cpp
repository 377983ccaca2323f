// Device syncs end to end: a socket server with the program's own workers,
// test devices (device_client, one process and one folder each) logging on
// to it, and the administration database, user databases and backups in the
// program folder. The cases run in a private copy of this program, because
// they write that folder, and hold the registry lock, because the server
// reads its port from there.
#include "AP_BusyCompanies.h"
#include "AP_DbAccessGuard.h"
#include "AP_DbUtility.h"
#include "AP_Path.h"
#include "AP_Schema.h"
#include "AP_SocketServer.h"
#include "AP_TxnLogonReq.h"
#include "AP_TxnLogonWorkerServer.h"
#include "AP_TxnServer.h"
#include "DeviceEnd.h"
#include "LoopbackListener.h"
#include "AdminDbValue.h"
#include "AP_SyncRoundTrip.h"
#include "AppSchemas.h"
#include "DeviceRun.h"
#include "PrivateProgram.h"
#include "QS_CompanyStore.h"
#include "QS_TestCompany.h"
#include "QX_SppBlock.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Recordset.h"
#include "QX_SchemaField.h"
#include "QX_SchemaTable.h"
#include "QX_StringArray.h"
#include "QX_ThreadRunnable.h"
#include "QX_TxnFileSet.h"
#include "SocketServerFixture.h"
#include "SppPair.h"
#include "StartProcess.h"
#include "TestHooks.h"
#include "TfrStateServer.h"
#include "ThreadStartFaults.h"
#include "TxnFixtures.h"
#include "UserDbRecords.h"

#include <gtest/gtest.h>
#include <map>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Set for the copy of this program that serves until it is killed.
const char kServeFlag[] = "MELVAR_SERVE_UNTIL_KILLED";
const int32_t kCompany = 1;
const char kBusy[] = "Server is busy.  Try again.";

// Tables and fields by id.
const int32_t kUserConfig = 300, kQBCompany = 700, kCustomer = 1900, kItem = 2900, kInvoice = 8100, kLine = 8300;

// Files of the folder matching the pattern.
std::vector<std::string> FilesLike(const QX_Path& folder, const char* pattern) {
  QX_StringArray names;
  QXU_FindFiles(names, folder, pattern);
  std::vector<std::string> result;
  for (int32_t i = 0; i < names.Count(); ++i) result.push_back(names.GetAt(i).c_str());
  std::sort(result.begin(), result.end());
  return result;
}

// Rows of a device's table: device tables always lie in "Melvar.krv" of the
// current folder.
std::vector<std::string> DeviceRows(const QX_Path& device, int32_t tableId, const std::vector<int32_t>& fields) {
  char previous[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, previous);
  SetCurrentDirectoryA(device.c_str());
  std::vector<std::string> rows = TableRows(PdaSchema, "Melvar.krv", tableId, fields);
  SetCurrentDirectoryA(previous);
  return rows;
}

// The fields of a device table that the user table keeps as the device sent
// them: all that both have but SyncFlags, which the desktop sets itself.
std::vector<int32_t> DeviceFieldsKept(int32_t tableId) {
  std::vector<int32_t> fields;
  QX_SchemaTable* user = UsrSchema.FindTable(tableId);
  for (QX_SchemaFieldIter it = PdaSchema.FindTable(tableId)->FieldIter(); !it.Eof(); it.Next()) {
    const int32_t id = it.Current()->Id();
    if (id != tableId + 4 && user->FindField(id)) fields.push_back(id);
  }
  return fields;
}

class LogonSyncInPrivateProgram : public AP_SocketServerFixture {
 protected:
  LogonSyncInPrivateProgram() : AP_SocketServerFixture(AP_TxnServer::AddDefaultWorkers) {}
  void SetUp() override {
    AP_SocketServerFixture::SetUp();
    EnsureAppSchemas();
    static int serial = 0;
    mProgram = PTH_ProgramFolder();
    mCase = mProgram + QXU_Format("case%d\\", ++serial);
    ASSERT_TRUE(QXU_CreateDirectory(mCase));
    QX_Status status;
    QXU_FileDelete(status, PTH_MelvarAdminDbPath());
    WriteBytes(PTH_PdaProgramPath().c_str(), "MZ the device program");

    const QX_Path admin = PTH_MelvarAdminDbPath();
    // The round trip finds the administration database through the registry.
    mAdminDb.reset(new AdminDbValue(admin.c_str()));
    AddRecord(SvrSchema, admin, kQBCompany,
              {{{701, kCompany}, {709, 0}}, {{705, (mCase + "company.krv").c_str()}}, {}});
    AddUser(admin, 11, "anne", kCompany, "");
    AddUser(admin, 12, "gone", kCompany, "Removed");
    AddUser(admin, 13, "loner", 0, "");
    mAnne = mCase + "anne.krv";
    AddRecord(UsrSchema, mAnne, kUserConfig, {{{301, 11}, {304, 0x01}}, {{305, "anne"}}, {}});
    for (int i = 1; i <= 3; ++i)
      AddRecord(UsrSchema, mAnne, kCustomer,
                {{{1901, 100 + i}, {1904, 0x01}}, {{1909, QXU_Format("Customer %d", i).c_str()}}, {}});
    for (int i = 1; i <= 2; ++i)
      AddRecord(UsrSchema, mAnne, kItem,
                {{{2901, 200 + i}, {2904, 0x01}},
                 {{2910, QXU_Format("Item %d", i).c_str()}, {2911, QXU_Format("Item %d", i).c_str()}},
                 {}});
    Start();
  }

  void TearDown() override {
    AP_SocketServerFixture::TearDown();
    mAdminDb.reset();
  }

  void AddUser(const QX_Path& admin, int32_t recId, const char* name, int32_t company, const char* magic) {
    AddRecord(SvrSchema, admin, kUserConfig,
              {{{301, recId}, {307, company}},
               {{305, name}, {306, (mCase + name + ".krv").c_str()}, {313, magic}},
               {}});
  }

  QX_Path Device(const char* name) { return mCase + name + "\\"; }
  std::string Args(const char* name, const std::string& more = "") {
    return "--port " + std::to_string(port) + " --wait 60 --name " + name + (more.empty() ? "" : " " + more);
  }
  // Syncs anne's device once so that it holds the user's data.
  void FirstSync(const QX_Path& device) {
    DeviceRun run = RunDevice(device, Args("anne"));
    ASSERT_EQ(run.exitCode, 0) << run.status;
    ASSERT_EQ(run.Files(), "UsrToPda.tfr");
  }
  // Received files left anywhere in the program folder or the case folder.
  std::vector<std::string> StrayFiles() {
    std::vector<std::string> stray;
    for (const QX_Path& folder : {mProgram, mCase})
      for (const char* pattern : {"*.part", "*.old", "Dummy*"})
        for (const std::string& name : FilesLike(folder, pattern)) stray.push_back(name);
    return stray;
  }
  // One field of the user database's record of that RecId as text.
  std::string AppRowText(const QX_Path& usrDb, int32_t tableId, int32_t recId, int32_t fieldId) {
    QX_Status status;
    QX_Ref<QX_Recordset> rs;
    RS_RsForTableOrderByRecId(rs, status, usrDb, UsrSchema.FindTable(tableId), recId);
    if (!status.Ok()) return status.Description().c_str();
    QX_String text;
    rs->GetFieldById(fieldId)->GetAsString(text, true);
    return text.c_str();
  }
  std::string TfrStateText(const QX_Path& usrDb) {
    QX_Status status;
    TfrStateServer state;
    state.Load(status, usrDb);
    return status.Ok() ? state.ToString().c_str() : status.Description().c_str();
  }
  std::vector<std::string> Invoices(const QX_Path& usrDb) { return TableRows(UsrSchema, usrDb, kInvoice, {8101, 8104}); }

  QX_Path mProgram, mCase, mAnne;
  std::unique_ptr<AdminDbValue> mAdminDb;
};

}  // namespace


TEST_F(LogonSyncInPrivateProgram, FirstSyncGetsEverythingAndTheNextBringsDeviceInvoicesAndDesktopChanges) {
  const QX_Path device = Device("anne");
  DeviceRun first = RunDevice(device, Args("anne"));
  ASSERT_EQ(first.exitCode, 0) << first.status;
  ASSERT_EQ(first.answers.size(), 1u);
  EXPECT_EQ(first.answers[0].substr(0, 3), "|1|") << "a new user database: " << first.answers[0];
  EXPECT_EQ(first.Files(), "UsrToPda.tfr");
  EXPECT_EQ(DeviceRows(device, kCustomer, {1901, 1909}),
            std::vector<std::string>({"101|Customer 1", "102|Customer 2", "103|Customer 3"}));
  EXPECT_EQ(DeviceRows(device, kItem, {2901}).size(), 2u);
  EXPECT_EQ(first.state.substr(0, 20), "PrevSyncCompletedOk,") << first.state;
  EXPECT_NE(first.state.find(",1,"), std::string::npos) << "the desktop's company id is kept: " << first.state;

  // A desktop change waits for the device; the device makes two invoices.
  {
    QX_Status status;
    QX_Ref<QX_Recordset> rs;
    RS_RsForTableOrderByRecId(rs, status, mAnne, UsrSchema.FindTable(kCustomer), 102);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    rs->GetFieldById(1909)->SetString("Customer 2 renamed");
    rs->GetFieldById(1904)->SetInt32(0x02);
    rs->Update(status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }
  DeviceRun second = RunDevice(device, Args("anne", "--invoices 2 --lines 3"));
  ASSERT_EQ(second.exitCode, 0) << second.status;
  EXPECT_EQ(second.Message(), "");
  EXPECT_EQ(second.answers[0].substr(0, 3), "|0|");
  EXPECT_EQ(Invoices(mAnne), std::vector<std::string>({"900000000|16", "900000004|16"}));
  EXPECT_EQ(TableRows(UsrSchema, mAnne, kLine, {8309}).size(), 6u);
  EXPECT_EQ(DeviceRows(device, kCustomer, {1901, 1909})[1], "102|Customer 2 renamed");
  EXPECT_EQ(StrayFiles(), std::vector<std::string>());
  EXPECT_EQ(FilesLike(mCase, "anne_*"),
            std::vector<std::string>({"anne_Melvar.log", "anne_PdaToUsr.tfr", "anne_PdaToUsr.txt", "anne_UsrToPda.tfr"}));
}

TEST_F(LogonSyncInPrivateProgram, ADropAfterTheUploadGetsTheSameDownloadAgainWithoutASecondMerge) {
  const QX_Path device = Device("anne");
  FirstSync(device);
  DeviceRun dropped = RunDevice(device, Args("anne", "--invoices 1 --lines 2 --drop-after-blocks 0"));
  ASSERT_EQ(dropped.exitCode, 4) << dropped.status;
  const std::string prepared = ReadBytes((mCase + "anne_UsrToPda.tfr").c_str());
  const std::vector<std::string> invoices = Invoices(mAnne), lines = TableRows(UsrSchema, mAnne, kLine, {8301, 8304});
  ASSERT_EQ(invoices.size(), 1u);
  ASSERT_EQ(lines.size(), 2u);

  AP_SocketServer::ClearEvents();
  DeviceRun again = RunDevice(device, Args("anne"));
  ASSERT_EQ(again.exitCode, 0) << again.status;
  EXPECT_EQ(again.Files(), "UsrToPda.tfr");
  EXPECT_TRUE(ReadBytes((device + "UsrToPda.tfr").c_str()) == prepared) << "the same download, byte for byte";
  EXPECT_EQ(Invoices(mAnne), invoices);
  EXPECT_EQ(TableRows(UsrSchema, mAnne, kLine, {8301, 8304}), lines);
  const std::vector<std::string> log = events.Events();
  EXPECT_NE(std::find(log.begin(), log.end(), "'anne' - performing sync fixup."), log.end());
  EXPECT_EQ(std::find(log.begin(), log.end(), "'anne' - preparing transfer file for pda."), log.end())
      << "nothing merged or prepared again";
  EXPECT_EQ(again.state.substr(0, 20), "PrevSyncCompletedOk,");
  EXPECT_EQ(DeviceRows(device, kInvoice, {8101}), std::vector<std::string>({"900000000"}));
}

TEST_F(LogonSyncInPrivateProgram, AnUploadWhoseApplyFailedIsTakenAgainOnceTheCauseIsGone) {
  const QX_Path device = Device("anne");
  FirstSync(device);
  // The device changes a customer that the desktop has meanwhile lost: the
  // desktop refuses the whole upload and the sync ends without an answer.
  {
    char previous[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, previous);
    SetCurrentDirectoryA(device.c_str());
    QX_Status status;
    QX_Ref<QX_Recordset> rs;
    RS_RsForTableOrderByRecId(rs, status, "Melvar.krv", PdaSchema.FindTable(kCustomer), 101);
    if (status.Ok()) {
      rs->GetFieldById(1909)->SetString("Customer 1 from the device");
      rs->GetFieldById(1904)->SetInt32(0x20);
      rs->Update(status);
    }
    rs = nullptr;
    SetCurrentDirectoryA(previous);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }
  {
    QX_Status status;
    QX_Ref<QX_Recordset> rs;
    RS_RsForTableOrderByRecId(rs, status, mAnne, UsrSchema.FindTable(kCustomer), 101);
    if (status.Ok()) rs->Delete(status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }
  DeviceRun failed = RunDevice(device, Args("anne", "--invoices 1 --lines 1"));
  EXPECT_EQ(failed.exitCode, 2);
  EXPECT_TRUE(failed.answers.empty());
  EXPECT_TRUE(Invoices(mAnne).empty());

  AddRecord(UsrSchema, mAnne, kCustomer, {{{1901, 101}, {1904, 0}}, {{1909, "Customer 1"}}, {}});
  DeviceRun retried = RunDevice(device, Args("anne"));
  ASSERT_EQ(retried.exitCode, 0) << retried.status;
  EXPECT_EQ(retried.Files(), "UsrToPda.tfr");
  EXPECT_EQ(Invoices(mAnne), std::vector<std::string>({"900000000|16"})) << "the upload was applied after all";
  EXPECT_EQ(AppRowText(mAnne, kCustomer, 101, 1909), "Customer 1 from the device");
}

namespace {

struct RefusalRow {
  const char* what;
  const char* user;
  const char* switches;
  bool silentNeighbour;  // another device holds a connection, saying nothing
  // Held in this process while the device logs on: the user's company (by a
  // timed batch), the database access guard (by an administration page).
  bool companyBusy;
  bool guardHeld;
  // Every answer the device got, as message|files, sorted.
  std::vector<std::string> answers;
  // How the device ended: its status and exit code.
  const char* outcome;
  int exitCode;
};

}  // namespace

TEST_F(LogonSyncInPrivateProgram, RefusalsAreAnsweredAndLeaveNoReceivedFileBehind) {
  const std::string palm =
      "TfrState detects a version change.  Starting application on device will update TfrState to current pda "
      "application version.  If problem persists then use MelvarAdmin->User->InstallToPda utility to put correct "
      "pda version on device.|";
  const RefusalRow rows[] = {
      {"unknown device", "stranger", "", false, false, false, {"PdaId(stranger) is unknown to MelvarAdmin.|"}, "ok", 0},
      {"removed user", "gone", "", false, false, false, {"PdaId(gone) is unknown to MelvarAdmin.|"}, "ok", 0},
      {"user without company", "loner", "", false, false, false,
       {"PdaId(loner) is not attached to a QuickBooks company in MelvarAdmin.|"}, "ok", 0},
      {"old PocketPC", "anne", "--version 5.0.016.0", false, false, false, {"|MelvarUpgrade.exe"}, "ok", 0},
      {"old Palm", "anne", "--type Palm --version 5.0.016.0", false, false, false, {palm}, "ok", 0},
      {"unknown device type", "anne", "--type Slate --version 5.0.016.0", false, false, false, {},
       "Other side disconnected.", 2},
      {"logged on twice at once", "anne", "--twice --busy-retries 0", false, false, false,
       {"Server is busy.  Try again.|", "|UsrToPda.tfr"}, "ok", 0},
      {"another connection open", "anne", "--busy-retries 0", true, false, false, {"Server is busy.  Try again.|"},
       "busy", 5},
      {"company busy with a batch", "anne", "--busy-retries 0", false, true, false, {"Server is busy.  Try again.|"},
       "busy", 5},
      {"databases held by the administrator", "anne", "--busy-retries 0", false, false, true,
       {"Server is busy.  Try again.|"}, "busy", 5},
  };
  int serial = 0;
  for (const RefusalRow& row : rows) {
    SCOPED_TRACE(row.what);
    const QX_Path device = Device(QXU_Format("%s%d", row.user, ++serial).c_str());
    std::thread neighbour;
    if (row.silentNeighbour) {
      neighbour = std::thread([&] { RunDevice(Device("silent"), "--port " + std::to_string(port) + " --silent 6"); });
      ASSERT_TRUE(WaitForCount(1, 20000));
    }
    const std::string stateBefore = TfrStateText(mAnne);
    std::unique_ptr<AP_BusyCompanyClaim> company(row.companyBusy ? new AP_BusyCompanyClaim(kCompany) : nullptr);
    std::unique_ptr<AP_DbAccessGuard> guard(row.guardHeld ? new AP_DbAccessGuard() : nullptr);
    DeviceRun run = RunDevice(device, Args(row.user, row.switches));
    if (neighbour.joinable()) neighbour.join();
    if (row.companyBusy || row.guardHeld || row.silentNeighbour) {
      EXPECT_EQ(TfrStateText(mAnne), stateBefore) << "a busy answer saves nothing";
    }
    std::vector<std::string> answers;
    for (const std::string& answer : run.answers)
      answers.push_back(answer.substr(0, answer.find('|')) + "|" + answer.substr(answer.rfind('|') + 1));
    std::sort(answers.begin(), answers.end());
    EXPECT_EQ(answers, row.answers);
    EXPECT_EQ(run.status, row.outcome);
    EXPECT_EQ(run.console.substr(0, run.console.find_first_of("\r\n")), std::string("status ") + row.outcome)
        << "the device prints how it ended";
    EXPECT_EQ(run.exitCode, row.exitCode);
    EXPECT_EQ(StrayFiles(), std::vector<std::string>()) << "a refused request's files are removed";
  }
  EXPECT_EQ(ReadBytes((Device("anne4") + "MelvarUpgrade.exe").c_str()), "MZ the device program");
  EXPECT_EQ(DeviceRows(Device("anne7"), kCustomer, {1901}).size(), 3u) << "the admitted logon's download was applied";
}

// A peer that logs on under a name the desktop does not know and then keeps
// its connection alive with a byte now and then holds no one else out past
// the idle rule.
TEST_F(LogonSyncInPrivateProgram, AnUnknownLogonThatTricklesIsClosedWhenIdleAndADeviceThenSyncs) {
  const QX_Path device = Device("anne");
  FirstSync(device);
  DeviceEnd peer(port);
  AP_TxnLogonReq logon(nullptr);
  logon.mPdaName = "stranger";
  logon.mPdaType = "PocketPC";
  std::string answer;
  ASSERT_TRUE(peer.Exchange(SerializeAll(logon, 100000), answer)) << peer.status.Description().c_str();
  ASSERT_NE(answer.find("PdaId(stranger) is unknown to MelvarAdmin."), std::string::npos) << answer;

  // A packet is begun and never finished: a byte every 200 ms.
  const std::vector<uint8_t> init = WireBlock(SPP_BLOCK_DATA_INIT, 100000);
  std::vector<uint8_t> bytes = WireBlock(SPP_BLOCK_DATA, 50000, std::vector<uint8_t>(50000, 'x'));
  bytes.insert(bytes.begin(), init.begin(), init.end());
  std::atomic<bool> trickling{true}, closed{false};
  std::thread trickle([&] {
    for (size_t i = 0; trickling && i < bytes.size(); ++i) {
      if (!peer.SendRaw(std::string(1, static_cast<char>(bytes[i])))) {
        closed = true;
        break;
      }
      Sleep(200);
    }
  });
  DeviceRun refused = RunDevice(device, Args("anne", "--busy-retries 0 --invoices 1 --lines 1"));
  EXPECT_EQ(refused.status, "busy") << "the peer's connection is open";

  AdvanceSeconds(AP_TxnServer::kIdleSeconds + 1);
  const DWORD start = GetTickCount();
  while (!closed && GetTickCount() - start < 20000) Sleep(50);
  trickling = false;
  trickle.join();
  EXPECT_TRUE(closed) << "the server closed the trickling connection";
  const std::vector<std::string> log = events.Events();
  EXPECT_TRUE(std::find(log.begin(), log.end(), "------ 'stranger' - sync end ------") == log.end())
      << "a name unknown to the desktop never names a connection";
  // The device sends the upload that was refused again.
  DeviceRun run = RunDevice(device, Args("anne", "--busy-retries 0"));
  EXPECT_EQ(run.exitCode, 0) << run.status;
  EXPECT_EQ(run.Files(), "UsrToPda.tfr");
  EXPECT_EQ(Invoices(mAnne).size(), 1u);
}

// A connection that no thread serves, because the system would not start
// one or because the one it started ended before it ran, counts for
// nothing: it is closed, the next device syncs at once instead of being
// answered busy, and clearing it up raises no assertion box.
TEST_F(LogonSyncInPrivateProgram, AConnectionWhoseThreadCannotStartIsClosedAndADeviceSyncsAtOnce) {
  for (const ThreadStartFault& fault : kThreadStartFaults) {
    SCOPED_TRACE(fault.what);
    AssertCapture asserts;
    MessageBoxScript boxes;
    LogCapture log;
    SOCKET peer = INVALID_SOCKET;
    {
      QX_SeamOverride create(QX_ThreadRunnable::sCreate, fault.create);
      peer = ConnectToLoopback(port);
      ASSERT_NE(peer, INVALID_SOCKET);
      if (fault.handleGiven) {
        // Its thread is gone, which the next connection's prune sees.
        ASSERT_TRUE(WaitForCount(1));
      } else {
        EXPECT_TRUE(ClosedByServer(peer, 10000)) << "closed at once";
        EXPECT_TRUE(log.Contains("*** No thread could be started for the connection from 127.0.0.1."));
        EXPECT_EQ(AP_SocketServer::TxnServerCount(), 0);
      }
    }
    DeviceRun run = RunDevice(Device(fault.handleGiven ? "ended" : "none"), Args("anne", "--busy-retries 0"));
    EXPECT_EQ(run.exitCode, 0) << run.status;
    EXPECT_EQ(run.Files(), "UsrToPda.tfr");
    EXPECT_TRUE(ClosedByServer(peer, 10000));
    QX_Status status;
    EXPECT_TRUE(AP_SocketServer::ServerStop(status, false));
    EXPECT_EQ(asserts.Expressions(), std::vector<std::string>());
    EXPECT_EQ(boxes.Boxes().size(), 0u);
    closesocket(peer);
    Start();
  }
  const std::vector<std::string> seen = events.Events();
  EXPECT_NE(std::find(seen.begin(), seen.end(), "*** Connection from 127.0.0.1 closed: it could not be served. ***"),
            seen.end());
}

// An upload stays at its path after its sync, applied or, as here, discarded
// because the device asked for all of its data again; a later logon that
// carries none must not take that one.
TEST_F(LogonSyncInPrivateProgram, ALogonWithoutAnUploadAppliesNoneThoughAnEarlierOneLiesAtThePath) {
  const QX_Path device = Device("anne");
  FirstSync(device);
  DeviceRun refresh = RunDevice(device, Args("anne", "--invoices 2 --lines 2 --refresh"));
  ASSERT_EQ(refresh.exitCode, 0) << refresh.status;
  ASSERT_TRUE(FileExists((mCase + "anne_PdaToUsr.tfr").c_str()));
  ASSERT_TRUE(Invoices(mAnne).empty()) << "a refresh discards the upload";

  DeviceRun bare = RunDevice(device, Args("anne", "--no-upload"));
  ASSERT_EQ(bare.exitCode, 0) << bare.status;
  EXPECT_EQ(bare.Files(), "UsrToPda.tfr");
  EXPECT_TRUE(Invoices(mAnne).empty());
  EXPECT_TRUE(TableRows(UsrSchema, mAnne, kLine, {8301}).empty());
}

namespace {

// Reads a logon and so stores its files, then works on past any wait of the
// test: the program that is killed while it stores a device's files.
class StoreAndHang : public AP_TxnLogonWorkerServer {
 public:
  int32_t HandleTxn(QX_Status& status, QX_Txn* txn, bool own) override {
    AP_TxnLogonReq request(this);
    request.FileSet().SetOwnerPlacesFiles(true);
    request.SerializeIn(status, *txn);
    if (own) delete txn;
    for (int i = 0; i < 1200; ++i) Sleep(100);
    status.SetDesc("not killed");
    return TXWR_ERROR;
  }
};

void StoreAndHangChain(AP_TxnServer& server) { server.AddWorker(QX_NEW StoreAndHang()); }

}  // namespace

// The program of the next case: the server on the registry's port, in this
// program folder, until the case kills it.
TEST(LogonSyncKilledProgram, ServesUntilKilled) {
  if (!InChildProcess(kServeFlag)) GTEST_SKIP() << "started by the killed-program case only";
  EnsureAppSchemas();
  QX_SeamOverride chain(AP_TxnServer::sWorkerChain, StoreAndHangChain);
  QX_Status status;
  AP_SocketServer::ServerStart(status);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  for (int i = 0; i < 1200; ++i) Sleep(100);
}

// A program killed while it stores a device's files leaves their part files
// beside the user database; the next start of the server removes them, and
// the device's next sync is whole.
TEST_F(LogonSyncInPrivateProgram, PartFilesOfAKilledProgramGoAtTheNextStartAndTheNextSyncCompletes) {
  const QX_Path device = Device("anne");
  FirstSync(device);
  QX_Status status;
  ASSERT_TRUE(AP_SocketServer::ServerStop(status, false));

  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string command = std::string("\"") + exe + "\" --gtest_filter=LogonSyncKilledProgram.*";
  SetEnvironmentVariableA(kServeFlag, "1");
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION program = {};
  const bool started = StartProcess(command, nullptr, startup, program);
  SetEnvironmentVariableA(kServeFlag, nullptr);
  ASSERT_TRUE(started);
  DeviceRun cut;
  std::thread sync([&] { cut = RunDevice(device, Args("anne", "--invoices 1 --lines 1"), 180000); });
  const DWORD start = GetTickCount();
  while (FilesLike(mCase, QX_TxnFileSet::TempFilePattern()).size() < 2 && GetTickCount() - start < 120000) Sleep(50);
  TerminateProcess(program.hProcess, 9);
  WaitForSingleObject(program.hProcess, 30000);
  CloseHandle(program.hProcess);
  CloseHandle(program.hThread);
  sync.join();
  EXPECT_NE(cut.exitCode, 0) << "the sync was cut off";
  ASSERT_EQ(FilesLike(mCase, QX_TxnFileSet::TempFilePattern()).size(), 2u) << "the upload's and the log's part files";

  Start();
  EXPECT_EQ(FilesLike(mCase, "*.part"), std::vector<std::string>());
  DeviceRun run = RunDevice(device, Args("anne"));
  ASSERT_EQ(run.exitCode, 0) << run.status;
  EXPECT_EQ(run.Files(), "UsrToPda.tfr");
  EXPECT_EQ(Invoices(mAnne).size(), 1u) << "the upload sent again was applied";
  EXPECT_EQ(StrayFiles(), std::vector<std::string>());
}

// A damaged block is asked for again, or the exchange is reset and the
// device logs on again: whichever block of the upload is damaged, the user
// database ends up with exactly the records the device made, once each.
TEST_F(LogonSyncInPrivateProgram, BlocksCorruptedAnywhereInTheUploadNeverChangeOrRepeatWhatIsApplied) {
  const QX_Path device = Device("anne");
  FirstSync(device);
  const std::string upload = "--invoices 10 --lines 120";
  DeviceRun clean = RunDevice(device, Args("anne", upload));
  ASSERT_EQ(clean.exitCode, 0) << clean.status;
  // The data-start block, three data blocks or more, the data-end block.
  ASSERT_GE(clean.requestWrites, 5) << "the upload spans several blocks";
  for (int write = 1; write <= clean.requestWrites; ++write) {
    SCOPED_TRACE("block " + std::to_string(write) + " of " + std::to_string(clean.requestWrites));
    DeviceRun run =
        RunDevice(device, Args("anne", "--wait 20 " + upload + " --corrupt-write " + std::to_string(write)));
    EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 2) << run.status;
    if (run.exitCode == 0) continue;
    DeviceRun again = RunDevice(device, Args("anne"));
    EXPECT_EQ(again.exitCode, 0) << again.status;
  }
  for (int32_t table : {kInvoice, kLine}) {
    SCOPED_TRACE(table);
    const std::vector<int32_t> fields = DeviceFieldsKept(table);
    std::vector<std::string> made = DeviceRows(device, table, fields);
    std::vector<std::string> applied = TableRows(UsrSchema, mAnne, table, fields);
    std::sort(made.begin(), made.end());
    std::sort(applied.begin(), applied.end());
    EXPECT_EQ(made.size(), (clean.requestWrites + 1u) * (table == kInvoice ? 10u : 1200u));
    EXPECT_TRUE(applied == made) << "the user database holds other values than the device sent";
  }
}

// A company that syncs with QuickBooks on each device logon, kept in the
// QuickBooks stand-in.
TEST_F(LogonSyncInPrivateProgram, ADeviceInitiatedCompanyCarriesTheDeviceThroughQuickBooks) {
  const int32_t company = 2;
  QS_TestCompany quickBooks;
  const QX_Path admin = PTH_MelvarAdminDbPath();
  AddRecord(SvrSchema, admin, kQBCompany,
            {{{701, company}, {709, AP_SyncRoundTrip::kDeviceInitiated}, {710, 2}, {713, 1}},
             {{704, quickBooks.Path().c_str()}, {705, (mCase + "qbcompany.krv").c_str()}},
             {}});
  AddRecord(SvrSchema, admin, kUserConfig,
            {{{301, 14}, {307, company}, {343, 0x100}, {400, 0x44}, {404, 0x44}, {410, 0x44}, {461, 0x104},
              {348, 100}, {352, 0x20}, {371, 100}, {374, 0x20}, {380, 100}, {383, 0x20}, {446, 100}, {449, 0x20}},
             {{305, "bea"}, {306, (mCase + "bea.krv").c_str()}, {316, "bea"}, {346, "<all>"}, {347, "<all>"}},
             {}});
  const QX_Path bea = mCase + "bea.krv";
  AddRecord(UsrSchema, bea, kUserConfig, {{{301, 14}, {304, 0x01}}, {{305, "bea"}}, {}});
  const QX_Path device = Device("bea");

  DeviceRun first = RunDevice(device, Args("bea"));
  ASSERT_EQ(first.exitCode, 0) << first.status;
  ASSERT_EQ(first.Message(), "");
  QS_CompanyStore store(quickBooks.Path());
  std::string error;
  ASSERT_TRUE(store.Load(error)) << error;
  const auto customers = store.Records("CustomerRet");
  ASSERT_GE(customers.size(), 2u);
  EXPECT_EQ(DeviceRows(device, kCustomer, {1901}).size(), customers.size())
      << "the first logon brings QuickBooks' customers to the device";
  const size_t invoicesBefore = store.Records("InvoiceRet").size();

  // QuickBooks changes a customer while the device makes an invoice.
  QS_XmlDoc& doc = store.Doc();
  const QS_XmlDoc::NodeId changed = customers.at(1);
  doc.SetText(doc.Child(changed, "Phone") ? doc.Child(changed, "Phone") : doc.Add(changed, "Phone"), "555-0199");
  doc.SetText(doc.Child(changed, "EditSequence"), store.NewEditSequence());
  store.MarkModified();
  ASSERT_TRUE(store.Save(error)) << error;

  DeviceRun second = RunDevice(device, Args("bea", "--invoices 1 --lines 1"));
  ASSERT_EQ(second.exitCode, 0) << second.status;
  EXPECT_EQ(second.Message(), "");
  QS_CompanyStore after(quickBooks.Path());
  ASSERT_TRUE(after.Load(error)) << error;
  std::vector<std::string> deviceRefs;
  for (QS_XmlDoc::NodeId invoice : after.Records("InvoiceRet")) {
    const std::string ref = after.Doc().ChildText(invoice, "RefNumber");
    if (!ref.empty() && ref[0] == 'D') deviceRefs.push_back(ref);
  }
  EXPECT_EQ(after.Records("InvoiceRet").size(), invoicesBefore + 1);
  EXPECT_EQ(deviceRefs.size(), 1u) << "the device invoice reached QuickBooks once";
  // The device keeps no QuickBooks id: the phone number is the change.
  const std::vector<std::string> phones = DeviceRows(device, kCustomer, {1934});
  EXPECT_EQ(std::count(phones.begin(), phones.end(), "555-0199"), 1) << "QuickBooks' change came back in the download";
  EXPECT_EQ(StrayFiles(), std::vector<std::string>());

  // QuickBooks refuses the session: the device shows why, and its next
  // logon retries the round trip without taking the upload again.
  quickBooks.Control("fault: ProcessRequest 0x80040400 100\n");
  DeviceRun failed = RunDevice(device, Args("bea", "--invoices 1 --lines 1"));
  EXPECT_NE(failed.Message(), "") << failed.status;
  EXPECT_EQ(failed.Files(), "");
  const size_t applied = TableRows(UsrSchema, bea, kInvoice, {8101}).size();
  quickBooks.Control("");
  DeviceRun retried = RunDevice(device, Args("bea"));
  ASSERT_EQ(retried.exitCode, 0) << retried.status;
  EXPECT_EQ(retried.Message(), "");
  EXPECT_EQ(retried.Files(), "UsrToPda.tfr");
  EXPECT_EQ(TableRows(UsrSchema, bea, kInvoice, {8101}).size(), applied) << "the upload is not applied twice";
  QS_CompanyStore last(quickBooks.Path());
  ASSERT_TRUE(last.Load(error)) << error;
  std::map<std::string, int> refs;
  for (QS_XmlDoc::NodeId invoice : last.Records("InvoiceRet")) ++refs[last.Doc().ChildText(invoice, "RefNumber")];
  int fromDevice = 0;
  for (const auto& ref : refs) {
    EXPECT_EQ(ref.second, 1) << ref.first << " is in QuickBooks more than once";
    if (!ref.first.empty() && ref.first[0] == 'D') ++fromDevice;
  }
  EXPECT_EQ(fromDevice, 2) << "both device invoices reached QuickBooks";
  EXPECT_EQ(StrayFiles(), std::vector<std::string>());
}

// One incremental device sync end to end: the test device makes 10 invoices
// of 5 lines, logs on to the socket server of this process and applies its
// download. Prints seconds per phase, on the device and on the desktop (from
// the time of the desktop's log lines), beside zlib of the whole user
// database and the engine's bare read of every record of it (the download
// reads them all for their flags), measured in the same run.
//
// Twice: for a user of a large company (10k customers, 5k items, 20k
// invoices of 5 lines) whose company syncs with QuickBooks on its own
// schedule, so that the logon does no round trip; then for a user of a
// company that syncs on each device logon, kept in the QuickBooks stand-in,
// so that the logon pushes the invoices to it and pulls the company back.
// The second company is the first one's size divided by the argument
// (default 10): at full size (1) the device's first logon, which pulls the
// whole company to set the device up, takes some 18 minutes, and each round
// trip reads the whole company from QuickBooks again.
//
//   logon_sync_bench [divisor]
//
// It writes the program folder (administration database, backups) and so
// runs in a copy of itself in a temporary folder; it writes a free port to
// "Server_HostPort" and the administration database to "AdminDb" for the run
// and puts the old values back.
#include "AP_DbUtility.h"
#include "AP_Path.h"
#include "AP_RegistryKey.h"
#include "AP_Schema.h"
#include "AP_SocketServer.h"
#include "AP_SyncRoundTrip.h"
#include "BenchChildProcess.h"
#include "BenchProgramCopy.h"
#include "BenchUserDb.h"
#include "DeviceEnd.h"
#include "FreePort.h"
#include "LoopbackListener.h"
#include "QS_CompanyStore.h"
#include "QS_StoreGenerator.h"
#include "QX_Db.h"
#include "QX_DbCacheUse.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Log.h"
#include "QX_LogTarget.h"
#include "QX_Mutex.h"
#include "QX_Registry.h"
#include "QX_SchemaTable.h"
#include "TfrStateServer.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace bench;

namespace {

const char kAbsent[] = "\x01" "absent";

// Every log line with the moment it was written.
class TimedLog : public QX_LogTarget {
 public:
  void Open(QX_Status&) override {}
  void Write(const QX_String& text) override {
    QX_MutexLock<QX_Mutex<std::vector<std::pair<double, std::string>>>> hold(mLines);
    mLines.Value()->push_back({Seconds(), text.c_str()});
  }
  // When the first line containing text was written at or after the
  // moment; -1 when none was.
  double When(const char* text, double after) {
    QX_MutexLock<QX_Mutex<std::vector<std::pair<double, std::string>>>> hold(mLines);
    for (const auto& line : *mLines.Value())
      if (line.first >= after && line.second.find(text) != std::string::npos) return line.first;
    return -1;
  }

 private:
  QX_Mutex<std::vector<std::pair<double, std::string>>> mLines;
};

void AddRow(const QX_Schema& schema, const QX_Path& db, int32_t tableId,
            const std::function<void(QX_Recordset&)>& fill) {
  Fill(schema, db, tableId, 1, [&](QX_Recordset& rs, int) { fill(rs); });
}

std::vector<std::pair<std::string, double>> DevicePhases(const QX_Path& device, std::string& outcome) {
  std::ifstream in((device + "DeviceClient.out").c_str());
  std::vector<std::pair<std::string, double>> phases;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("status ", 0) == 0) outcome = line.substr(7);
    if (line.rfind("phase ", 0) != 0) continue;
    const size_t blank = line.find(' ', 6);
    phases.push_back({line.substr(6, blank - 6), atof(line.c_str() + blank + 1)});
  }
  return phases;
}

double Phase(const std::vector<std::pair<std::string, double>>& phases, const char* name) {
  for (const auto& phase : phases)
    if (phase.first == name) return phase.second;
  return -1;
}


// One run of the test device, from its process start to its end.
struct DeviceSync {
  std::vector<std::pair<std::string, double>> phases;
  std::string outcome;
  double start = 0;
  double total = 0;
  double Whole() const { return Phase(phases, "upload") + Phase(phases, "logon") + Phase(phases, "apply"); }
};

DeviceSync RunDevice(const QX_Path& device, int32_t port, const char* name, const char* more) {
  std::string command = std::string("\"") + DEVICE_CLIENT_EXE + "\" --port " + std::to_string(port) +
                        " --wait 1800 --name " + name + " " + more;
  DeviceSync sync;
  sync.start = Seconds();
  RunChildProcess(command, device.c_str());
  sync.total = Seconds() - sync.start;
  sync.phases = DevicePhases(device, sync.outcome);
  if (sync.outcome != "ok") {
    printf("the sync of '%s' failed: %s\n", name, sync.outcome.c_str());
    exit(1);
  }
  return sync;
}

// Seconds to read every record of the user database once in record order,
// as the download does, doing nothing with them: what the engine alone costs.
double ReadEveryRecord(const QX_Path& usrDb, int32_t& records) {
  QX_Status status;
  records = 0;
  const double start = Seconds();
  const QX_Ref<QX_Db> keptOpen = RS_KeepDbOpen(status, usrDb);
  QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer);
  for (QX_SchemaTableIter it = UsrSchema.TableIter(); !it.Eof() && status.Ok(); it.Next()) {
    QX_Ref<QX_Recordset> rs;
    RS_RsForTable(rs, status, usrDb, it.Current(), -1);
    if (!status.Ok() || rs->Count(status) == 0) continue;
    for (rs->MoveFirst(status); status.Ok() && !rs->Bof() && !rs->Eof(); rs->MoveNext(status))
      if (rs->GetRecord()) ++records;
  }
  scope.End(status);
  Check(status, "reading the user database");
  return Seconds() - start;
}

// The incremental sync of one user three times; the phases of the fastest.
void MeasureSyncs(TimedLog& log, int32_t port, const QX_Path& device, const char* user, const QX_Path& usrDb,
                  bool roundTrip) {
  DeviceSync best;
  printf("  whole sync, three runs:");
  for (int run = 0; run < 3; ++run) {
    const DeviceSync sync = RunDevice(device, port, user, "--invoices 10 --lines 5");
    printf(" %.3f", sync.Whole());
    if (run == 0 || sync.Whole() < best.Whole()) best = sync;
  }
  printf(" s; the fastest, per phase:\n");
  const double after = best.start;
  const std::string logon = std::string("Logon of '") + user + "'";
  const double begin = log.When(logon.c_str(), after), loaded = log.When("Previous sync completed ok.", after),
               apply = log.When("PdaToUsr file received", after),
               pushed = roundTrip ? log.When("Performing PdaInitiated steps.", after) : -1,
               prepare = log.When("preparing transfer file for pda", after),
               send = log.When("sending response to client", after);
  const double desktop = send - begin;
  printf("  device: write the upload                   %8.3f\n", Phase(best.phases, "upload"));
  printf("  desktop: backup and transfer state         %8.3f\n", loaded - begin);
  printf("  desktop: apply the upload                  %8.3f\n", (roundTrip ? pushed : prepare) - apply);
  if (roundTrip) {
    const double toHost = log.When("Svr->Hst", pushed), hostDone = log.When("Svr->Hst completed.", pushed),
                 pull = log.When("Hst->Svr. Begin updating", pushed),
                 pulled = log.When("Completed updating Svr from QuickBooks", pushed);
    printf("  round trip: user to company database       %8.3f\n", toHost - pushed);
    printf("  round trip: company to QuickBooks          %8.3f\n", hostDone - toHost);
    printf("  round trip: QuickBooks queried and read    %8.3f\n", pull - hostDone);
    printf("  round trip: company database updated       %8.3f\n", pulled - pull);
    printf("  round trip: company to user database       %8.3f\n", prepare - pulled);
  }
  printf("  desktop: write the download                %8.3f\n", send - prepare);
  printf("  desktop: whole logon worker                %8.3f\n", desktop);
  printf("  link: request and answer                   %8.3f\n", Phase(best.phases, "logon") - desktop);
  printf("  device: apply the download                 %8.3f\n", Phase(best.phases, "apply"));
  printf("  whole sync as the device sees it           %8.3f (device process start to end %.3f)\n", best.Whole(),
         best.total);
  QX_Path upload = usrDb, download = usrDb;
  upload.AppendToName("_PdaToUsr");
  download.AppendToName("_UsrToPda");
  upload.SetExt("tfr");
  download.SetExt("tfr");
  printf("  upload %lld bytes, download %lld bytes\n", static_cast<long long>(QX_File(upload, "rb").Size()),
         static_cast<long long>(QX_File(download, "rb").Size()));
  int32_t records = 0;
  const double read = ReadEveryRecord(usrDb, records);
  printf("  the engine alone: every record read once %8.3f (%d records)\n", read, records);
  unsigned long packed = 0;
  size_t size = 0;
  const double zlib = ZlibSeconds(usrDb, packed, size);
  printf("  zlib of the whole user database: %zu -> %lu bytes in %.3f s; whole sync / zlib = %.2f\n", size, packed,
         zlib, best.Whole() / zlib);
}

// A user of the large company, everything already on the device; the
// company syncs with QuickBooks on its own schedule.
void SetUpLargeUser(const QX_Path& folder, const QX_Path& admin, const QX_Path& usrDb, const QX_Path& device) {
  QX_Status status;
  QXU_CreateDirectories(status, device);
  printf("filling the user database (%d records)...\n", kRecords);
  fflush(stdout);
  // Everything was sent to the device at the last sync.
  FillLargeUserDb(usrDb, "bench", 1, 0, 0);
  const int32_t lastSync = QXU_TimeNow().GetTime() - 3600;
  TfrStateServer stored;
  stored.mTfrTime = lastSync;
  stored.mPdaToUsrReceived = true;
  stored.mCompanyRecId = 1;
  stored.mUsrToPdaPrepared = true;
  stored.Save(status, usrDb);
  Check(status, "saving the transfer state");
  AddRow(SvrSchema, admin, 700, [&](QX_Recordset& rs) {
    rs.GetFieldById(701)->SetInt32(1);
    rs.GetFieldById(705)->SetString((folder + "company.krv").c_str());
    rs.GetFieldById(709)->SetInt32(0);
  });
  AddRow(SvrSchema, admin, 300, [&](QX_Recordset& rs) {
    rs.GetFieldById(301)->SetInt32(1);
    rs.GetFieldById(305)->SetString("bench");
    rs.GetFieldById(306)->SetString(usrDb.c_str());
    rs.GetFieldById(307)->SetInt32(1);
  });
  // The device holds what it got last time; only what the invoices refer to
  // matters here.
  SetCurrentDirectoryA(device.c_str());
  AddRow(PdaSchema, "Melvar.krv", 300, [](QX_Recordset& rs) { rs.GetFieldById(301)->SetInt32(1); });
  AddRow(PdaSchema, "Melvar.krv", 1900, [](QX_Recordset& rs) { Customer(rs, 0, 0); });
  AddRow(PdaSchema, "Melvar.krv", 2900, [](QX_Recordset& rs) { Item(rs, 0, 0); });
  SetCurrentDirectoryA(folder.c_str());
  std::ofstream state((device + "DeviceState.txt").c_str());
  state << "PrevSyncCompletedOk,TCP/IP," << lastSync
        << ",1,PdaToUsrStarted,PdaToUsrPrepared,UsrToPdaReceived,UsrToPdaDeserialized,5.0.017.0\n900000000\n";
}

// A user of a company that syncs with QuickBooks on each device logon, kept
// in the stand-in at the large company's size divided by divisor. The user
// database and the device are empty: the first logon fills them.
void SetUpRoundTripUser(const QX_Path& folder, const QX_Path& admin, const QX_Path& usrDb, const QX_Path& device,
                        int divisor) {
  QX_Status status;
  QXU_CreateDirectories(status, device);
  const std::string company = std::string(folder.c_str()) + "Company.QBW";
  QS_StoreGenerator::Options options;
  options.customers = kCustomers / divisor;
  options.items = kItems / divisor;
  options.invoices = kInvoices / divisor;
  options.lines = kLines;
  options.estimates = options.creditMemos = options.purchaseOrders = 0;
  printf("QuickBooks stand-in company of %d customers, %d items, %d invoices x %d lines\n", options.customers,
         options.items, options.invoices, options.lines);
  QS_CompanyStore store(company);
  QS_StoreGenerator::Generate(options, store);
  std::string error;
  if (!store.Save(error)) {
    printf("saving the stand-in company failed: %s\n", error.c_str());
    exit(1);
  }
  AddRow(SvrSchema, admin, 700, [&](QX_Recordset& rs) {
    rs.GetFieldById(701)->SetInt32(2);
    rs.GetFieldById(709)->SetInt32(AP_SyncRoundTrip::kDeviceInitiated);
    rs.GetFieldById(710)->SetInt32(2);
    rs.GetFieldById(713)->SetInt32(1);
    rs.GetFieldById(704)->SetString(company.c_str());
    rs.GetFieldById(705)->SetString((folder + "qbcompany.krv").c_str());
  });
  // The rights a device user needs to make and sync invoices.
  AddRow(SvrSchema, admin, 300, [&](QX_Recordset& rs) {
    const std::pair<int32_t, int32_t> numbers[] = {
        {301, 14},  {307, 2},    {343, 0x100}, {400, 0x44}, {404, 0x44}, {410, 0x44}, {461, 0x104}, {348, 100},
        {352, 0x20}, {371, 100}, {374, 0x20},  {380, 100},  {383, 0x20}, {446, 100},  {449, 0x20}};
    for (const auto& field : numbers) rs.GetFieldById(field.first)->SetInt32(field.second);
    rs.GetFieldById(305)->SetString("rtbench");
    rs.GetFieldById(306)->SetString(usrDb.c_str());
    rs.GetFieldById(316)->SetString("rtbench");
    rs.GetFieldById(346)->SetString("<all>");
    rs.GetFieldById(347)->SetString("<all>");
  });
  AddRow(UsrSchema, usrDb, 300, [](QX_Recordset& rs) {
    rs.GetFieldById(301)->SetInt32(14);
    rs.GetFieldById(304)->SetInt32(0x01);
    rs.GetFieldById(305)->SetString("rtbench");
  });
}

void RestoreRegistryValue(const char* name, const std::string& saved) {
  QX_Status status;
  if (saved == kAbsent)
    QX_Registry(AP_REGISTRY_KEY).DeleteValue(status, name);
  else
    QX_Registry(AP_REGISTRY_KEY).SetString(status, name, saved.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || strcmp(argv[1], "--inside") != 0)
    return RunCopyInTempFolder(argv[0], "logon_sync_bench",
                               ("--inside " + std::to_string(argc > 1 ? std::max(1, atoi(argv[1])) : 10)).c_str());
  const int divisor = argc > 2 ? std::max(1, atoi(argv[2])) : 10;
  AP_SchemaInit();
  QX_Status status;
  const QX_Path folder = PTH_ProgramFolder();
  const QX_Path admin = PTH_MelvarAdminDbPath();
  const QX_Path usrDb = folder + "bench.krv", device = folder + "device\\";
  const QX_Path rtUsrDb = folder + "rtbench.krv", rtDevice = folder + "rtdevice\\";
  SetUpLargeUser(folder, admin, usrDb, device);
  SetUpRoundTripUser(folder, admin, rtUsrDb, rtDevice, divisor);

  const std::string saved = QX_Registry(AP_REGISTRY_KEY).GetString(status, "Server_HostPort", kAbsent).c_str();
  // The round trip finds the administration database through "AdminDb".
  const std::string savedAdmin = QX_Registry(AP_REGISTRY_KEY).GetString(status, "AdminDb", kAbsent).c_str();
  QX_Registry(AP_REGISTRY_KEY).SetString(status, "AdminDb", admin.c_str());
  const int32_t port = FreeTcpPort();
  QX_Registry(AP_REGISTRY_KEY).SetString(status, "Server_HostPort", std::to_string(port).c_str());
  TimedLog* log = new TimedLog();
  QXU_SetLogTarget(status, log);
  AP_SocketServer::ServerStart(status);
  Check(status, "starting the server");

  printf("\none incremental sync, 10 new invoices of 5 lines, without the round trip (seconds),\n"
         "user database of %d customers, %d items, %d invoices x %d lines:\n",
         kCustomers, kItems, kInvoices, kLines);
  MeasureSyncs(*log, port, device, "bench", usrDb, false);

  printf("\nwith the round trip: the device's first logon pulls the stand-in company...\n");
  fflush(stdout);
  const DeviceSync first = RunDevice(rtDevice, port, "rtbench", "");
  printf("  first logon (full pull, full download) %.1f s\n", first.Whole());
  printf("one incremental sync, 10 new invoices of 5 lines, with the round trip (seconds),\n"
         "company of %d customers, %d items, %d invoices x %d lines in the stand-in:\n",
         kCustomers / divisor, kItems / divisor, kInvoices / divisor, kLines);
  MeasureSyncs(*log, port, rtDevice, "rtbench", rtUsrDb, true);

  AP_SocketServer::ServerStop(status, false);
  RestoreRegistryValue("Server_HostPort", saved);
  RestoreRegistryValue("AdminDb", savedAdmin);
  QXU_SetLogTarget(status, nullptr);
  return 0;
}

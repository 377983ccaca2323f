// One incremental device sync end to end, for a user of a large company
// (10k customers, 5k items, 20k invoices of 5 lines): the test device makes
// 10 invoices of 5 lines, logs on to the socket server of this process and
// applies its download. Prints seconds per phase, on the device and on the
// desktop (from the time of the desktop's log lines), beside zlib of the
// whole user database measured in the same run.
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
#include "BenchUserDb.h"
#include "DeviceEnd.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Log.h"
#include "QX_LogTarget.h"
#include "QX_Mutex.h"
#include "QX_Registry.h"
#include "TfrStateServer.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace bench;

namespace {

const char kAbsent[] = "\x01absent";

// Every log line with the moment it was written.
class TimedLog : public QX_LogTarget {
 public:
  void Open(QX_Status&) override {}
  void Write(const QX_String& text) override {
    QX_MutexLock<QX_Mutex<std::vector<std::pair<double, std::string>>>> hold(mLines);
    mLines.Value()->push_back({Seconds(), text.c_str()});
  }
  // When the first line containing text was written; -1 when none was.
  double When(const char* text) {
    QX_MutexLock<QX_Mutex<std::vector<std::pair<double, std::string>>>> hold(mLines);
    for (const auto& line : *mLines.Value())
      if (line.second.find(text) != std::string::npos) return line.first;
    return -1;
  }

 private:
  QX_Mutex<std::vector<std::pair<double, std::string>>> mLines;
};

int RunCopyInTempFolder(const char* exe) {
  const QX_Path folder = QXU_GetTempDir() + QXU_Format("logon_sync_bench_%lu", GetCurrentProcessId());
  QX_Status status;
  if (QXU_FileExists(folder)) QXU_RemoveTree(status, folder);
  QXU_CreateDirectories(status, folder);
  const QX_Path copy = folder + "logon_sync_bench.exe";
  QXU_FileCopy(status, QX_Path(exe), copy);
  Check(status, "copying the program");
  std::string command = std::string("\"") + copy.c_str() + "\" --inside";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  DWORD code = 1;
  if (CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(), &startup, &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  status.Reset();
  QXU_RemoveTree(status, folder);
  QXU_RemoveDirectory(folder);
  return static_cast<int>(code);
}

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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || strcmp(argv[1], "--inside") != 0) return RunCopyInTempFolder(argv[0]);
  AP_SchemaInit();
  QX_Status status;
  const QX_Path folder = PTH_ProgramFolder();
  const QX_Path usrDb = folder + "bench.krv";
  const QX_Path device = folder + "device\\";
  QXU_CreateDirectories(status, device);
  printf("filling the user database (%d records)...\n", kRecords);
  fflush(stdout);
  // Everything was sent to the device at the last sync.
  FillLargeUserDb(usrDb, "bench", 1, 0, 0);
  const int32_t lastSync = QXU_TimeNow().GetTime() - 3600;
  TfrStateServer stored;
  stored.m_TfrTime = lastSync;
  stored.m_PdaToUsrReceived = true;
  stored.m_CompanyRecId = 1;
  stored.m_UsrToPdaPrepared = true;
  stored.Save(status, usrDb);
  Check(status, "saving the transfer state");
  const QX_Path admin = PTH_MelvarAdminDbPath();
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
  {
    std::ofstream state((device + "DeviceState.txt").c_str());
    state << "PrevSyncCompletedOk,TCP/IP," << lastSync
          << ",1,PdaToUsrStarted,PdaToUsrPrepared,UsrToPdaReceived,UsrToPdaDeserialized,5.0.017.0\n900000000\n";
  }

  const std::string saved = QX_Registry(AP_REGISTRY_KEY).GetString(status, "Server_HostPort", kAbsent).c_str();
  // The round trip finds the administration database through "AdminDb".
  const std::string savedAdmin = QX_Registry(AP_REGISTRY_KEY).GetString(status, "AdminDb", kAbsent).c_str();
  QX_Registry(AP_REGISTRY_KEY).SetString(status, "AdminDb", admin.c_str());
  const int32_t port = FreeLoopbackPort();
  QX_Registry(AP_REGISTRY_KEY).SetString(status, "Server_HostPort", std::to_string(port).c_str());
  TimedLog* log = new TimedLog();
  QXU_SetLogTarget(status, log);
  AP_SocketServer::ServerStart(status);
  Check(status, "starting the server");

  std::string command = std::string("\"") + DEVICE_CLIENT_EXE + "\" --port " + std::to_string(port) +
                        " --name bench --invoices 10 --lines 5";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  const double start = Seconds();
  if (CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, device.c_str(), &startup, &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  const double total = Seconds() - start;
  AP_SocketServer::ServerStop(status, false);
  if (saved == kAbsent)
    QX_Registry(AP_REGISTRY_KEY).DeleteValue(status, "Server_HostPort");
  else
    QX_Registry(AP_REGISTRY_KEY).SetString(status, "Server_HostPort", saved.c_str());
  if (savedAdmin == kAbsent)
    QX_Registry(AP_REGISTRY_KEY).DeleteValue(status, "AdminDb");
  else
    QX_Registry(AP_REGISTRY_KEY).SetString(status, "AdminDb", savedAdmin.c_str());

  std::string outcome;
  const auto phases = DevicePhases(device, outcome);
  if (outcome != "ok") {
    printf("the sync failed: %s\n", outcome.c_str());
    return 1;
  }
  const double logon = log->When("Logon of 'bench'"), loaded = log->When("Previous sync completed ok."),
               apply = log->When("PdaToUsr file received"), prepare = log->When("preparing transfer file for pda"),
               send = log->When("sending response to client");
  const double desktop = send - logon;
  const double logonPhase = Phase(phases, "logon");
  printf("one incremental sync, 10 new invoices of 5 lines, without the round trip (seconds):\n");
  printf("  device: write the upload             %8.3f\n", Phase(phases, "upload"));
  printf("  desktop: backup and transfer state   %8.3f\n", loaded - logon);
  printf("  desktop: apply the upload            %8.3f\n", prepare - apply);
  printf("  desktop: write the download          %8.3f\n", send - prepare);
  printf("  desktop: whole logon worker          %8.3f\n", desktop);
  printf("  link: request and answer             %8.3f\n", logonPhase - desktop);
  printf("  device: apply the download           %8.3f\n", Phase(phases, "apply"));
  printf("  whole sync as the device sees it     %8.3f (process start to end %.3f)\n",
         Phase(phases, "upload") + logonPhase + Phase(phases, "apply"), total);
  printf("  upload %lld bytes, download %lld bytes\n",
         static_cast<long long>(QX_File(folder + "bench_PdaToUsr.tfr", "rb").Size()),
         static_cast<long long>(QX_File(folder + "bench_UsrToPda.tfr", "rb").Size()));
  unsigned long packed = 0;
  size_t size = 0;
  const double zlib = ZlibSeconds(usrDb, packed, size);
  printf("zlib of the whole user database: %zu -> %lu bytes in %.3f s; whole sync / zlib = %.2f\n", size, packed, zlib,
         (Phase(phases, "upload") + logonPhase + Phase(phases, "apply")) / zlib);
  QXU_SetLogTarget(status, nullptr);
  return 0;
}

// Time from starting the administration program to its main window shown,
// for an empty program folder and for one with 10 companies of 10 users
// each (100 users), beside a bare program that only shows a window; and the
// time of each start-up step, as the program logs it. Needs a display: under
// Xvfb, e.g. xvfb-run -a wine build/bench/admin_startup_bench.exe.
// The program's registry values are put back afterwards.
#include "AP_Schema.h"
#include "DemoSeed.h"
#include "ProgramProcess.h"
#include "ProgramRegistry.h"
#include "QX_File.h"
#include "QX_Status.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

const int kRuns = 3;

// The baseline: this program, copied under the program's name and started
// again, showing one plain window.
int ShowBareWindow() {
  HWND window = CreateWindowExA(0, "STATIC", "Melvar Admin", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400,
                                nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  MSG msg;
  while (IsWindow(window) && GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  return 0;
}

// The start-up step lines of the program's log, the last start's only.
std::vector<std::string> StepLines(const std::string& folder) {
  std::ifstream log(folder + "MelvarAdmin.log");
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(log, line)) {
    if (line.find("Start-up step 'schemas'") != std::string::npos) lines.clear();
    if (line.find("Start-up step") != std::string::npos || line.find("Start-up took") != std::string::npos)
      lines.push_back(line.size() > 36 ? line.substr(36) : line);
  }
  return lines;
}

// Best of kRuns: milliseconds until the window showed. With logged, each
// start runs to the end of its start-up (logged) before it is ended.
double TimeStart(const std::string& folder, const char* arguments, bool logged) {
  double best = 1e9;
  for (int run = 0; run < kRuns; ++run) {
    ProgramProcess process;
    if (!process.Start(folder, arguments)) return -1;
    if (!process.WaitForWindow(120000, true)) return -1;
    best = std::min(best, process.MsSinceStart());
    for (int wait = 0; logged && wait < 200; ++wait) {
      const std::vector<std::string> lines = StepLines(folder);
      if (!lines.empty() && lines.back().find("Start-up took") != std::string::npos) break;
      Sleep(50);
    }
  }  // each process is ended by its destructor
  return best;
}

void PrintSteps(const std::string& folder) {
  for (const std::string& line : StepLines(folder)) printf("    %s\n", line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && strcmp(argv[1], "--bare") == 0) return ShowBareWindow();
  ProgramRegistry registry;
  registry.RemoveAll();
  registry.Set("Server_AutoStart", "1");
  registry.ServeOnFreePort();

  char self[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  const std::string exe = MELVAR_ADMIN_EXE;

  const std::string bareFolder = ProgramProcess::MakeProgramFolder(self, "BareWindow");
  TimeStart(bareFolder, "--bare", false);  // Wine's own start-up warmed
  const double bare = TimeStart(bareFolder, "--bare", false);

  const std::string empty = ProgramProcess::MakeProgramFolder(exe, "StartupEmpty");
  const double emptyMs = TimeStart(empty, "", true);
  printf("Start to main window, best of %d (Wine under Xvfb):\n", kRuns);
  printf("  bare window program:            %8.0f ms\n", bare);
  printf("  empty program folder:           %8.0f ms  (%.1f x bare)\n", emptyMs, emptyMs / bare);
  PrintSteps(empty);

  const std::string full = ProgramProcess::MakeProgramFolder(exe, "StartupFull");
  AP_SchemaInit();
  QX_Status status;
  for (int c = 0; c < 10 && status.Ok(); ++c) {
    const int32_t company = DemoAddCompany(status, QX_Path(full.c_str()), QXU_Format("Company %02d", c),
                                           QX_Path("C:\\Companies\\Bench.QBW"), 3, 1, 0);
    for (int u = 0; u < 10 && status.Ok(); ++u)
      DemoAddUser(status, QX_Path(full.c_str()), QXU_Format("User%02d%02d", c, u), 1 + u % 2, company);
  }
  if (!status.Ok()) {
    printf("seeding failed: %s\n", status.Description().c_str());
    return 1;
  }
  const double fullMs = TimeStart(full, "", true);
  printf("  10 companies, 100 users:        %8.0f ms  (%.1f x bare; goal under 2000 ms)\n", fullMs, fullMs / bare);
  PrintSteps(full);
  for (const std::string& folder : {bareFolder, empty, full}) {
    QX_Status removed;
    QXU_RemoveTree(removed, QX_Path(folder.c_str()));
    QXU_RemoveDirectory(QX_Path(folder.c_str()));
  }
  return 0;
}

#include "AdminAppRun.h"

#include "AP_Path.h"
#include "AP_SocketServer.h"
#include "QX_File.h"
#include "QX_Status.h"
#include "QX_StringArray.h"

std::vector<TrayCall> gTrayCalls;

namespace {
BOOL RecordTray(DWORD operation, NOTIFYICONDATAA* data) {
  gTrayCalls.push_back({operation, data->uID, data->uCallbackMessage, data->hIcon, data->szTip});
  return TRUE;
}
}  // namespace

RecordedTray::RecordedTray() : mNotify(QX_TrayIcon::sNotify, &RecordTray) { gTrayCalls.clear(); }

bool PumpUntilQuitOr(const std::function<bool()>& done, int timeoutMs, int& quitCode) {
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
  while (!done() && GetTickCount64() < deadline) {
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      Sleep(5);
      continue;
    }
    if (msg.message == WM_QUIT) {
      quitCode = static_cast<int>(msg.wParam);
      return true;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return false;
}

int RunTestAdminApp(const std::function<int(TestAdminApp&)>& steps, const char* commandLine, bool* loopRan) {
  int code = 0;
  {
    TestAdminApp app;
    app.steps = steps;
    code = app.Run(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWNORMAL);
    if (loopRan) *loopRan = app.loopRan;
  }
  // The steps may leave the server running; the next start needs the port.
  QX_Status status;
  AP_SocketServer::ServerStop(status, false);
  // A window of the test's own that the closed main window uncovered is
  // painted: its paint message comes back until it is, so dropping it
  // would drain for ever.
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    if (msg.message == WM_PAINT) DispatchMessageA(&msg);
  return code;
}

void CleanProgramFolder() {
  const QX_Path folder = PTH_ProgramFolder();
  QX_Status status;
  QXU_RemoveFiles(status, folder, "*.krv", nullptr);
  QX_StringArray names;
  QXU_FindFiles(names, folder, "UpgradeFailed_*");
  for (int32_t i = 0; i < names.Count(); ++i) {
    QXU_RemoveTree(status, folder + names.GetAt(i).c_str());
    QXU_RemoveDirectory(folder + names.GetAt(i).c_str());
  }
}

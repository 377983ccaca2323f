#include "AP_Program.h"

#include "AP_App.h"
#include "AP_RegistryKey.h"
#include "AP_ResourceIds.h"
#include "QX_DbTable.h"
#include "QX_Log.h"
#include "QX_LogFile.h"
#include "QX_Registry.h"
#include "QX_Status.h"
#include "QX_UiThread.h"

namespace {

// The main window's caption, by which another process finds the program.
const char* const kMainWindowTitle = "Melvar Admin";

}  // namespace

bool AP_QuitRunningProgram() {
  HWND running = FindWindowA(nullptr, kMainWindowTitle);
  return running && PostMessageA(running, WM_COMMAND, IDM_TRAY_QUIT, 0);
}

void AP_MoveOldWindowState(QX_Status& status) {
  QX_Registry registry(AP_REGISTRY_KEY);
  const QX_String previous = registry.GetString(status, "Previous Window State", "");
  if (!status.Ok()) return;
  registry.DeleteValue(status, "Previous Window State");
  if (status.Ok() && !previous.IsEmpty()) registry.SetString(status, "AdminWindowState", previous.c_str());
}

int AP_RunProgram(HINSTANCE instance, const char* commandLine, int showMode) {
  // One copy at a time: a second start shows the first (also one that
  // waits hidden in the notification area) and ends.
  if (HWND running = FindWindowA(nullptr, kMainWindowTitle)) {
    SetForegroundWindow(running);
    ShowWindow(running, SW_SHOWNORMAL);
    return 0;
  }
  QXU_SetUiThread();
  QX_Status status;
  QXU_StartAppLog(status, nullptr);
  if (!status.Ok()) return 0;
  QXU_Log("Country version is: %s", "USA");
  AP_MoveOldWindowState(status);
  if (!status.Ok()) QXU_Log("%s", status.Description().c_str());

  AP_App* app = new AP_App();
  const int exitCode = app->Run(instance, nullptr, commandLine, showMode);
  QXU_CheckDatabasesClosed();
  QXU_Log("Application end");
  delete app;
  return exitCode;
}

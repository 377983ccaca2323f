// The administration program's start-up run in this test process on real
// windows, with the test's own steps in place of the message loop, and the
// notification-area calls recorded instead of reaching the shell.
#pragma once
#include "AP_App.h"
#include "QX_TrayIcon.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// The application with the test's steps as its message loop; the steps may
// run the real loop (RunLoop) to wait for the quit message.
class TestAdminApp : public AP_App {
 public:
  std::function<int(TestAdminApp&)> steps;
  bool loopRan = false;
  int MessageLoop() override {
    loopRan = true;
    return steps ? steps(*this) : 0;
  }
  int RunLoop() { return QX_App::MessageLoop(); }
};

struct TrayCall {
  DWORD operation;
  UINT id, message;
  HICON icon;
  std::string tip;
};
// The notification-area calls made while a RecordedTray lives.
extern std::vector<TrayCall> gTrayCalls;
class RecordedTray {
 public:
  RecordedTray();
  RecordedTray(const RecordedTray&) = delete;
  RecordedTray& operator=(const RecordedTray&) = delete;

 private:
  QX_SeamOverride<QX_TrayIcon::NotifyFn> mNotify;
};

// Runs the thread's messages as the program's loop does until done()
// answers true, the quit message comes (its code in quitCode) or the time is
// up; answers whether the quit message came.
bool PumpUntilQuitOr(const std::function<bool()>& done, int timeoutMs, int& quitCode);

// Runs the program's start-up in this process with the steps as its
// message loop, then stops the server the steps may have left running and
// drops the quit message a destroyed main window leaves; answers the exit
// code.
int RunTestAdminApp(const std::function<int(TestAdminApp&)>& steps, const char* commandLine, bool* loopRan);

// Removes the databases and set-aside folders of the program folder.
void CleanProgramFolder();

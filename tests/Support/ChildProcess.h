// Another test program started for the length of a test; ended by force
// only when it has not ended by itself.
#pragma once
#include <windows.h>

#include "StartProcess.h"

#include <string>

struct ChildProcess {
  PROCESS_INFORMATION info = {};
  bool started = false;

  explicit ChildProcess(std::string command_line) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    started = StartProcess(command_line, nullptr, startup, info);
  }
  // The exit code, or -1 when it has not ended in time.
  int Wait(DWORD milliseconds) {
    if (!started || WaitForSingleObject(info.hProcess, milliseconds) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    return static_cast<int>(code);
  }
  ~ChildProcess() {
    if (!started) return;
    if (Wait(0) == -1) TerminateProcess(info.hProcess, 9);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
  }
};

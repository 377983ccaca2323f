#include "PrivateProgram.h"

#include "QX_File.h"
#include "QX_Status.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

bool InPrivateProgram(const char* flag) { return getenv(flag) != nullptr; }

namespace {

// Starts the program with the filter and flag and waits for its end.
unsigned long RunProgram(const QX_Path& exe, const char* filter, const char* flag) {
  std::string command = std::string("\"") + exe.c_str() + "\" --gtest_filter=" + filter;
  SetEnvironmentVariableA(flag, "1");
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  DWORD code = 0xFFFFFFFF;
  if (CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  SetEnvironmentVariableA(flag, nullptr);
  return code;
}

QX_Path ThisProgram() {
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  return QX_Path(exe);
}

}  // namespace

unsigned long RunInPrivateProgram(const char* filter, const char* flag) {
  static int counter = 0;
  // Wine reuses process ids, and a folder left by an earlier run may still be
  // in use: the tick count keeps names apart.
  const QX_Path folder = QXU_GetTempDir() + QXU_Format("MelvarPrivate%lu_%d_%lu", GetCurrentProcessId(), ++counter,
                                                       static_cast<unsigned long>(GetTickCount()));
  QX_Status status;
  if (QXU_FileExists(folder)) QXU_RemoveTree(status, folder);
  EXPECT_TRUE(QXU_CreateDirectory(folder));
  const QX_Path copy = folder + "private_tests.exe";
  QXU_FileCopy(status, ThisProgram(), copy);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  const unsigned long code = status.Ok() ? RunProgram(copy, filter, flag) : 0xFFFFFFFF;
  status.Reset();
  QXU_RemoveTree(status, folder);
  QXU_RemoveDirectory(folder);
  return code;
}

unsigned long RunInChildProcess(const char* filter, const char* flag) { return RunProgram(ThisProgram(), filter, flag); }

#include "PrivateProgram.h"

#include "QX_File.h"
#include "QX_Status.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

bool InPrivateProgram(const char* flag) { return getenv(flag) != nullptr; }

unsigned long RunInPrivateProgram(const char* filter, const char* flag) {
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  static int counter = 0;
  const QX_Path folder = QXU_GetTempDir() + QXU_Format("MelvarPrivate%lu_%d", GetCurrentProcessId(), ++counter);
  QX_Status status;
  if (QXU_FileExists(folder)) QXU_RemoveTree(status, folder);
  EXPECT_TRUE(QXU_CreateDirectory(folder));
  const QX_Path copy = folder + "private_tests.exe";
  QXU_FileCopy(status, QX_Path(exe), copy);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  std::string command = std::string("\"") + copy.c_str() + "\" --gtest_filter=" + filter;
  SetEnvironmentVariableA(flag, "1");
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  DWORD code = 0xFFFFFFFF;
  if (status.Ok() &&
      CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  SetEnvironmentVariableA(flag, nullptr);
  status.Reset();
  QXU_RemoveTree(status, folder);
  QXU_RemoveDirectory(folder);
  return code;
}

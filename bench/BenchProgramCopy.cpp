#include "BenchProgramCopy.h"

#include "BenchCheck.h"
#include "QX_File.h"
#include "QX_Path.h"
#include "QX_StringUtility.h"

#include <windows.h>

#include <string>

int RunCopyInTempFolder(const char* exe, const char* name, const char* arguments) {
  const QX_Path folder = QXU_GetTempDir() + QXU_Format("%s_%lu", name, GetCurrentProcessId());
  QX_Status status;
  if (QXU_FileExists(folder)) QXU_RemoveTree(status, folder);
  QXU_CreateDirectories(status, folder);
  const QX_Path copy = folder + (std::string(name) + ".exe").c_str();
  QXU_FileCopy(status, QX_Path(exe), copy);
  Require(status, "copying the program");
  std::string command = std::string("\"") + copy.c_str() + "\" " + arguments;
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

/*
 * Runs a child process to its end, waiting without a time limit, and passes on its exit code.
 */
#include "BenchChildProcess.h"

#include <windows.h>

#include <cstdio>

int RunChildProcess(const std::string& commandLine, const char* folder) {
  // CreateProcessA takes a writable command line, hence the copy.
  std::string line = commandLine;
  // What this program printed comes before what the child prints.
  std::fflush(stdout);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child = {};
  // TRUE lets the child inherit this process's inheritable handles.
  if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, folder, &startup, &child)) return -1;
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hProcess);
  CloseHandle(child.hThread);
  return static_cast<int>(code);
}

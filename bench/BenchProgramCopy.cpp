/*
 * Sets up a private folder, runs the program copy in it and cleans up. The process id in the
 * folder name keeps simultaneous runs apart.
 */
#include "BenchProgramCopy.h"

#include "BenchCheck.h"
#include "BenchChildProcess.h"
#include "QX_File.h"
#include "QX_Path.h"
#include "QX_StringUtility.h"

#include <windows.h>

#include <string>

int RunCopyInTempFolder(const char* exe, const char* name, const char* arguments) {
  const QX_Path folder = QXU_GetTempDir() + QXU_Format("%s_%lu", name, GetCurrentProcessId());
  QX_Status status;
  // A folder left under the same name is emptied first.
  if (QXU_FileExists(folder)) QXU_RemoveTree(status, folder);
  QXU_CreateDirectories(status, folder);
  const QX_Path copy = folder + (std::string(name) + ".exe").c_str();
  QXU_FileCopy(status, QX_Path(exe), copy);
  Require(status, "copying the program");
  const int code = RunChildProcess(std::string("\"") + copy.c_str() + "\" " + arguments, folder.c_str());
  status.Reset();
  // The removal's outcome is not checked, so the copy's exit code is returned either way.
  QXU_RemoveTree(status, folder);
  QXU_RemoveDirectory(folder);
  return code;
}

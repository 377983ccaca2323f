/*
 * Appends log entries to a file and starts the application's log. QXU_StartAppLog installs a
 * QX_LogFile as the log target, so the banner already comes in through Write. Write opens the file
 * if it is closed, adds the entry, flushes, and rolls over when the file is too long. OpenFile,
 * Failed and RollOver count on the caller holding mLock.
 */
#include "QX_LogFile.h"

#include "QX_AppVersion.h"
#include "QX_DateTime.h"
#include "QX_Log.h"
#include "QX_ModuleInfo.h"

#include <cstdio>

namespace {
const char kBuildDate[] = __DATE__ " " __TIME__;
}

QX_LogFile::QX_LogFile(const QX_Path& path, bool timeStamps, int32_t maxSize)
    : mTimeStamps(timeStamps), mMaxSize(maxSize), mFailureReported(false), mFile(path, "") {}

QX_LogFile::~QX_LogFile() {
  QX_MutexLock<QX_Mutex<>> hold(mLock);
  mFile.Close();
}

void QX_LogFile::OpenFile(QX_Status& status) {
  mFile.SetMode("a+b");
  mFile.Open(status);
}

void QX_LogFile::Open(QX_Status& status) {
  QX_MutexLock<QX_Mutex<>> hold(mLock);
  OpenFile(status);
}

void QX_LogFile::Failed(const QX_Status& status) {
  // A closed file is what makes the next Write open it again.
  mFile.Close();
  if (mFailureReported) return;
  mFailureReported = true;
  QXU_DebugOutput("*** Log entry dropped: %s ***", status.Description().c_str());
}

void QX_LogFile::Write(const QX_String& text) {
  QX_MutexLock<QX_Mutex<>> hold(mLock);
  QX_Status status;
  if (!mFile.IsOpen()) OpenFile(status);
  const char* rest = text.c_str();
  QX_String entry;
  if (mTimeStamps) {
    // Line feeds at the front become blank lines ahead of the time stamp: "\nDone" gives an empty
    // line, then the time, two spaces and "Done".
    for (; *rest == '\n'; ++rest) entry += "\r\n";
    entry += QXU_TimeNow().FormatDateTime() + "  ";
  }
  entry += rest;
  if (status.Ok()) mFile.WriteLine(status, entry.c_str(), entry.Length());
  if (status.Ok()) mFile.Flush();
  if (!status.Ok()) return Failed(status);
  mFailureReported = false;
  // Measured after the write, so the file can pass the limit by its last entry: with 300000, the
  // entry that brings it to 300001 bytes is still in the file moved aside.
  if (mMaxSize != -1 && mFile.Tell() > mMaxSize) RollOver();
}

void QX_LogFile::RollOver() {
  // Windows does not normally rename a file that is held open, so it is closed first.
  mFile.Close();
  QX_Path path = mFile.GetPath();
  QX_Path old = path;
  old.SetExt("old");
  // A failed delete or rename only means the log goes on in the same file.
  QX_File(old, "").Remove();
  rename(QXU_NativePath(path).c_str(), QXU_NativePath(old).c_str());
  QX_Status status;
  OpenFile(status);
  if (!status.Ok()) Failed(status);
}

void QXU_StartAppLog(QX_Status& status, HMODULE module) {
  QX_Path folder;
  QXU_GetAppDirectory(folder, module);
  QX_String name = QX_ModuleInfo(module).GetFileName();
  QXU_SetLogTarget(status, QX_NEW QX_LogFile(folder + (name + ".log"), true, 300000));
  if (!status.Ok()) return;
  QX_String banner = QXU_Format("Application start '%s' v%s BuildDate[%s]", name.c_str(), QX_APP_VERSION, kBuildDate);
  QX_String dashes;
  dashes.Fill('-', banner.Length());
  QXU_Log("%s", dashes.c_str());
  QXU_Log("%s", banner.c_str());
  QXU_Log("%s", dashes.c_str());
}

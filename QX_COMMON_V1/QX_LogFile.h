// The application log: a text file opened for appending, one entry per line,
// each line started with the local date and time, moved aside to ".old" when
// it grows beyond a size limit (see docs/log-file.md).
#pragma once
#include "QX_File.h"
#include "QX_LogTarget.h"
#include "QX_Mutex.h"
#include "QX_Path.h"

#include <windows.h>

#include <cstdint>

class QX_LogFile : public QX_LogTarget {
 public:
  // maxSize -1: the file never rolls over.
  QX_LogFile(const QX_Path& path, bool timeStamps, int32_t maxSize);
  ~QX_LogFile() override;
  QX_LogFile(const QX_LogFile&) = delete;
  QX_LogFile& operator=(const QX_LogFile&) = delete;

  void Open(QX_Status& status) override;
  // One whole entry under the lock, so lines of different threads never mix.
  // A line that cannot be written (a full disk) is dropped: logging must not
  // stop the program. The failure goes once to the debugger output, and the
  // next entry tries the file again.
  void Write(const QX_String& text) override;

 private:
  void OpenFile(QX_Status& status);
  void RollOver();
  void Failed(const QX_Status& status);

  bool mTimeStamps;
  int32_t mMaxSize;
  bool mFailureReported;
  QX_File mFile;
  QX_Mutex<> mLock;
};

// Installs the application log (named after the program, with ".log", in the
// program folder) and writes the start banner. A failed open leaves the
// status failed and writes no banner.
void QXU_StartAppLog(QX_Status& status, HMODULE module);

// Holds, for the life of a scope, the named mutex that guards one company
// file and the files beside it. The request processor is loaded separately
// into every process that talks to it, so the lock must span processes.
#pragma once
#include <string>

class QS_FileLock {
 public:
  explicit QS_FileLock(const std::string& path);
  ~QS_FileLock();
  QS_FileLock(const QS_FileLock&) = delete;
  QS_FileLock& operator=(const QS_FileLock&) = delete;

  // The mutex name for a path: the same for every spelling that differs only
  // in letter case.
  static std::string MutexName(const std::string& path);

 private:
  void* mMutex;
};

// A lock between processes: a named semaphore that is held by having it open,
// never waited on. The system removes it when its holder closes it or ends,
// so a holder that dies leaves no stale lock behind. Within one process the
// lock is re-entrant by count; the count is guarded so that threads of the
// process can share the one instance.
#pragma once
#include "QX_String.h"

#include <windows.h>

#include <cstdint>
#include <mutex>

class AP_SemaphoreLock {
 public:
  // The semaphore's name is "MelvarSem_" followed by name.
  explicit AP_SemaphoreLock(const char* name);
  ~AP_SemaphoreLock();
  AP_SemaphoreLock(const AP_SemaphoreLock&) = delete;
  AP_SemaphoreLock& operator=(const AP_SemaphoreLock&) = delete;

  // True when held now, newly or once more; false when another process has it.
  bool Acquire();
  // Gives up one hold; true only when this call closed the semaphore. A
  // release while nothing is held changes nothing.
  bool Release();

 private:
  QX_String mName;
  HANDLE mHandle;
  int32_t mCount;
  std::mutex mGuard;
};

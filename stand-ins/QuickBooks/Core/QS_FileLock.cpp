#include "QS_FileLock.h"

#include <windows.h>

#include <cctype>
#include <cstdio>

std::string QS_FileLock::MutexName(const std::string& path) {
  // FNV-1a over the upper-cased path: mutex names may not hold backslashes.
  uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : path) {
    hash ^= static_cast<unsigned char>(std::toupper(c));
    hash *= 1099511628211ull;
  }
  char name[48];
  std::snprintf(name, sizeof name, "QbStandInStore_%016llx", static_cast<unsigned long long>(hash));
  return name;
}

QS_FileLock::QS_FileLock(const std::string& path)
    : mMutex(CreateMutexA(nullptr, FALSE, MutexName(path).c_str())) {
  // An abandoned mutex (its holder died) is ours now; the files it guarded
  // were replaced atomically, so they are whole.
  if (mMutex) WaitForSingleObject(mMutex, INFINITE);
}

QS_FileLock::~QS_FileLock() {
  if (mMutex) {
    ReleaseMutex(mMutex);
    CloseHandle(mMutex);
  }
}

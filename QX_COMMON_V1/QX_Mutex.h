// The library's in-process lock: a critical section owning the value it
// guards; taking the lock hands out the value. Re-entrant for its holder.
#pragma once
#include "QX_Mem.h"
#include "QX_Nothing.h"

#include <windows.h>

template <class V = QX_Nothing>
class QX_Mutex {
 public:
  QX_Mutex() : mValue(QX_NEW V()) { InitializeCriticalSection(&mSection); }
  virtual ~QX_Mutex() {
    DeleteCriticalSection(&mSection);
    delete mValue;
  }
  QX_Mutex(const QX_Mutex&) = delete;
  QX_Mutex& operator=(const QX_Mutex&) = delete;

  V* Lock() {
    EnterCriticalSection(&mSection);
    return mValue;
  }
  // The guarded value when the lock was free (and is now held), else null.
  V* TryLock() { return TryEnterCriticalSection(&mSection) ? mValue : nullptr; }
  void Unlock() { LeaveCriticalSection(&mSection); }
  // The value without locking, for the owner while it holds the lock.
  V* Value() { return mValue; }

 private:
  CRITICAL_SECTION mSection;
  V* mValue;
};

// Holds a mutex for the life of a scope.
template <class M>
class QX_MutexLock {
 public:
  explicit QX_MutexLock(M& mutex) : mMutex(mutex) { mMutex.Lock(); }
  ~QX_MutexLock() { mMutex.Unlock(); }
  QX_MutexLock(const QX_MutexLock&) = delete;
  QX_MutexLock& operator=(const QX_MutexLock&) = delete;

 private:
  M& mMutex;
};

// The library's in-process lock: a critical section owning the value it
// guards; taking the lock hands out the value. Re-entrant for its holder.
#pragma once
#include "QX_Mem.h"
#include "QX_Nothing.h"

#include <windows.h>

#include <atomic>
#include <cstdint>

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
    if (!HeldHere()) {
      EnterCriticalSection(&mSection);
      mOwner.store(GetCurrentThreadId(), std::memory_order_relaxed);
    }
    mDepth++;
    return mValue;
  }
  // The guarded value when the lock was free or already this thread's (and
  // is now held), else null.
  V* TryLock() {
    if (!HeldHere()) {
      if (!TryEnterCriticalSection(&mSection)) return nullptr;
      mOwner.store(GetCurrentThreadId(), std::memory_order_relaxed);
    }
    mDepth++;
    return mValue;
  }
  void Unlock() {
    if (--mDepth > 0) return;
    mOwner.store(0, std::memory_order_relaxed);
    LeaveCriticalSection(&mSection);
  }
  // The value without locking, for the owner while it holds the lock.
  V* Value() { return mValue; }
  // Taken again by its holder, the lock only counts: the engine's calls
  // nest (a read takes the file's lock in three or four frames), and every
  // entry of a critical section is an interlocked instruction. Only the
  // holder writes the owner, so a thread finds its own id there exactly
  // while it holds the section.
  bool HeldHere() const { return mOwner.load(std::memory_order_relaxed) == GetCurrentThreadId(); }

 private:

  CRITICAL_SECTION mSection;
  std::atomic<DWORD> mOwner{0};
  int32_t mDepth = 0;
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

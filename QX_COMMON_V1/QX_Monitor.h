// A lock and one condition to wait on under it, both of the system's slim
// kind. Two threads that hand work to each other wake each other at every
// turn: under Wine these wait on the kernel's futex, while the C++ library's
// mutex and condition variable wait on a semaphore of the wine server (a
// hand-off there and back took 215 us against 36 on two cores). Not
// re-entrant. Lockable, so std::unique_lock and std::lock_guard hold it.
#pragma once
#include "QX_Assert.h"

#include <windows.h>

#include <mutex>

class QX_Monitor {
 public:
  QX_Monitor() = default;
  QX_Monitor(const QX_Monitor&) = delete;
  QX_Monitor& operator=(const QX_Monitor&) = delete;

  void lock() { AcquireSRWLockExclusive(&mLock); }
  void unlock() { ReleaseSRWLockExclusive(&mLock); }

  // Waits, the lock let go meanwhile, until ready() holds; hold must hold
  // this monitor.
  template <class Ready>
  void Wait(std::unique_lock<QX_Monitor>& hold, Ready ready) {
    QX_ASSERT(hold.owns_lock() && hold.mutex() == this);
    while (!ready()) SleepConditionVariableSRW(&mCondition, &mLock, INFINITE, 0);
  }
  // As Wait, but gives up at the tick count deadline (GetTickCount64);
  // whether ready() held.
  template <class Ready>
  bool WaitUntil(std::unique_lock<QX_Monitor>& hold, Ready ready, ULONGLONG deadline) {
    QX_ASSERT(hold.owns_lock() && hold.mutex() == this);
    while (!ready()) {
      const ULONGLONG now = GetTickCount64();
      if (now >= deadline) return false;
      SleepConditionVariableSRW(&mCondition, &mLock, static_cast<DWORD>(deadline - now), 0);
    }
    return true;
  }
  // Wakes every waiter, to look at its condition again.
  void NotifyAll() { WakeAllConditionVariable(&mCondition); }

 private:
  SRWLOCK mLock = SRWLOCK_INIT;
  CONDITION_VARIABLE mCondition = CONDITION_VARIABLE_INIT;
};

// One run of a function on a thread of the system's thread pool. Starting a
// thread of its own for a short piece of work took 4 to 8 ms under Wine, and
// the process's other threads were seen to stall meanwhile; the pool keeps a
// finished thread a while, so work that comes again finds one.
#pragma once
#include <windows.h>

#include <functional>

class QX_PoolWork {
 public:
  QX_PoolWork() = default;
  // Waits for a run still going.
  ~QX_PoolWork();
  QX_PoolWork(const QX_PoolWork&) = delete;
  QX_PoolWork& operator=(const QX_PoolWork&) = delete;

  // Runs run once on a pool thread; false, and nothing run, when the pool
  // had no room for it. A run started before is waited for first.
  bool Start(std::function<void()> run);
  // Whether a run was started and not waited for yet.
  bool IsStarted() const { return mWork != nullptr; }
  // Waits until the run has returned; at once when none was started.
  void Wait();

 private:
  static void CALLBACK Run(PTP_CALLBACK_INSTANCE instance, PVOID context, PTP_WORK work);

  std::function<void()> mRun;
  PTP_WORK mWork = nullptr;
};

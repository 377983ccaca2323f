#include "QX_DbClaim.h"

#include "QX_DbFailure.h"
#include "QX_Monitor.h"
#include "QX_Status.h"
#include "QX_UiThread.h"

#include <windows.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace {

// The waits of all threads for all files: the monitor they wait on, and
// which thread waits for which thread's claim (to find two scopes that wait
// for each other).
struct Waits {
  QX_Monitor monitor;
  std::unordered_map<uint32_t, uint32_t> waiting;
};
Waits& AllWaits() {
  static Waits waits;
  return waits;
}

// The user action the user-interface thread's waits count against, and when
// its time is up. Read and written by that thread only.
struct UiBudget {
  uint32_t action = 0;
  uint64_t deadline = 0;
};
UiBudget& TheUiBudget() {
  static UiBudget budget;
  return budget;
}

void NoClaimWait() {}

}  // namespace

QX_AtomicSeam<uint32_t> QX_DbClaim::sClaimWaitMs(120000);
QX_AtomicSeam<uint32_t> QX_DbClaim::sUiClaimWaitMs(3000);
QX_AtomicSeam<void (*)()> QX_DbClaim::sOnClaimWait(&NoClaimWait);

void QX_DbClaim::FailBusy(QX_Status& status, const QX_String& path, const char* why) {
  QX_DbFailure::Fail(status, QX_DbFailure::kBusy,
                     QXU_Format("Database '%s' is busy: %s. Try again when that task is done.", path.c_str(), why));
}

void QX_DbClaim::End() {
  Waits& waits = AllWaits();
  std::lock_guard<QX_Monitor> hold(waits.monitor);
  mOwner.store(0, std::memory_order_release);
  mMoves++;
  waits.monitor.NotifyAll();
}

QX_DbClaim::Entry::Entry(QX_DbClaim& claim) : mClaim(claim), mThread(static_cast<uint32_t>(GetCurrentThreadId())) {}

bool QX_DbClaim::Entry::Turn() const { return mQueued || mClaim.mQueueLength.load() == 0; }

void QX_DbClaim::Entry::Note() { mSeen = mClaim.mMoves.load(); }

void QX_DbClaim::Entry::Leave() {
  if (!mQueued) return;
  Waits& waits = AllWaits();
  std::lock_guard<QX_Monitor> hold(waits.monitor);
  std::vector<uint32_t>& queue = mClaim.mQueue;
  queue.erase(std::find(queue.begin(), queue.end(), mThread));
  mClaim.mQueueLength = static_cast<uint32_t>(queue.size());
  mQueued = false;
  mClaim.mMoves++;
  waits.monitor.NotifyAll();
}

uint64_t QX_DbClaim::Entry::Deadline() {
  const uint64_t now = GetTickCount64();
  const uint32_t action = QXU_IsUiThread() ? QXU_UiAction() : 0;
  if (action == 0) {
    if (mDeadline == 0) mDeadline = now + (QXU_IsUiThread() ? sUiClaimWaitMs.Get() : sClaimWaitMs.Get());
    return mDeadline;
  }
  UiBudget& budget = TheUiBudget();
  if (budget.action != action) {
    budget.action = action;
    budget.deadline = now + sUiClaimWaitMs.Get();
  }
  return budget.deadline;
}

bool QX_DbClaim::Entry::Wait(QX_Status& status, uint32_t owner, const QX_String& path) {
  Waits& waits = AllWaits();
  std::unique_lock<QX_Monitor> hold(waits.monitor);
  if (!mQueued) {
    mClaim.mQueue.push_back(mThread);
    mClaim.mQueueLength = static_cast<uint32_t>(mClaim.mQueue.size());
    mQueued = true;
  }
  if (owner != 0) {
    // The owner, or a thread it waits for, waiting for this thread's scope:
    // neither would ever go on, so this one gives way.
    uint32_t next = owner;
    for (size_t hops = 0; hops <= waits.waiting.size(); hops++) {
      const auto found = waits.waiting.find(next);
      if (found == waits.waiting.end()) break;
      next = found->second;
      if (next != mThread) continue;
      FailBusy(status, path, "the task changing it waits for a database this task is changing");
      return false;
    }
  }
  // A user action that used up its time waits no more.
  const uint64_t deadline = Deadline();
  if (GetTickCount64() >= deadline) {
    FailBusy(status, path, "another task is changing it, longer than this task waits");
    return false;
  }
  if (owner != 0) waits.waiting[mThread] = owner;
  hold.unlock();
  sOnClaimWait();
  hold.lock();
  const bool moved = waits.monitor.WaitUntil(hold, [&] { return mClaim.mMoves.load() != mSeen; }, deadline);
  waits.waiting.erase(mThread);
  if (!moved) FailBusy(status, path, "another task is changing it, longer than this task waits");
  return moved;
}

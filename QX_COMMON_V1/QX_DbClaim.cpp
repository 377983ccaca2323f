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

// Whom a waiting thread waits for in a file: the claim's thread, or a
// thread ahead of it in the queue; kept when that thread only keeps its
// place there between its entries (the place may give way). It holds until
// the file's claim or queue moves: the waiter then looks again.
struct Edge {
  uint32_t thread;
  QX_DbClaim* file;
  bool kept;
};

// The waits of all threads for all files: the monitor they wait on, whom
// each waiting thread waits for (to find threads that wait for each other),
// and the files in whose queues each thread keeps a place, with how many
// they are (read without the monitor: most operations end keeping none).
struct Waits {
  QX_Monitor monitor;
  std::unordered_map<uint32_t, Edge> waiting;
  std::unordered_map<uint32_t, std::vector<QX_DbClaim*>> places;
  std::atomic<uint32_t> place_count{0};
};
Waits& AllWaits() {
  static Waits waits;
  return waits;
}

// The user action the user-interface thread's waits count against, and how
// long it has waited in it. Read and written by that thread only.
struct UiBudget {
  uint32_t action = 0;
  uint64_t waited_ms = 0;
};
uint64_t& UiWaited(uint32_t action) {
  static UiBudget budget;
  if (budget.action != action) {
    budget.action = action;
    budget.waited_ms = 0;
  }
  return budget.waited_ms;
}

std::atomic<uint32_t> gStamps{0};

uint32_t ThisThread() { return static_cast<uint32_t>(GetCurrentThreadId()); }

// Under the monitor: the waits from edge on, when they lead back to thread
// (the circle, its first wait first); else empty.
std::vector<Edge> CircleFrom(const Waits& waits, uint32_t thread, Edge edge) {
  std::vector<Edge> circle{edge};
  for (size_t hops = 0; hops <= waits.waiting.size(); hops++) {
    if (circle.back().thread == thread) return circle;
    const auto found = waits.waiting.find(circle.back().thread);
    if (found == waits.waiting.end()) break;
    circle.push_back(found->second);
  }
  return {};
}

void NoClaimWait() {}

}  // namespace

QX_AtomicSeam<uint32_t> QX_DbClaim::sClaimWaitMs(120000);
QX_AtomicSeam<uint32_t> QX_DbClaim::sUiClaimWaitMs(3000);
QX_AtomicSeam<void (*)()> QX_DbClaim::sOnClaimWait(&NoClaimWait);

QX_DbClaim::~QX_DbClaim() {
  if (mQueueLength.load() == 0) return;
  Waits& waits = AllWaits();
  std::lock_guard<QX_Monitor> hold(waits.monitor);
  for (const Place& place : mQueue) Unlist(place.thread);
}

uint32_t QX_DbClaim::Stamp() {
  uint32_t stamp = ++gStamps;
  while (stamp == 0) stamp = ++gStamps;
  return stamp;
}

void QX_DbClaim::ActionEnded() {
  const uint32_t thread = ThisThread();
  Waits& waits = AllWaits();
  if (waits.place_count.load() == 0) return;
  std::lock_guard<QX_Monitor> hold(waits.monitor);
  const auto found = waits.places.find(thread);
  if (found == waits.places.end()) return;
  const std::vector<QX_DbClaim*> files = found->second;
  for (QX_DbClaim* file : files) file->Drop(thread);
  waits.places.erase(thread);
}

void QX_DbClaim::FailBusy(QX_Status& status, const QX_String& path, const char* why) {
  QX_DbFailure::Fail(status, QX_DbFailure::kBusy,
                     QXU_Format("Database '%s' is busy: %s. Try again when that task is done.", path.c_str(), why));
}

void QX_DbClaim::End() {
  Waits& waits = AllWaits();
  std::lock_guard<QX_Monitor> hold(waits.monitor);
  mOwner.store(0, std::memory_order_release);
  Moved();
}

QX_DbClaim::Place* QX_DbClaim::Find(uint32_t thread) {
  const auto found =
      std::find_if(mQueue.begin(), mQueue.end(), [thread](const Place& place) { return place.thread == thread; });
  return found == mQueue.end() ? nullptr : &*found;
}

void QX_DbClaim::Drop(uint32_t thread) {
  Place* place = Find(thread);
  if (place == nullptr) return;
  mQueue.erase(mQueue.begin() + (place - mQueue.data()));
  Unlist(thread);
  Moved();
}

void QX_DbClaim::Unlist(uint32_t thread) {
  Waits& waits = AllWaits();
  const auto kept = waits.places.find(thread);
  if (kept == waits.places.end()) return;
  std::vector<QX_DbClaim*>& files = kept->second;
  const auto found = std::find(files.begin(), files.end(), this);
  if (found == files.end()) return;
  files.erase(found);
  waits.place_count--;
}

void QX_DbClaim::Moved() {
  mQueueLength = static_cast<uint32_t>(mQueue.size());
  mMoves++;
  // What the file's waiters waited for is past: threads waiting for each
  // other must not be seen in it.
  Waits& waits = AllWaits();
  for (auto wait = waits.waiting.begin(); wait != waits.waiting.end();)
    wait = wait->second.file == this ? waits.waiting.erase(wait) : std::next(wait);
  waits.monitor.NotifyAll();
}

QX_DbClaim::Entry::Entry(QX_DbClaim& claim, uint32_t scope)
    : mClaim(claim), mThread(ThisThread()), mScope(scope) {}

QX_DbClaim::Entry::~Entry() {
  if (!mQueued) return;
  Waits& waits = AllWaits();
  std::lock_guard<QX_Monitor> hold(waits.monitor);
  Place* mine = mClaim.Find(mThread);
  if (mine == nullptr) return;
  const bool keep = mWentIn && QXU_IsUiThread() && QXU_UiAction() != 0;
  if (!keep) {
    mClaim.Drop(mThread);
    return;
  }
  mine->waiting = false;
  std::vector<QX_DbClaim*>& files = waits.places[mThread];
  if (std::find(files.begin(), files.end(), &mClaim) == files.end()) {
    files.push_back(&mClaim);
    waits.place_count++;
  }
  mClaim.Moved();
}

bool QX_DbClaim::Entry::Turn() {
  mAhead = 0;
  if (mClaim.mQueueLength.load() == 0) return true;
  std::lock_guard<QX_Monitor> hold(AllWaits().monitor);
  const Place* mine = mClaim.Find(mThread);
  for (const Place& place : mClaim.mQueue) {
    if (place.thread == mThread) continue;
    // A place only kept keeps out the scopes that began after it was
    // taken: what could claim the file from under its thread.
    const bool ahead =
        place.waiting ? mine == nullptr || place.stamp < mine->stamp : mScope != 0 && place.stamp < mScope;
    if (!ahead) continue;
    mAhead = place.thread;
    mAheadKept = !place.waiting;
    return false;
  }
  return true;
}

void QX_DbClaim::Entry::Note() { mSeen = mClaim.mMoves.load(); }

bool QX_DbClaim::Entry::Wait(QX_Status& status, uint32_t owner, const QX_String& path) {
  Waits& waits = AllWaits();
  std::unique_lock<QX_Monitor> hold(waits.monitor);
  // Stamps of places are taken under the monitor: the queue stays in the
  // order its threads came.
  if (Place* mine = mClaim.Find(mThread))
    mine->waiting = true;
  else
    mClaim.mQueue.push_back({mThread, Stamp(), true});
  mClaim.mQueueLength = static_cast<uint32_t>(mClaim.mQueue.size());
  mQueued = true;
  // The claim or the queue moved since the thread looked: whom it saw
  // ahead may be gone, and may wait behind this thread's place by now. It
  // looks again, its place kept.
  if (mClaim.mMoves.load() != mSeen) return true;
  const Edge edge{owner != 0 ? owner : mAhead, &mClaim, owner == 0 && mAheadKept};
  const std::vector<Edge> circle = CircleFrom(waits, mThread, edge);
  if (!circle.empty()) {
    // Threads that wait for each other: a place only kept gives way (its
    // thread comes to wait again behind the others); claims and waiting
    // threads cannot, so this thread gives up.
    const auto kept = std::find_if(circle.begin(), circle.end(), [](const Edge& wait) {
      const Place* place = wait.file->Find(wait.thread);
      return wait.kept && place != nullptr && !place->waiting;
    });
    if (kept == circle.end()) {
      FailBusy(status, path, "the task changing it waits for a database this task is changing");
      return false;
    }
    kept->file->Drop(kept->thread);
  }
  // Only the time spent waiting counts against the bound: a user action's
  // work and boxes between its waits do not.
  const uint32_t action = QXU_IsUiThread() ? QXU_UiAction() : 0;
  uint64_t& waited = action != 0 ? UiWaited(action) : mWaitedMs;
  const uint64_t bound = QXU_IsUiThread() ? sUiClaimWaitMs.Get() : sClaimWaitMs.Get();
  if (waited >= bound) {
    FailBusy(status, path, "another task is changing it, longer than this task waits");
    return false;
  }
  const uint64_t start = GetTickCount64();
  waits.waiting[mThread] = edge;
  hold.unlock();
  sOnClaimWait();
  hold.lock();
  const bool moved =
      waits.monitor.WaitUntil(hold, [&] { return mClaim.mMoves.load() != mSeen; }, start + bound - waited);
  waits.waiting.erase(mThread);
  waited += GetTickCount64() - start;
  if (!moved) FailBusy(status, path, "another task is changing it, longer than this task waits");
  return moved;
}

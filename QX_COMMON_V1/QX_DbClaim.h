// Whose a database file is among the threads of the program, and who waits
// for it. The rule, the engine's one rule between threads:
// - A thread's cache-use scope claims a file at its first use of it. While
//   the claim holds changes of the file (QX_Db decides that), the file is
//   that scope's alone: every other thread that needs it waits until the
//   scope ends, so that nothing reads, mixes with or writes over work the
//   scope may still roll back. A claim that only read is let go instead.
// - First come, first served: the threads that wait for a file get it in
//   the order they came to wait, before any thread that comes later, the
//   thread of the scope that just ended among them. So a chain of short
//   scopes on a file cannot keep a waiter out.
// - The user-interface thread keeps the place it waited for for the rest of
//   its user action: between its entries no scope that began after it came
//   to wait claims the file, so that an action entering the file several
//   times waits out one claim, not one each time. A worker keeps its place
//   for the one call: its scope may last a whole merge step, and a place
//   kept that long would keep every later scope (and the threads queued
//   behind them) out of a file it only read, far past their bounds, while
//   being sent back costs a worker one more scope within its two minutes.
// - A wait is bounded by the time spent waiting: by sClaimWaitMs for one
//   call on a worker thread, by sUiClaimWaitMs for one user action on the
//   user-interface thread (all its waits while it handles one message
//   together; the work and the boxes between them count for nothing), which
//   must not freeze. A wait fails at once when the thread it waits for
//   waits in turn, directly or through others, for this thread: for a file
//   its scope holds, or behind its place. A place kept between entries
//   gives way to break such a circle; else the wait fails. A wait that
//   fails, fails its status busy (QX_DbFailure::kBusy).
// The owner changes under the file's lock; the queue, the waits and the
// count of moves under one monitor all files share.
#pragma once
#include "QX_Seam.h"
#include "QX_String.h"

#include <atomic>
#include <cstdint>
#include <vector>

class QX_Status;

class QX_DbClaim {
 public:
  static QX_AtomicSeam<uint32_t> sClaimWaitMs;
  static QX_AtomicSeam<uint32_t> sUiClaimWaitMs;
  // Told each time a thread starts to wait for a file.
  static QX_AtomicSeam<void (*)()> sOnClaimWait;

  QX_DbClaim() = default;
  // Forgets the places threads keep in its queue.
  ~QX_DbClaim();
  QX_DbClaim(const QX_DbClaim&) = delete;
  QX_DbClaim& operator=(const QX_DbClaim&) = delete;

  // The next number of the order in which threads come to wait, never 0:
  // a cache-use scope takes one as it begins, so that a place tells the
  // scopes that began after it.
  static uint32_t Stamp();
  // The user action of the calling thread (the user-interface thread)
  // ended: the places it kept go.
  static void ActionEnded();

  // The thread whose scope claims the file, else 0.
  uint32_t Owner() const { return mOwner.load(std::memory_order_acquire); }
  // Under the file's lock.
  void Take(uint32_t thread) { mOwner.store(thread, std::memory_order_release); }
  // Under the file's lock: no one claims the file; the waiting threads look
  // again.
  void End();
  // Fails the status with the busy text of the file, saying why.
  static void FailBusy(QX_Status& status, const QX_String& path, const char* why);

  // One thread's way into the file (QX_Db::Enter), from its first look to
  // its entry or its failure.
  class Entry {
   public:
    // scope: the stamp of the thread's outermost cache-use scope, 0 outside
    // one.
    Entry(QX_DbClaim& claim, uint32_t scope);
    ~Entry();
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

    // Whether no thread ahead of this one keeps it out: one that came to
    // wait earlier and still waits, or, for a scope, one whose place was
    // taken before the scope began.
    bool Turn();
    // Under the file's lock, before the thread looks whether it may go in:
    // a wait looks out for what moves after this.
    void Note();
    // Waits, the file's lock let go, until the claim of owner ends (0: until
    // the thread Turn found ahead moves); false with the status failed busy
    // (the file's path in the text).
    bool Wait(QX_Status& status, uint32_t owner, const QX_String& path);
    // The thread goes in: its place stays while its user action goes on.
    void WentIn() { mWentIn = true; }

   private:
    QX_DbClaim& mClaim;
    const uint32_t mThread;
    const uint32_t mScope;
    bool mQueued = false;
    bool mWentIn = false;
    uint64_t mSeen = 0;
    // Who Turn found ahead, and whether that thread keeps a place rather
    // than waits.
    uint32_t mAhead = 0;
    bool mAheadKept = false;
    // The waiting this call did, outside a user action.
    uint64_t mWaitedMs = 0;
  };

 private:
  // A thread's place in the queue: the number it came to wait with, and
  // whether it waits now or only keeps the place between the entries of a
  // user action.
  struct Place {
    uint32_t thread;
    uint32_t stamp;
    bool waiting;
  };
  // Under the monitor.
  Place* Find(uint32_t thread);
  // Under the monitor: the thread's place goes; the threads behind it look
  // again.
  void Drop(uint32_t thread);
  // Under the monitor: the claim or the queue moved; the waiters look
  // again, and whom they waited for is forgotten until they do.
  void Moved();
  // Under the monitor: the file leaves the thread's list of kept places.
  void Unlist(uint32_t thread);

  std::atomic<uint32_t> mOwner{0};
  // The places, in the order their threads came, and how many they are
  // (read without the monitor: a use of a file no one waits for takes no
  // lock but the file's).
  std::vector<Place> mQueue;
  std::atomic<uint32_t> mQueueLength{0};
  // Counts the claims ended and the places moved: what a waiting thread
  // waits to see move.
  std::atomic<uint64_t> mMoves{0};
};

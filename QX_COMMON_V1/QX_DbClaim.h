// Whose a database file is among the threads of the program, and who waits
// for it. The rule, the engine's one rule between threads:
// - A thread's cache-use scope claims a file at its first use of it. While
//   the claim holds changes of the file (QX_Db decides that), the file is
//   that scope's alone: every other thread that needs it waits until the
//   scope ends, so that nothing reads, mixes with or writes over work the
//   scope may still roll back. A claim that only read is let go instead.
// - First come, first served: the threads that wait when a claim ends get
//   the file before any thread that comes to it later, the thread of the
//   scope that just ended among them. So a chain of short scopes on a file
//   cannot keep a waiter out.
// - A wait is bounded: by sClaimWaitMs for one call on a worker thread, by
//   sUiClaimWaitMs for one user action on the user-interface thread (all
//   its waits while it handles one message together), which must not
//   freeze. A wait fails at once when the claim's thread waits in turn,
//   directly or through others, for a file the caller's scope holds. A wait
//   that fails, fails its status busy (QX_DbFailure::kBusy).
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
  QX_DbClaim(const QX_DbClaim&) = delete;
  QX_DbClaim& operator=(const QX_DbClaim&) = delete;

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
  // its entry or its failure; it leaves the queue when it goes.
  class Entry {
   public:
    explicit Entry(QX_DbClaim& claim);
    ~Entry() { Leave(); }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

    // Whether no thread that came earlier still waits for the file.
    bool Turn() const;
    // Under the file's lock, before the thread looks whether it may go in:
    // a wait looks out for what moves after this.
    void Note();
    // Waits, the file's lock let go, until the claim of owner ends (0: until
    // the threads ahead have gone in); false with the status failed busy
    // (the file's path in the text).
    bool Wait(QX_Status& status, uint32_t owner, const QX_String& path);
    // The thread went in, or gave up: the ones behind it may go.
    void Leave();

   private:
    uint64_t Deadline();

    QX_DbClaim& mClaim;
    const uint32_t mThread;
    bool mQueued = false;
    uint64_t mSeen = 0;
    uint64_t mDeadline = 0;
  };

 private:
  std::atomic<uint32_t> mOwner{0};
  // The threads waiting for the file, in the order they came, and how many
  // they are (read without the monitor: a use of a file no one waits for
  // takes no lock but the file's).
  std::vector<uint32_t> mQueue;
  std::atomic<uint32_t> mQueueLength{0};
  // Counts the claims ended and the waiters gone in: what a waiting thread
  // waits to see move.
  std::atomic<uint64_t> mMoves{0};
};

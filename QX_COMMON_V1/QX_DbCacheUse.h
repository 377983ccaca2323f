// A cache-use scope belongs to the thread that opens it: while one is open,
// every database that thread reads or changes keeps those slots in its slot
// cache and defers their writes, and the thread's work in the scope is one
// change of each file it touched. Scopes of other threads neither defer
// this thread's changes nor are written by its end: a device sync whose
// scope ends has its changes on disk, whatever a batch on another thread
// still holds.
//
// The outermost scope of a thread writes the thread's deferred changes when
// it ends. End it with End (status), or bind it to the caller's status, so
// that a failure to get them to disk reaches the caller, who then neither
// reports success nor answers a device.
#pragma once
#include <cstdint>

class QX_Status;

class QX_DbCacheUse {
 public:
  enum class Kind {
    kDefer,           // writes wait for the end of the thread's outermost scope
    kWriteThrough,    // as kDefer, but while no kNoWriteThrough scope of the
                      // thread is open every operation is written at once
                      // (its slots stay cached)
    kNoWriteThrough,  // as kDefer, and turns the thread's write-through off
  };

  explicit QX_DbCacheUse(Kind kind);
  // Ends with the scope's C++ scope: a failure to write the deferred changes
  // fails the status (when it is not failed already).
  QX_DbCacheUse(Kind kind, QX_Status& status);
  ~QX_DbCacheUse();
  QX_DbCacheUse(const QX_DbCacheUse&) = delete;
  QX_DbCacheUse& operator=(const QX_DbCacheUse&) = delete;

  // Ends the scope; the thread's last scope to end writes its deferred
  // changes, and the status tells whether they reached the disk (a file
  // whose changes could not be written is rolled back).
  void End(QX_Status& status);
  // Ends the scope discarding the thread's work instead, for a caller whose
  // work failed part-way for a reason of its own: every file whose change
  // the thread's scope holds is rolled back to where that change began,
  // slots already written for want of room included. The status fails when
  // a file could not be restored, or when part of the change was written
  // before (another thread needed the file, or it was closed inside the
  // scope), which then stays; changes the thread committed on purpose
  // (QX_Db::CommitDeferred) stay too. Inside an outer scope of the thread,
  // that scope's work on those files goes with it, and its end fails.
  void Abandon(QX_Status& status);

 private:
  Kind mKind;
  QX_Status* mBound;
  bool mEnded;
};

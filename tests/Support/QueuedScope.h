// Another thread's scope queued for a database file behind the test's
// thread, as a worker's next scope queues beside a chain of them: the test
// thread's next step goes into the file first, and its step after that
// waits behind the queued scope, which then goes in and holds its change:
// that step meets the file busy.
//
// Threads are served in the order they came to wait: a first scope holds a
// change of the file; the queued scope begins before the test thread's
// next step (so that no place the test thread keeps for its user action
// bars it) and comes to the file once that step waits; the first scope
// lets go once the queued one waits behind the step. Letting go abandons
// both changes. The test's thread must be outside a user action: an action
// keeps its place between its steps, and the queued scope would not come
// between them.
#pragma once
#include "OtherThreadScope.h"
#include "QX_Seam.h"
#include "QX_Status.h"

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class QueuedScope {
 public:
  // first: the change of the scope that holds the file; queued: the change
  // of the queued scope, which must change the file the moment it goes in
  // (a read first would let the file go again at once). Returns once the
  // queued scope has begun. One at a time.
  QueuedScope(std::function<void(QX_Status&)> first, std::function<void(QX_Status&)> queued);
  ~QueuedScope();
  QueuedScope(const QueuedScope&) = delete;
  QueuedScope& operator=(const QueuedScope&) = delete;

  // Whether the test's thread waited behind the queued scope, which then
  // went in and holds its change (waits for that change).
  bool WentIn() const;
  // Lets both scopes go and waits for their threads to end; once is enough.
  void LetGo();

 private:
  static void OnClaimWait();
  void Waiting();

  const DWORD mTestThread;
  std::unique_ptr<OtherThreadScope> mFirst;
  std::atomic<DWORD> mQueuedThread{0};
  HANDLE mBegun;
  HANDLE mComeToWait;
  HANDLE mFirstGone;
  HANDLE mGoIn;
  HANDLE mHeld;
  HANDLE mLetGo;
  std::optional<QX_SeamOverride<void (*)()>> mOnWait;
  std::thread mThread;
};

// Another thread's scope queued for a database file behind the test's
// thread, as a worker's next scope queues beside a chain of them: the test
// thread's next step goes into the file first, and its step after that
// waits behind the queued scope, which then goes in and holds its change:
// that step meets the file busy.
//
// A first scope holds a change of the file while the queued one comes to
// it; the test thread's next step waits for that scope, which lets go then.
// The queued scope stays in the queue, out of the way, until the test
// thread waits again. Letting go abandons both changes.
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
  // queued scope waits. One at a time.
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
  HANDLE mQueued;
  HANDLE mGoIn;
  HANDLE mHeld;
  HANDLE mLetGo;
  std::optional<QX_SeamOverride<void (*)()>> mOnWait;
  std::thread mThread;
};

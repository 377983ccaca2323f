// Another thread's scope that waits in the queue for a database file while
// the test's thread goes in once more, and takes the file with a change
// right after: the step of the test's thread that follows a step it let
// through meets the file busy, as beside a chain of a worker's scopes.
//
// A first scope holds a change of the file while the queued one comes to
// it. The test's thread's next touch of the file waits for that scope,
// which lets go then: the touch goes in ahead of the queued scope, which
// stays put until the test's thread waits behind it, and then goes in and
// holds its change. Letting go abandons both changes.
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

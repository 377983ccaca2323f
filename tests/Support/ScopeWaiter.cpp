/*
 * Starts work on a second thread and holds the caller until that work has ended or has begun to
 * wait for a claim. Two events tell these apart: the thread sets mDone itself, and the seam's
 * callback sets gWaiting. The callback takes no argument, so its event is a global, and the lock
 * admits one Start at a time.
 */
#include "ScopeWaiter.h"

#include "QX_DbClaim.h"
#include "QX_Seam.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

// Set by the seam as any thread starts to wait for another thread's scope;
// one waiter at a time.
std::mutex gOneAtATime;
HANDLE gWaiting = nullptr;
void SignalWaiting() { SetEvent(gWaiting); }

}  // namespace

ScopeWaiter::ScopeWaiter() : mDone(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

ScopeWaiter::~ScopeWaiter() {
  Join();
  CloseHandle(mDone);
}

bool ScopeWaiter::Start(std::function<void()> work) {
  std::lock_guard<std::mutex> one(gOneAtATime);
  gWaiting = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD woke;
  {
    QX_SeamOverride<void (*)()> waiting(QX_DbClaim::sOnClaimWait, &SignalWaiting);
    mThread = std::thread([this, work] {
      work();
      SetEvent(mDone);
    });
    HANDLE either[] = {mDone, gWaiting};
    woke = WaitForMultipleObjects(2, either, FALSE, 60000);
  }
  EXPECT_NE(static_cast<DWORD>(WAIT_TIMEOUT), woke) << "the other thread neither ended nor waited";
  CloseHandle(gWaiting);
  gWaiting = nullptr;
  // Index 1 is gWaiting. If both events are set, the wait reports the lower index, so work that
  // waited but has already ended counts as done.
  return woke == WAIT_OBJECT_0 + 1;
}

void ScopeWaiter::Join() {
  if (mThread.joinable()) mThread.join();
}

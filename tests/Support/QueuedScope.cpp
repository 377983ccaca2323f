#include "QueuedScope.h"

#include "QX_DbCacheUse.h"
#include "QX_DbClaim.h"

#include <gtest/gtest.h>

namespace {

std::atomic<QueuedScope*> gActive{nullptr};
const DWORD kLongest = 120000;

}  // namespace

QueuedScope::QueuedScope(std::function<void(QX_Status&)> first, std::function<void(QX_Status&)> queued)
    : mTestThread(GetCurrentThreadId()),
      mFirst(std::make_unique<OtherThreadScope>(std::move(first))),
      mBegun(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      mComeToWait(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      mGoIn(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      mFirstGone(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      mHeld(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      mLetGo(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  EXPECT_EQ(nullptr, gActive.load()) << "one queued scope at a time";
  gActive = this;
  mOnWait.emplace(QX_DbClaim::sOnClaimWait, &QueuedScope::OnClaimWait);
  mThread = std::thread([this, queued] {
    mQueuedThread = GetCurrentThreadId();
    QX_Status status;
    QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer);
    SetEvent(mBegun);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(mComeToWait, kLongest)) << "the test's thread never waited";
    queued(status);
    EXPECT_TRUE(status.Ok()) << "the queued scope's change: " << status.Description().c_str();
    SetEvent(mHeld);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(mLetGo, kLongest)) << "the test never let the scope go";
    QX_Status abandoned;
    scope.Abandon(abandoned);
    EXPECT_TRUE(abandoned.Ok()) << abandoned.Description().c_str();
  });
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(mBegun, kLongest)) << "the queued scope never began";
}

QueuedScope::~QueuedScope() {
  LetGo();
  for (HANDLE event : {mBegun, mComeToWait, mFirstGone, mGoIn, mHeld, mLetGo}) CloseHandle(event);
}

bool QueuedScope::WentIn() const {
  return WaitForSingleObject(mGoIn, 0) == WAIT_OBJECT_0 && WaitForSingleObject(mHeld, kLongest) == WAIT_OBJECT_0;
}

void QueuedScope::LetGo() {
  mFirst.reset();
  SetEvent(mComeToWait);
  SetEvent(mLetGo);
  if (mThread.joinable()) mThread.join();
  mOnWait.reset();
  gActive = nullptr;
}

void QueuedScope::OnClaimWait() {
  if (QueuedScope* active = gActive.load()) active->Waiting();
}

void QueuedScope::Waiting() {
  const DWORD thread = GetCurrentThreadId();
  if (thread == mQueuedThread) {
    // Behind the test's thread in the queue: the first scope lets go, the
    // test's thread goes in, then this one.
    if (mFirst) mFirst.reset();
    SetEvent(mFirstGone);
    return;
  }
  if (thread != mTestThread) return;
  if (WaitForSingleObject(mComeToWait, 0) != WAIT_OBJECT_0) {
    // The test's step must outwait the hand-over however long the machine
    // takes to schedule the two threads, whatever bound the test set: it
    // comes back once the file is free, and its turn is next.
    SetEvent(mComeToWait);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(mFirstGone, kLongest)) << "the first scope never let go";
    return;
  }
  SetEvent(mGoIn);
}

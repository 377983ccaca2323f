/*
 * Runs a change on a second thread inside a deferred cache-use scope and keeps that scope open
 * between two events: mHeld tells the constructor that the change is made, mLetGo tells the thread
 * to abandon it.
 */
#include "OtherThreadScope.h"

#include "QX_DbCacheUse.h"

#include <gtest/gtest.h>

OtherThreadScope::OtherThreadScope(std::function<void(QX_Status&)> change)
    : mHeld(CreateEventW(nullptr, TRUE, FALSE, nullptr)), mLetGo(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  mThread = std::thread([this, change] {
    QX_Status status;
    QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer);
    change(status);
    EXPECT_TRUE(status.Ok()) << "the other thread's change: " << status.Description().c_str();
    SetEvent(mHeld);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(mLetGo, 120000)) << "the test never let the scope go";
    QX_Status abandoned;
    scope.Abandon(abandoned);
    EXPECT_TRUE(abandoned.Ok()) << abandoned.Description().c_str();
  });
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(mHeld, 120000)) << "the other thread's scope never held its change";
}

OtherThreadScope::~OtherThreadScope() {
  LetGo();
  CloseHandle(mHeld);
  CloseHandle(mLetGo);
}

void OtherThreadScope::LetGo() {
  SetEvent(mLetGo);
  // joinable is false after the first join, so the destructor may call this again.
  if (mThread.joinable()) mThread.join();
}

#include "QX_Handle.h"
#include "QX_Status.h"
#include "QX_ThreadRunnable.h"
#include "TestHooks.h"
#include "ThreadStartFaults.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace {

// Counts while it runs; honours a stop request only when asked to.
class Worker : public QX_ThreadRunnable {
 public:
  explicit Worker(bool honoursStop) : honoursStop(honoursStop) {}
  std::atomic<bool> honoursStop;
  std::atomic<bool> release{false};
  std::atomic<int> ticks{0};
  std::atomic<int> runs{0};
  std::atomic<DWORD> threadId{0};

 protected:
  int32_t Run() override {
    threadId = GetCurrentThreadId();
    ++runs;
    while (!release && !(honoursStop && GetState() == QXTHREAD_STOP_ASKED)) {
      ++ticks;
      Sleep(5);
    }
    return 7;
  }
};

bool WaitFor(const std::function<bool()>& condition) {
  for (int i = 0; i < 1000 && !condition(); ++i) Sleep(5);
  return condition();
}

TEST(QX_ThreadRunnable, StopEndsACooperativeThread) {
  Worker never(true);
  EXPECT_TRUE(never.Stop(5000));
  EXPECT_EQ(never.GetState(), QXTHREAD_STOPPED);

  Worker worker(true);
  ASSERT_TRUE(worker.Start());
  ASSERT_TRUE(WaitFor([&] { return worker.ticks > 0; }));
  EXPECT_EQ(worker.GetState(), QXTHREAD_RUNNING);
  EXPECT_FALSE(worker.Start());  // still running
  EXPECT_TRUE(worker.Stop(5000));
  EXPECT_EQ(worker.GetState(), QXTHREAD_STOPPED);
  EXPECT_EQ(worker.runs, 1);
}

TEST(QX_ThreadRunnable, StartAgainAfterTheThreadEnded) {
  Worker worker(true);
  worker.release = true;  // Run returns at once
  ASSERT_TRUE(worker.Start());
  ASSERT_TRUE(WaitFor([&] { return worker.GetState() == QXTHREAD_STOPPED; }));
  // No Stop in between: the owner still holds the ended thread's handle.
  ASSERT_TRUE(worker.Start());
  ASSERT_TRUE(WaitFor([&] { return worker.runs == 2; }));
  EXPECT_TRUE(worker.Stop(5000));
}

std::atomic<uint32_t> gEndWaitMs{0};

// Stop's wait, asked for no time at all: records the time Stop asked for and
// answers as the handle does at once.
bool RecordEndWait(QX_Handle& thread, uint32_t milliseconds) {
  gEndWaitMs = milliseconds;
  return thread.Wait(0);
}

TEST(QX_ThreadRunnable, StopTimesOutWithoutKillingOrFreeing) {
  Worker stubborn(false);
  ASSERT_TRUE(stubborn.Start());
  ASSERT_TRUE(WaitFor([&] { return stubborn.ticks > 0; }));
  {
    QX_SeamOverride wait(QX_ThreadRunnable::sEndWait, &RecordEndWait);
    EXPECT_FALSE(stubborn.Stop(1000));
  }
  EXPECT_EQ(gEndWaitMs, 1000u);
  // The thread lives on and still uses the object.
  EXPECT_EQ(stubborn.GetState(), QXTHREAD_STOP_ASKED);
  int ticks = stubborn.ticks;
  EXPECT_TRUE(WaitFor([&] { return stubborn.ticks > ticks + 3; }));
  EXPECT_FALSE(stubborn.Start());
  stubborn.release = true;
  EXPECT_TRUE(stubborn.Stop(5000));
  EXPECT_EQ(stubborn.GetState(), QXTHREAD_STOPPED);
}

// A thread that could not be had, or that ended before it ran, leaves an
// object that stops at once and is destroyed without an assertion.
TEST(QX_ThreadRunnable, AStartThatFailedLeavesAnObjectThatStopsAndGoes) {
  for (const ThreadStartFault& fault : kThreadStartFaults) {
    SCOPED_TRACE(fault.what);
    AssertCapture asserts;
    {
      Worker worker(true);
      {
        QX_SeamOverride create(QX_ThreadRunnable::sCreate, fault.create);
        EXPECT_EQ(worker.Start(), fault.handleGiven);
      }
      EXPECT_FALSE(worker.IsAlive());
      EXPECT_TRUE(worker.Stop(5000));
      EXPECT_EQ(worker.GetState(), QXTHREAD_STOPPED);
      EXPECT_EQ(worker.runs, 0);
    }
    EXPECT_EQ(asserts.Expressions(), std::vector<std::string>());
  }
  Worker worker(true);
  EXPECT_FALSE(worker.IsAlive()) << "never started";
  ASSERT_TRUE(worker.Start());
  EXPECT_TRUE(worker.IsAlive());
  EXPECT_TRUE(worker.Stop(5000));
  EXPECT_FALSE(worker.IsAlive());
}

TEST(QX_ThreadRunnable, SuspendResumeAndPriorityOnlyWhileRunning) {
  Worker worker(true);
  EXPECT_EQ(worker.Suspend(), -1);
  EXPECT_EQ(worker.GetState(), QXTHREAD_STOPPED);
  EXPECT_EQ(worker.Resume(), 0);
  EXPECT_EQ(worker.GetPriority(), 0xFFFF);
  EXPECT_FALSE(worker.SetPriority(THREAD_PRIORITY_BELOW_NORMAL));

  ASSERT_TRUE(worker.Start());
  ASSERT_TRUE(WaitFor([&] { return worker.ticks > 0; }));
  EXPECT_TRUE(worker.SetPriority(THREAD_PRIORITY_BELOW_NORMAL));
  EXPECT_EQ(worker.GetPriority(), THREAD_PRIORITY_BELOW_NORMAL);
  EXPECT_EQ(worker.Suspend(), 0);
  EXPECT_EQ(worker.GetState(), QXTHREAD_SUSPENDED);
  // The system holds the thread suspended: a second suspension finds it
  // suspended once already.
  // (Not an assertion that returns: the worker must be resumed to end.)
  HANDLE os_thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, worker.threadId);
  EXPECT_NE(os_thread, nullptr);
  if (os_thread) {
    EXPECT_EQ(SuspendThread(os_thread), 1u);
    EXPECT_EQ(ResumeThread(os_thread), 2u);
    CloseHandle(os_thread);
  }
  const int ticks = worker.ticks;
  EXPECT_EQ(worker.Resume(), 1);
  EXPECT_TRUE(WaitFor([&] { return worker.ticks > ticks; }));
  // Stopping a suspended thread resumes it so that it can end.
  EXPECT_EQ(worker.Suspend(), 0);
  EXPECT_TRUE(worker.Stop(5000));
}

TEST(QX_Handle, WaitReportsTimeoutSignalAndAbandonment) {
  QXU_ThreadStatus().Reset();
  QX_Handle event;
  event.Attach(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  EXPECT_FALSE(event.Wait(10));
  SetEvent(event.GetHandle());
  EXPECT_TRUE(event.Wait(10));
  EXPECT_TRUE(QXU_ThreadStatus().Ok());

  // A mutex whose owner thread ended without releasing it.
  QX_Handle mutex;
  mutex.Attach(CreateMutexA(nullptr, FALSE, nullptr));
  HANDLE raw = mutex.GetHandle();
  HANDLE owner = CreateThread(
      nullptr, 0, [](void* m) -> DWORD { return WaitForSingleObject(static_cast<HANDLE>(m), INFINITE); }, raw, 0,
      nullptr);
  WaitForSingleObject(owner, INFINITE);
  CloseHandle(owner);
  EXPECT_FALSE(mutex.Wait(1000));
  EXPECT_STREQ(QXU_ThreadStatus().Description().c_str(), "Handle abandoned");
  QXU_ThreadStatus().Reset();

  {
    AssertCapture asserts;
    event.Attach(nullptr);
    EXPECT_EQ(asserts.Expressions(), std::vector<std::string>{"mHandle == INVALID_HANDLE_VALUE"});
  }
  event.Close();
  EXPECT_FALSE(event.IsValid());
  event.Attach(reinterpret_cast<HANDLE>(static_cast<intptr_t>(0x7ff0)));  // not a handle
  EXPECT_FALSE(event.Wait(0));
  EXPECT_EQ(QXU_ThreadStatus().GetCode(), static_cast<int32_t>(ERROR_INVALID_HANDLE));
  QXU_ThreadStatus().Reset();
}

}  // namespace

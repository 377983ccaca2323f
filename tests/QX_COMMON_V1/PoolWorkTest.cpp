#include "QX_PoolWork.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// A run that holds until its gate is opened from another thread, so that a
// wait that does not wait finds it unfinished.
struct GatedRun {
  HANDLE gate = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  std::atomic<bool> finished{false};
  std::atomic<DWORD> ranOn{0};
  ~GatedRun() { CloseHandle(gate); }

  std::function<void()> Body() {
    return [this] {
      ranOn = GetCurrentThreadId();
      WaitForSingleObject(gate, INFINITE);
      finished = true;
    };
  }
  // Opens the gate from a thread of its own while the caller goes on.
  std::thread OpenSoon() {
    return std::thread([this] { SetEvent(gate); });
  }
};

TEST(QX_PoolWork, ARunIsWaitedForByWaitByTheNextStartAndByTheWorksEnd) {
  GatedRun waited, replaced, last;
  std::thread opener;
  {
    QX_PoolWork work;
    EXPECT_FALSE(work.IsStarted());
    work.Wait();  // none started: returns at once

    ASSERT_TRUE(work.Start(waited.Body()));
    EXPECT_TRUE(work.IsStarted());
    opener = waited.OpenSoon();
    work.Wait();
    opener.join();
    EXPECT_TRUE(waited.finished) << "Wait returned before the run did";
    EXPECT_NE(waited.ranOn, GetCurrentThreadId()) << "the run is the pool's, not the caller's";
    EXPECT_FALSE(work.IsStarted());

    ASSERT_TRUE(work.Start(replaced.Body()));
    opener = replaced.OpenSoon();
    ASSERT_TRUE(work.Start(last.Body()));
    opener.join();
    EXPECT_TRUE(replaced.finished) << "Start began a run before the one it replaced had returned";

    opener = last.OpenSoon();
  }
  opener.join();
  EXPECT_TRUE(last.finished) << "the work ended before its run did";
}

}  // namespace

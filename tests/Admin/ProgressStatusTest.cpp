// The progress status the merge stages report to: what each report keeps,
// and how many refreshes a worker's stream of reports asks the window for.
#include "AP_ProgressStatus.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>

namespace {

int32_t gClock = 1000;
int32_t TestClock() { return gClock; }
DWORD gTicks = 0;
DWORD TestTicks() { return gTicks; }

class AP_ProgressStatusTest : public ::testing::Test {
 protected:
  std::optional<QX_SeamOverride<AP_ProgressStatus::TickFn>> mTicks{std::in_place, AP_ProgressStatus::sTicks, &TestTicks};

 private:
  QX_SeamOverride<AP_ProgressStatus::ClockFn> mClock{AP_ProgressStatus::sNow, &TestClock};
};

TEST_F(AP_ProgressStatusTest, EachReportKeepsWhatItSays) {
  struct Case {
    const char* name;
    const char* text;
    int current, total;
    int32_t clock;
    const char* textAfter;
    int32_t start, end;
  } cases[] = {
      {"a text and a position", "Merging", 5, 100, 1000, "Merging", 0, 0},
      {"no text keeps the text", nullptr, 6, 100, 1001, "Merging", 0, 0},
      {"a phase of 30 seconds starts", "Waiting", -1, 30, 1002, "Waiting", 1002, 1032},
      {"a position inside the phase", nullptr, 10, 30, 1010, "Waiting", 1002, 1032},
      {"the end of the phase is now", nullptr, 30, 30, 1020, "Waiting", 1002, 1020},
  };
  AP_ProgressStatus progress;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gClock = c.clock;
    EXPECT_TRUE(progress.Progress(c.text, c.current, c.total));
    const AP_ProgressStatus::Shown shown = progress.Get();
    EXPECT_STREQ(c.textAfter, shown.text.c_str());
    EXPECT_EQ(c.current, shown.current);
    EXPECT_EQ(c.total, shown.total);
    EXPECT_EQ(c.start, shown.startTime);
    EXPECT_EQ(c.end, shown.endTime);
  }
  progress.SetContinue(false);
  EXPECT_FALSE(progress.Progress(nullptr, 1, 2)) << "a stop request reaches the stage";
}

// Reports ask the window for a refresh only when none is waiting and the
// spacing has passed since the last one; a report that asked for none is
// handed to the poll, once. How many refreshes a second that makes is
// printed by bench/AdminTimingBench.cpp.
TEST_F(AP_ProgressStatusTest, ARefreshIsAskedOnlyWhenNoneWaitsAndTheSpacingHasPassed) {
  HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, window);
  AP_ProgressStatus progress;
  progress.SetRefreshWindow(window);
  const DWORD spacing = AP_ProgressStatus::kRefreshSpacingMs;
  struct Step {
    const char* name;
    bool windowTakesRefresh;  // the window handles the waiting refresh first
    DWORD ticks;
    bool asks;
    bool pollFinds;
  } steps[] = {
      {"the first report asks", false, 5000, true, false},
      {"one is waiting", false, 5010, false, true},
      {"taken, but within the spacing", true, 5000 + spacing - 1, false, true},
      {"the spacing passed, none waiting", false, 5000 + spacing, true, false},
      {"taken, the next within the spacing", true, 5000 + spacing + 1, false, true},
      {"the spacing passed again", false, 5000 + 3 * spacing, true, false},
      {"long after, one still waiting", false, 5000 + 6 * spacing, false, true},
      {"taken at last", true, 5000 + 6 * spacing, true, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.windowTakesRefresh) progress.RefreshTaken();
    gTicks = step.ticks;
    progress.Progress("Merging", 1, 2);
    MSG msg;
    int asked = 0;
    while (PeekMessageA(&msg, window, AP_ProgressStatus::kRefreshMessage, AP_ProgressStatus::kRefreshMessage,
                        PM_REMOVE))
      ++asked;
    EXPECT_EQ(step.asks ? 1 : 0, asked);
    EXPECT_EQ(step.pollFinds, progress.TakeUnshown());
    EXPECT_FALSE(progress.TakeUnshown()) << "the poll finds a report once";
  }
  DestroyWindow(window);
}

// A worker reporting as fast as it can never loses its last report: either a
// refresh carries it or the poll finds it unshown.
TEST_F(AP_ProgressStatusTest, AStreamOfReportsFromAWorkerLosesNone) {
  mTicks.reset();
  HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, window);
  AP_ProgressStatus progress;
  progress.SetRefreshWindow(window);
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int i = 0; i < 200000; ++i) progress.Progress("Merging", i, 200000);
    progress.Progress("Done", 100, 100);
    done = true;
  });
  // What the window shows: the text at its last refresh or poll.
  std::string shown;
  int refreshes = 0;
  // A hang guard only: the stream takes a fraction of a second.
  const ULONGLONG guard = GetTickCount64() + 60000;
  while (GetTickCount64() < guard) {
    const bool ended = done;
    MSG msg;
    while (PeekMessageA(&msg, window, 0, 0, PM_REMOVE)) {
      if (msg.message != AP_ProgressStatus::kRefreshMessage) continue;
      ++refreshes;
      progress.RefreshTaken();
      shown = progress.Get().text.c_str();
    }
    if (progress.TakeUnshown()) shown = progress.Get().text.c_str();
    if (ended) break;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_POSTMESSAGE);
  }
  worker.join();
  DestroyWindow(window);
  EXPECT_GE(refreshes, 1);
  EXPECT_EQ("Done", shown);
}

}  // namespace

// The progress status the merge stages report to: what each report keeps,
// and how many refreshes a worker's stream of reports asks the window for.
#include "AP_ProgressStatus.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

int32_t gClock = 1000;
int32_t TestClock() { return gClock; }

class AP_ProgressStatusTest : public ::testing::Test {
 protected:
  void SetUp() override { AP_ProgressStatus::sNow = &TestClock; }
  void TearDown() override { AP_ProgressStatus::sNow = mSaved; }

 private:
  AP_ProgressStatus::ClockFn mSaved = AP_ProgressStatus::sNow;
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

// A worker reporting as fast as it can asks for about ten refreshes a
// second, never two at once, and the last report is never lost: either a
// refresh carries it or the poll finds it unshown.
TEST_F(AP_ProgressStatusTest, AStreamOfReportsAsksForFewRefreshesAndLosesNone) {
  HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, window);
  AP_ProgressStatus progress;
  progress.SetRefreshWindow(window);
  std::atomic<bool> done{false};
  const DWORD started = GetTickCount();
  std::thread worker([&] {
    for (int i = 0; GetTickCount() - started < 600; ++i) progress.Progress("Merging", i, 100000);
    progress.Progress("Done", 100, 100);
    done = true;
  });
  int refreshes = 0;
  bool lastShown = false;
  while ((!done || !lastShown) && GetTickCount() - started < 10000) {
    MSG msg;
    while (PeekMessageA(&msg, window, 0, 0, PM_REMOVE)) {
      if (msg.message != AP_ProgressStatus::kRefreshMessage) continue;
      ++refreshes;
      progress.RefreshTaken();
      if (done) lastShown = progress.Get().text == "Done";
    }
    if (done && progress.TakeUnshown()) lastShown = progress.Get().text == "Done";
    Sleep(2);
  }
  worker.join();
  const DWORD elapsed = GetTickCount() - started;
  DestroyWindow(window);
  EXPECT_GE(refreshes, 1);
  EXPECT_LE(refreshes, static_cast<int>(elapsed / AP_ProgressStatus::kRefreshSpacingMs) + 2);
  EXPECT_TRUE(lastShown);
}

}  // namespace

#include "QX_Log.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(QXU_Log, LinesReachTheTargetWhole) {
  LogCapture log;
  QXU_Log("Country version is: %s", "USA");
  std::string longText(6000, 'L');
  QXU_Log("%s|end", longText.c_str());
  std::vector<std::string> lines = log.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Country version is: USA");
  EXPECT_EQ(lines[1], longText + "|end");
  QXU_LogW(L"wide %d", 5);
  EXPECT_EQ(log.Lines().back(), "wide 5");
}

// Server threads go on logging while a test ends its capture: no line may
// land in a capture already gone, and each capture holds only whole lines.
TEST(QXU_Log, CapturesComeAndGoWhileOtherThreadsLog) {
  const std::string text(200, 'w');
  std::atomic<bool> done{false};
  std::vector<std::thread> writers;
  for (int t = 0; t < 3; ++t)
    writers.emplace_back([&] {
      while (!done) QXU_Log("%s", text.c_str());
    });
  for (int round = 0; round < 2000; ++round) {
    LogCapture log;
    std::vector<std::string> lines;
    while ((lines = log.Lines()).empty()) std::this_thread::yield();
    for (const std::string& line : lines) ASSERT_EQ(line, text);
  }
  done = true;
  for (std::thread& writer : writers) writer.join();
}

}  // namespace

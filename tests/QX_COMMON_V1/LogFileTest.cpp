/*
 * Writes logs to real files and reads them back byte for byte to check stamps, roll-over, writing
 * from several threads, recovery from a missing folder and the application banner. Most logs live
 * in an inner block, so that they are destroyed before their file is read. Where stamps matter, a
 * StampWindow is made before the first write and stopped after the last, and TextAfterStamp
 * accepts a line only with a stamp from that window. The fixture's tests use files in the temp
 * folder, while the banner tests use the log in the program's own folder and remove it themselves.
 */
#include "QX_AppVersion.h"
#include "QX_DateTime.h"
#include "QX_File.h"
#include "QX_Log.h"
#include "QX_LogFile.h"
#include "QX_ModuleInfo.h"
#include "QX_ThreadRunnable.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadAll(const QX_Path& path) {
  // Binary mode keeps CR LF as it was written, which Lines depends on.
  std::ifstream in(path.c_str(), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The lines of a CR LF file; a missing final CR LF shows as a last line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Only the pair CR LF ends a line; a lone line feed stays inside its line, so a raw entry that
  // starts with one remains a single line.
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The time stamps a line may carry when written from now until Stop.
class StampWindow {
 public:
  StampWindow() : mFirst(QXU_TimeNow().GetTime()) {}
  std::set<std::string> Stop() const {
    std::set<std::string> stamps;
    // Both ends count, so a line written just as the clock moves on still finds its stamp. The two
    // spaces are the gap between stamp and text.
    for (int32_t t = mFirst; t <= QXU_TimeNow().GetTime(); ++t)
      stamps.insert(std::string(QX_DateTime(t).FormatDateTime().c_str()) + "  ");
    return stamps;
  }

 private:
  int32_t mFirst;
};

// Splits "<stamp>  <text>", checking the stamp.
std::string TextAfterStamp(const std::string& line, const std::set<std::string>& stamps) {
  for (const std::string& stamp : stamps)
    if (line.compare(0, stamp.size(), stamp) == 0) return line.substr(stamp.size());
  // Marks the test as failed but returns, so that the caller can go on with the other lines.
  ADD_FAILURE() << "no time stamp: " << line;
  return std::string();
}

class LogFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time off each other's files.
    mPath = QXU_GetTempDir() + QXU_Format("qxlog_%lu.log", GetCurrentProcessId());
    mOld = mPath;
    mOld.SetExt("old");
    // Logs append to a file they find, so leftovers must go before the test as well as after it.
    Clean();
  }
  void TearDown() override { Clean(); }
  void Clean() {
    QX_File(mPath, "").Remove();
    QX_File(mOld, "").Remove();
  }
  QX_Path mPath, mOld;
};

TEST_F(LogFileTest, LinesAreStampedAndLeadingLineFeedsBecomeEmptyLines) {
  StampWindow window;
  {
    QX_LogFile log(mPath, true, -1);
    QX_Status status;
    log.Open(status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    // Each leading line feed becomes an empty line without a stamp, and the stamp goes in front of
    // the text: three lines from one call.
    log.Write("\n\nafter two empty lines");
    log.Write("plain");
  }
  {
    QX_LogFile raw(mPath, false, -1);  // appends, without stamps
    QX_Status status;
    raw.Open(status);
    raw.Write("\nraw");
  }
  std::set<std::string> stamps = window.Stop();
  std::vector<std::string> lines = Lines(ReadAll(mPath));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(TextAfterStamp(lines[2], stamps), "after two empty lines");
  EXPECT_EQ(TextAfterStamp(lines[3], stamps), "plain");
  // Without stamps the leading line feed is written as it stands, and the four earlier lines are
  // kept.
  EXPECT_EQ(lines[4], "\nraw");
}

TEST_F(LogFileTest, RollOverKeepsTheCrossingLineInTheOldCopy) {
  {
    QX_Status status;
    // A planted old copy, which the roll-over must replace and not extend.
    QX_File stale(mOld, "w+b");
    stale.Open(status);
    stale.WriteLine(status, "stale copy");
  }
  const std::string pad(80, 'p');
  {
    QX_LogFile log(mPath, true, 300000);
    QX_Status status;
    log.Open(status);
    // Each entry has 91 characters and a CR LF before any stamp, so 4000 of them come to at least
    // 372000 bytes and cross the limit of 300000.
    for (int i = 0; i < 4000; ++i) log.Write(QXU_Format("line %05d %s", i, pad.c_str()));
  }
  std::string old = ReadAll(mOld);
  std::vector<std::string> oldLines = Lines(old), newLines = Lines(ReadAll(mPath));
  ASSERT_FALSE(oldLines.empty());
  ASSERT_FALSE(newLines.empty());
  EXPECT_EQ(old.find("stale copy"), std::string::npos);
  // The old copy ends with the entry that took it past the limit.
  EXPECT_GT(old.size(), 300000u);
  // Without its last entry and the two bytes of CR LF the old copy is within the limit, so the
  // roll-over came neither late nor early.
  EXPECT_LE(old.size() - oldLines.back().size() - 2, 300000u);
  int lastOld = std::stoi(oldLines.back().substr(oldLines.back().find("line ") + 5, 5));
  int firstNew = std::stoi(newLines.front().substr(newLines.front().find("line ") + 5, 5));
  EXPECT_EQ(firstNew, lastOld + 1);
  EXPECT_EQ(newLines.back().substr(newLines.back().find("line ")), "line 03999 " + pad);
  // Together with the consecutive numbers above, this shows that no entry was lost or written
  // twice.
  EXPECT_EQ(oldLines.size() + newLines.size(), 4000u);
}

class LineWriter : public QX_ThreadRunnable {
 public:
  LineWriter(QX_LogFile& log, int id) : mLog(log), mId(id) {}

 protected:
  int32_t Run() override {
    for (int i = 0; i < 5000; ++i) mLog.Write(QXU_Format("thread %d line %04d ....................", mId, i));
    // Set after the last write; the test polls it from its own thread, hence the atomic.
    done = true;
    return 0;
  }

 public:
  std::atomic<bool> done{false};

 private:
  QX_LogFile& mLog;
  int mId;
};

TEST_F(LogFileTest, ThreadsNeverInterleaveWithinALine) {
  StampWindow window;
  {
    QX_LogFile log(mPath, true, -1);
    QX_Status status;
    log.Open(status);
    // Declared after the log so that the writers are destroyed first, since each keeps a reference
    // to it.
    std::vector<std::unique_ptr<LineWriter>> writers;
    for (int id = 0; id < 8; ++id) writers.emplace_back(new LineWriter(log, id));
    for (auto& writer : writers) ASSERT_TRUE(writer->Start());
    // A stop asked before a thread got going would cancel its work.
    for (auto& writer : writers)
      for (int i = 0; i < 12000 && !writer->done; ++i) Sleep(10);
    // The wait above lasts up to 12000 times 10 ms, or 120 seconds, for each writer; one that is
    // still not done fails here without being asked to stop.
    for (auto& writer : writers) ASSERT_TRUE(writer->done && writer->Stop(10000));
  }
  std::set<std::string> stamps = window.Stop();
  std::vector<std::string> lines = Lines(ReadAll(mPath));
  ASSERT_EQ(lines.size(), 40000u);
  // The number each thread's next line must carry. Lines of different threads may mix freely, but
  // those of one thread must stay in order.
  int next[8] = {};
  int bad = 0;
  for (const std::string& line : lines) {
    std::string text = TextAfterStamp(line, stamps);
    int id = -1, n = -1;
    char tail[64] = {};
    // The scan alone would pass over text behind the dots, so the line is also rebuilt from its
    // two numbers and compared whole. The width 63 leaves room for the final NUL in tail.
    if (sscanf(text.c_str(), "thread %d line %d %63s", &id, &n, tail) != 3 || id < 0 || id > 7 ||
        n != next[id] || std::string(tail) != std::string(20, '.') ||
        text != QXU_Format("thread %d line %04d ....................", id, n).c_str()) {
      // Reports the first four bad lines and counts the rest. A bad line does not advance next, so
      // a lost line makes the later ones of its thread bad too.
      if (++bad < 5) ADD_FAILURE() << "malformed or out of order: " << line;
      continue;
    }
    ++next[id];
  }
  EXPECT_EQ(bad, 0);
  for (int id = 0; id < 8; ++id) EXPECT_EQ(next[id], 5000) << id;
  EXPECT_FALSE(QXU_FileExists(mOld));  // no limit, no roll-over
}

TEST_F(LogFileTest, UnwritableLogDropsLinesWithoutAssertingAndRecovers) {
  QX_Path folder = QXU_GetTempDir() + QXU_Format("qxlogdir_%lu", GetCurrentProcessId());
  QX_Path path = folder + "app.log";
  QX_File(path, "").Remove();
  // Only an empty folder can be removed, so the file goes first; the folder must be missing for
  // Open to fail.
  RemoveDirectoryA(folder.c_str());
  {
    QX_LogFile log(path, true, -1);
    QX_Status status;
    log.Open(status);
    EXPECT_FALSE(status.Ok());
    log.Write("dropped");  // an assertion here would fail the test
    log.Write("dropped too");
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    // No second Open is needed: once the folder exists, this write gets through by itself.
    log.Write("kept");
  }
  std::vector<std::string> lines = Lines(ReadAll(path));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(lines[0].size() - 6), "  kept");
  QX_File(path, "").Remove();
  EXPECT_TRUE(RemoveDirectoryA(folder.c_str()));
}

TEST(QXU_StartAppLog, WritesTheBannerBetweenDashLinesInTheProgramFolder) {
  QX_Path folder;
  QXU_GetAppDirectory(folder, nullptr);
  // The log is named after the program, so this name must follow that of the test executable.
  QX_Path path = folder + "qx_common_tests.log";
  QX_File(path, "").Remove();
  StampWindow window;
  QX_Status status;
  QXU_StartAppLog(status, nullptr);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  QXU_Log("Country version is: %s", "USA");
  QXU_SetLogTarget(status, nullptr);  // closes the file

  std::set<std::string> stamps = window.Stop();
  std::vector<std::string> lines = Lines(ReadAll(path));
  ASSERT_EQ(lines.size(), 4u);
  std::string banner = TextAfterStamp(lines[1], stamps);
  // The build date differs from build to build, so the text is compared up to the bracket and then
  // only for the closing one.
  std::string prefix = "Application start 'qx_common_tests' v" QX_APP_VERSION " BuildDate[";
  EXPECT_EQ(banner.compare(0, prefix.size(), prefix), 0) << banner;
  EXPECT_EQ(banner.back(), ']');
  // The dash lines are as long as the banner's text, not counting the stamp.
  EXPECT_EQ(TextAfterStamp(lines[0], stamps), std::string(banner.size(), '-'));
  EXPECT_EQ(TextAfterStamp(lines[2], stamps), std::string(banner.size(), '-'));
  EXPECT_EQ(TextAfterStamp(lines[3], stamps), "Country version is: USA");
  QX_File(path, "").Remove();
}

TEST(QXU_StartAppLog, UnopenableLogFailsTheStatusWithoutBanner) {
  QX_Path folder;
  QXU_GetAppDirectory(folder, nullptr);
  QX_Path path = folder + "qx_common_tests.log";
  // A folder in the log's place cannot be opened as a file.
  ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr));
  QX_Status status;
  QXU_StartAppLog(status, nullptr);
  EXPECT_FALSE(status.Ok());
  EXPECT_EQ(std::string(status.Description().c_str()).rfind("Unable to open file '", 0), 0u)
      << status.Description().c_str();
  // The first status still carries the failure, so the log target is reset with a fresh one.
  QX_Status clean;
  QXU_SetLogTarget(clean, nullptr);
  RemoveDirectoryA(path.c_str());
}

}  // namespace
